/*
 * Edits the heat balance key values list and the four report unit captions held in the global data
 * module. The grid edits Tab_HBKeyValues through DS_HBKeyValues, with lookup columns into
 * Tab_VarGroup and Tab_VarConfig. While the variable-name column is entered, Tab_VarConfig is
 * filtered to the current row's group. Leaving any column removes that filter and may copy the
 * variable name into the lookup field. filtering_ records whether this dialog applied the filter,
 * so the filter is lifted only once, including on destruction. OK stores the units record before
 * accepting; done runs the column-exit step on every close and cancels the unit edits when the
 * dialog is not accepted.
 */
#include "zet/heatbalance/TFrm_HBKeyValues.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLink.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::heatbalance {

using namespace zet::dbcontrols;

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

// Resolves a data module table through a pointer to member. It gives null when there is no data
// module or the table is not active, so each caller can skip its work with a single check.
db::Table* table(db::Table data::TDM_System::*member)
{
    if (!data::DM_System)
        return nullptr;
    db::Table& t = data::DM_System->*member;
    return t.active() ? &t : nullptr;
}

} // namespace

TFrm_HBKeyValues::TFrm_HBKeyValues(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_HBKeyValues"));
    setWindowTitle(QStringLiteral("Heat Balance Key Values & Units"));
    resize(639, 509);

    // Editable grid with an indicator column, Tab moving between columns, and a confirmation
    // before a row is deleted.
    DBGrid_KeyValues = new DataGrid(this);
    DBGrid_KeyValues->setObjectName(QStringLiteral("DBGrid_KeyValues"));
    DBGrid_KeyValues->setTitles(true);
    DBGrid_KeyValues->setIndicator(true);
    DBGrid_KeyValues->setTabKeyNavigation(true);
    DBGrid_KeyValues->setConfirmDelete(true);

    // Each unit edit is bound to one field of DS_HBUnits. Without the data module the edit gets no
    // source.
    const auto unitEdit = [this](const char* name, const char* field) {
        auto* e = new DataEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataField(QString::fromLatin1(field));
        if (data::DM_System)
            e->setDataSource(&data::DM_System->DS_HBUnits);
        return e;
    };
    DBEdit_UnitPressure = unitEdit("DBEdit_UnitPressure", "UnitPressure");
    DBEdit_UnitTemp = unitEdit("DBEdit_UnitTemp", "UnitTemp");
    DBEdit_UnitEnt = unitEdit("DBEdit_UnitEnt", "UnitEnt");
    DBEdit_UnitFlow = unitEdit("DBEdit_UnitFlow", "UnitFlow");

    // The columns refer to lookup tables in the data module, so without it the grid gets neither
    // columns nor a data source.
    if (data::DM_System) {
        data::TDM_System& dm = *data::DM_System;
        GridColumn description;
        description.fieldName = QStringLiteral("Description");
        description.width = 264;
        GridColumn group;
        group.fieldName = QStringLiteral("VarGroupLookup");
        group.title = QStringLiteral("Variable Group");
        group.lookupTable = &dm.Tab_VarGroup;
        group.lookupField = QStringLiteral("VarGroup");
        group.dropDownRows = 8;
        // The variable column offers the VarName values of Tab_VarConfig. The group filter set in
        // DBGrid_KeyValuesColEnter narrows that same table, and so the list.
        GridColumn variable;
        variable.fieldName = QStringLiteral("VarLookup");
        variable.title = QStringLiteral("Variable Name");
        variable.width = 129;
        variable.lookupTable = &dm.Tab_VarConfig;
        variable.lookupField = QStringLiteral("VarName");
        variable.dropDownRows = 10;
        GridColumn name;
        name.fieldName = QStringLiteral("VarName");
        // VarName is listed but hidden. It is the field whose text DBGrid_KeyValuesColExit copies
        // into VarLookup.
        name.visible = false;
        DBGrid_KeyValues->setDataSource(&dm.DS_HBKeyValues);
        DBGrid_KeyValues->setColumns({description, group, variable, name});
    }

    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // autoDefault is off so that Enter is taken only by Cmd_OK, which is made the default
        // below.
        b->setAutoDefault(false);
        return b;
    };
    Cmd_OK = button("Cmd_OK", "&OK");
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button("Cmd_Cancel", "&Cancel");
    Cmd_Help = button("Cmd_Help", "&Help");

    auto* main = new QVBoxLayout(this);
    main->addWidget(heading(
        QStringLiteral("This list will appear on page one of the Heat Balance Diagram report. "), this));
    main->addWidget(new QLabel(QStringLiteral("Press TAB to move from column to column."), this));
    main->addWidget(
        new QLabel(QStringLiteral(" To add a new row press TAB at the end of the previou line."), this));
    main->addWidget(new QLabel(QStringLiteral("To delete the current row press CTRL DELETE."), this));
    main->addWidget(DBGrid_KeyValues, 1);
    main->addWidget(heading(QStringLiteral("Unit information on Heat Balance report"), this));
    auto* units = new QGridLayout;
    const auto unitRow = [this, units](int row, const char* caption, DataEdit* edit) {
        units->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        units->addWidget(edit, row, 1);
    };
    unitRow(0, "Unit for pressures", DBEdit_UnitPressure);
    unitRow(1, "Unit for temperature", DBEdit_UnitTemp);
    unitRow(2, "Unit for enthalpies", DBEdit_UnitEnt);
    unitRow(3, "Unit for flows", DBEdit_UnitFlow);
    units->setColumnStretch(2, 1);
    main->addLayout(units);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);
    main->addLayout(buttons);

    connect(DBGrid_KeyValues, &DataGrid::colEnter, this, &TFrm_HBKeyValues::DBGrid_KeyValuesColEnter);
    connect(DBGrid_KeyValues, &DataGrid::colExit, this, &TFrm_HBKeyValues::DBGrid_KeyValuesColExit);
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_HBKeyValues::Cmd_OKClick);
    // Cancel goes through reject and so reaches done, which discards the unit edits.
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrm_HBKeyValues::~TFrm_HBKeyValues()
{
    // Leaves Tab_VarConfig unfiltered even if the dialog is destroyed while the variable column is
    // entered.
    removeVariableFilter();
}

void TFrm_HBKeyValues::removeVariableFilter()
{
    // Only a filter this dialog applied is removed. The flag is cleared either way, so a second
    // call does nothing.
    if (filtering_ && data::DM_System)
        data::DM_System->Tab_VarConfig.removeFilter();
    filtering_ = false;
}

void TFrm_HBKeyValues::DBGrid_KeyValuesColEnter(int column)
{
    db::Table* keyValues = table(&data::TDM_System::Tab_HBKeyValues);
    db::Table* variables = table(&data::TDM_System::Tab_VarConfig);
    // Both tables are resolved before the column check. A filter is applied only on entering the
    // variable-name column with both tables active; other columns leave Tab_VarConfig as it is.
    if (column != VariableNameColumn || !keyValues || !variables)
        return;
    // The group text is captured by value in the predicate, so later edits to the row do not
    // change which variables pass.
    const QString group = keyValues->fieldByName(QStringLiteral("VarGroup")).asString();
    filtering_ = true;
    variables->applyFilter(
        [group](const db::Row& row) { return row.asString(QStringLiteral("VarGroup")) == group; });
}

void TFrm_HBKeyValues::DBGrid_KeyValuesColExit(int)
{
    // Every column exit lifts the variable filter first, so leaving the variable column restores
    // the full variable list.
    removeVariableFilter();
    db::Table* keyValues = table(&data::TDM_System::Tab_HBKeyValues);
    if (!keyValues)
        return;
    try {
        // edit and post run on every column exit, including when the name is empty. An Error from
        // them, or from a field access, is shown as a message and the handler returns.
        keyValues->edit();
        const QString name = keyValues->fieldByName(QStringLiteral("VarName")).text();
        db::Field& lookup = keyValues->fieldByName(QStringLiteral("VarLookup"));
        // A variable no longer in the variable table keeps its name.
        if (name.isEmpty() || !data::DM_System->Tab_VarConfig
                                   .lookup({QStringLiteral("VarName")}, {name}, QStringLiteral("VarName"))
                                   .isNull())
            lookup.setText(name);
        keyValues->post();
    } catch (const Error& e) {
        msg::error(e.message());
    }
}

void TFrm_HBKeyValues::Cmd_OKClick()
{
    // A missing or inactive units table skips the store but still accepts.
    if (db::Table* units = table(&data::TDM_System::Tab_HBUnits)) {
        try {
            // Pushes values still pending in the bound unit edits into the current record before
            // edit and post store it.
            DataLink::updateRecord(*units);
            units->edit();
            units->post();
        } catch (const Error& e) {
            msg::error(e.message());
            // On a failed store the message is shown and the dialog stays open.
            return;
        }
    }
    accept();
}

void TFrm_HBKeyValues::FormClose()
{
    // Runs the column-exit step for the grid's current column. Closing while the variable column
    // is entered therefore still lifts the filter and updates VarLookup.
    DBGrid_KeyValuesColExit(DBGrid_KeyValues->currentIndex().column());
}

void TFrm_HBKeyValues::done(int result)
{
    // closing_ stops the close work from running twice if done is reached again while it is
    // running. QDialog::done is still called every time.
    if (!closing_) {
        closing_ = true;
        FormClose();
        if (result != QDialog::Accepted) {
            // Cancelled: the unit captions typed here are not kept.
            for (DataEdit* edit : {DBEdit_UnitPressure, DBEdit_UnitTemp, DBEdit_UnitEnt, DBEdit_UnitFlow})
                edit->link().setModified(false);
            if (db::Table* units = table(&data::TDM_System::Tab_HBUnits))
                units->cancel();
        }
        closing_ = false;
    }
    QDialog::done(result);
}

} // namespace zet::heatbalance
