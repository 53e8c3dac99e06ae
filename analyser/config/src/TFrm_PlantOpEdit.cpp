/*
 * A modal editor for the current plant-operation row, reached through the DS_PlantOp data source.
 * It has data-aware controls for the description, the result reference and the check list. It also
 * has three identical blocks, Actual, Normal and Limit, each storing either a text or a variable
 * given by group, name and column. Each block's radio group decides which of its controls are
 * visible. Closing a group list narrows the variables table through SelectGroupVariables. OK
 * writes the controls into the row and posts it. Any other close cancels the row's pending
 * changes, and every close then releases selection_.
 */
#include "zet/config/TFrm_PlantOpEdit.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/OpenTable.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/ControlMakers.h"
#include "zet/dbcontrols/DataComboBox.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataLink.h"
#include "zet/dbcontrols/DataLookupComboBox.h"
#include "zet/dbcontrols/DataMemo.h"
#include "zet/dbcontrols/DataNavigator.h"
#include "zet/dbcontrols/DataRadioGroup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::config {

using namespace zet::data;
using namespace zet::dbcontrols;

namespace {

// Both tables are reached through OpenTable by member pointer. Callers treat a null result as
// having no table.
db::Table* checksTable()
{
    return OpenTable(&TDM_System::Tab_PlantOp);
}

db::Table* variablesTable()
{
    return OpenTable(&TDM_System::Tab_VarConfig);
}

} // namespace

// selection_ is built from the variables table when the dialog is created. It is released in
// FormClose and each time a variable-name list closes.
TFrm_PlantOpEdit::TFrm_PlantOpEdit(QWidget* parent) : QDialog(parent), selection_(variablesTable())
{
    setObjectName(QStringLiteral("Frm_PlantOpEdit"));
    setWindowTitle(QStringLiteral("Plant Operation Edit"));
    // A null source leaves every control unbound.
    db::DataSource* source = DM_System ? &DM_System->DS_PlantOp : nullptr;

    // These helpers capture source by reference. They are only called inside this constructor, so
    // the reference is always valid when used.
    const auto edit = [&](const QString& name, const QString& field) {
        return MakeDataEdit(this, name, source, field);
    };
    const auto lookup = [&](const QString& name, const QString& field, db::DataSource* list,
                            const char* key) {
        return MakeDataLookup(this, name, source, field, list, QString::fromLatin1(key));
    };
    const auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    const auto button = [this](const char* name, const char* caption) {
        return MakeDialogButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    };

    DBTxt_Description = edit(QStringLiteral("DBTxt_Description"), QStringLiteral("Description"));
    DBCmb_CalcRefArray = new DataComboBox(this);
    DBCmb_CalcRefArray->setObjectName(QStringLiteral("DBCmb_CalcRefArray"));
    DBCmb_CalcRefArray->setDataSource(source);
    DBCmb_CalcRefArray->setDataField(QStringLiteral("CalcRefArray"));
    // CalcRefArray can be chosen only from these fixed letters.
    DBCmb_CalcRefArray->setItems({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                  QStringLiteral("E"), QStringLiteral("H"), QStringLiteral("O"),
                                  QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("T")});
    DBTxt_CalcRefIndex = edit(QStringLiteral("DBTxt_CalcRefIndex"), QStringLiteral("CalcRefIndex"));
    DBMemo_CheckList = new DataMemo(this);
    DBMemo_CheckList->setObjectName(QStringLiteral("DBMemo_CheckList"));
    DBMemo_CheckList->setDataSource(source);
    DBMemo_CheckList->setDataField(QStringLiteral("CheckList"));

    auto* top = new QGridLayout;
    top->addWidget(label(QStringLiteral("Lbl_Description"), QStringLiteral("Description")), 0, 0);
    top->addWidget(DBTxt_Description, 0, 1, 1, 3);
    top->addWidget(label(QStringLiteral("Lbl_CalcRef"), QStringLiteral("Result Ref.")), 1, 0);
    top->addWidget(DBCmb_CalcRefArray, 1, 1);
    top->addWidget(DBTxt_CalcRefIndex, 1, 2);
    top->addWidget(label(QStringLiteral("Lbl_CheckList"), QStringLiteral("Check List")), 2, 0);
    top->addWidget(DBMemo_CheckList, 2, 1, 1, 3);

    auto* blocksLayout = new QHBoxLayout;
    // Each block's field names are its prefix plus a fixed suffix. For example, "Limit" gives
    // LimitBasedOn, LimitText, LimitVarGroup, LimitVarName and LimitVarColumn.
    const char* prefixes[3] = {"Actual", "Normal", "Limit"};
    for (int k = 0; k < 3; ++k) {
        const QString p = QString::fromLatin1(prefixes[k]);
        Block& b = blocks[k];
        b.option = new DataRadioGroup(p + QStringLiteral(" Based On"), this);
        b.option->setObjectName(QStringLiteral("DBOpt_") + p);
        b.option->setDataSource(source);
        b.option->setDataField(p + QStringLiteral("BasedOn"));
        b.option->setItems({QStringLiteral("Text"), QStringLiteral("Variable")});
        // "Text" is stored as "0" and "Variable" as "1". showBlock tests itemIndex() == 0, so Text
        // must stay first.
        b.option->setValues({QStringLiteral("0"), QStringLiteral("1")});
        b.text = edit(QStringLiteral("DBTxt_") + p + QStringLiteral("Text"), p + QStringLiteral("Text"));
        b.group =
            lookup(QStringLiteral("DBLookup_") + p + QStringLiteral("VarGroup"),
                   p + QStringLiteral("VarGroup"), DM_System ? &DM_System->DS_VarGroup : nullptr, "VarGroup");
        b.name =
            lookup(QStringLiteral("DBLookup_") + p + QStringLiteral("VarName"), p + QStringLiteral("VarName"),
                   DM_System ? &DM_System->DS_VarConfig : nullptr, "VarName");
        b.column =
            edit(QStringLiteral("DBTxt_") + p + QStringLiteral("VarColumn"), p + QStringLiteral("VarColumn"));
        b.groupLabel =
            label(QStringLiteral("Lbl_") + p + QStringLiteral("VarGroup"), QStringLiteral("Variable Group"));
        b.nameLabel =
            label(QStringLiteral("Lbl_") + p + QStringLiteral("VarName"), QStringLiteral("Variable Name"));
        b.columnLabel =
            label(QStringLiteral("Lbl_") + p + QStringLiteral("VarColumn"), QStringLiteral("Column"));

        auto* block = new QVBoxLayout;
        block->addWidget(b.option);
        block->addWidget(b.text);
        block->addWidget(b.groupLabel);
        block->addWidget(b.group);
        block->addWidget(b.nameLabel);
        block->addWidget(b.name);
        block->addWidget(b.columnLabel);
        block->addWidget(b.column);
        block->addStretch(1);
        blocksLayout->addLayout(block);

        // k is captured by value, so each block's signal updates only its own controls.
        connect(b.option, &DataRadioGroup::changed, this, [this, k] { showBlock(k); });
        // Queued: a list closes before the choice made in it is stored.
        connect(
            b.group, &DataLookupComboBox::closeUp, this, [this, k] { filterGroup(k); }, Qt::QueuedConnection);
        // The name list of every block, not only the Limit block, is wired to this slot.
        connect(b.name, &DataLookupComboBox::closeUp, this, &TFrm_PlantOpEdit::DBLookup_LimitVarNameCloseUp,
                Qt::QueuedConnection);
    }

    DBNav_PlantOp = new DataNavigator(this);
    DBNav_PlantOp->setObjectName(QStringLiteral("DBNav_PlantOp"));
    // Only the movement buttons are shown, so this dialog cannot insert, delete or post through
    // the navigator.
    DBNav_PlantOp->setVisibleButtons({DataNavigator::Button::First, DataNavigator::Button::Prior,
                                      DataNavigator::Button::Next, DataNavigator::Button::Last});
    DBNav_PlantOp->setDataSource(source);
    Cmd_OK = button("Cmd_OK", "&OK");
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button("Cmd_Cancel", "&Cancel");
    Cmd_Help = button("Cmd_Help", "&Help");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNav_PlantOp);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(blocksLayout, 1);
    main->addLayout(buttons);

    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_PlantOpEdit::Cmd_OKClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Cmd_Help, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });

    // Sets the first visibility from each row's stored choice. After that, the changed signal
    // keeps it in step.
    for (int k = 0; k < 3; ++k)
        showBlock(k);
}

TFrm_PlantOpEdit::~TFrm_PlantOpEdit() = default;

// Item index 0 (Text) shows only the text edit. Any other index hides it and shows the variable
// group, name and column with their labels.
void TFrm_PlantOpEdit::showBlock(int index)
{
    const Block& b = blocks[index];
    const bool text = b.option->itemIndex() == 0;
    b.text->setVisible(text);
    for (QWidget* w :
         std::initializer_list<QWidget*>{b.group, b.name, b.column, b.groupLabel, b.nameLabel, b.columnLabel})
        w->setVisible(!text);
}

// Passes the group combo's displayed text to SelectGroupVariables. If it throws, the error is
// shown and the dialog stays open.
void TFrm_PlantOpEdit::filterGroup(int index)
{
    if (db::Table* variables = variablesTable()) {
        try {
            SelectGroupVariables(*variables, blocks[index].group->displayedText());
        } catch (const zet::Error& e) {
            msg::error(e.message());
        }
    }
}

// Connected to the name list of all three blocks. It runs queued, after the chosen name has been
// stored.
void TFrm_PlantOpEdit::DBLookup_LimitVarNameCloseUp()
{
    selection_.release();
}

void TFrm_PlantOpEdit::Cmd_OKClick()
{
    // With no table there is nothing to store, so the dialog simply closes.
    db::Table* checks = checksTable();
    if (!checks) {
        accept();
        return;
    }
    try {
        // updateRecord copies values still held in the controls into the row. Only then do edit()
        // and post() store the row.
        DataLink::updateRecord(*checks);
        checks->edit();
        checks->post();
    } catch (const zet::Error& e) {
        // A value the row refuses: the editor stays open on it.
        msg::error(e.message());
        return;
    }
    accept();
}

// Called from done(), so it runs however the dialog closes.
void TFrm_PlantOpEdit::FormClose()
{
    selection_.release();
}

void TFrm_PlantOpEdit::done(int result)
{
    // Cancel and the window's close box leave the stored row as it is.
    if (result != QDialog::Accepted)
        if (db::Table* checks = checksTable())
            checks->cancel();
    // Runs after the cancel, so for a Cancel the row is already restored when selection_ is
    // released.
    FormClose();
    QDialog::done(result);
}

} // namespace zet::config
