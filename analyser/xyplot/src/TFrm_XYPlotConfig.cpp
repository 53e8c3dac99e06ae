/*
 * Builds and runs the XY plot configuration dialog over the XY plot config table of DM_System. The
 * constructor builds every data control bound to DS_XYPlotConfig, then FormCreate refreshes the
 * table, makes one tab per row and fills the reference-curve lists from the library's exports.
 * Switching tabs, New, Edit, Delete, the colour and clear buttons and OK each first write what the
 * controls hold into the current row, so tab i stays on table record i + 1. Group choices filter
 * the shared variable table; closing removes that filter once and, unless accepted, cancels the
 * table's pending change.
 */
#include "zet/xyplot/TFrm_XYPlotConfig.h"

#include "DataSpinEdit.h"

#include "zet/calclib/CalcLibrary.h"
#include "zet/calclib/DLLTools.h"
#include "zet/common/Error.h"
#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataComboBox.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataLookupComboBox.h"
#include "zet/ui/QtColors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zet::xyplot {

namespace {

// The lengths the captions beside the edits give.
constexpr int LegendTextLimit = 10;
constexpr int TitleTextLimit = 50;
constexpr int DevTitleTextLimit = 25;

// Used without a null check, so this may only run while DM_System exists; FormClose is the one
// place here that checks it.
db::Table& plots()
{
    return data::DM_System->Tab_XYPlotConfig;
}

// Reads the config table's current row, so the result depends on where that table's cursor stands.
QString fieldText(const QString& name)
{
    return plots().fieldByName(name).asString();
}

// The names of the library's reference-curve exports, as the library spells
// them, sorted.
bool CollectRefCurveExport(void* context, const QString& name, std::uint64_t)
{
    // Only the first four letters are compared, ignoring case: "ref_Hull" is kept as spelled,
    // "REFX" is not; the result is true for every name.
    if (name.left(4).toUpper() == QLatin1String("REF_"))
        static_cast<QStringList*>(context)->append(name);
    return true;
}

// Every edit made here is bound to DS_XYPlotConfig and named "DBEdit_" plus its field; a width of
// zero leaves its width to the layout.
dbcontrols::DataEdit* dataEdit(QWidget* parent, const QString& field, int width = 0)
{
    auto* edit = new dbcontrols::DataEdit(parent);
    edit->setObjectName(QStringLiteral("DBEdit_") + field);
    edit->setDataSource(&data::DM_System->DS_XYPlotConfig);
    edit->setDataField(field);
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

// The combo stores into the given field of the config row and offers the key field's values of the
// list source, e.g. XVarGroup stores a VarGroup value from DS_VarGroup.
dbcontrols::DataLookupComboBox* lookup(QWidget* parent, const QString& name, const QString& field,
                                       db::DataSource* list, const QString& key)
{
    auto* combo = new dbcontrols::DataLookupComboBox(parent);
    combo->setObjectName(name);
    combo->setDataSource(&data::DM_System->DS_XYPlotConfig);
    combo->setDataField(field);
    combo->setListSource(list);
    combo->setKeyField(key);
    return combo;
}

// Width spinners step through 1..4 and wrap, so Up on 4 gives 1 (1 + (4 % 4)); a stored width
// outside 1..4 is still shown.
DataSpinEdit* widthSpin(QWidget* parent, const QString& field)
{
    auto* spin = new DataSpinEdit(parent);
    spin->setObjectName(QStringLiteral("DBSpin_") + field);
    spin->setSteps(1, 4);
    spin->setSingleStep(1);
    spin->setWrapping(true);
    spin->setDataSource(&data::DM_System->DS_XYPlotConfig);
    spin->setDataField(field);
    return spin;
}

// A swatch shows its colour in the Window palette role, which autoFillBackground paints and
// swatchColor reads back.
QFrame* swatch(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Box);
    frame->setFixedSize(24, 20);
    frame->setAutoFillBackground(true);
    return frame;
}

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

// The controls must exist before FormCreate, which fills the tabs, swatches and reference-curve
// lists into them.
TFrm_XYPlotConfig::TFrm_XYPlotConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_XYPlotConfig"));
    setWindowTitle(QStringLiteral("XY-Plot Configuration"));
    setFixedSize(811, 668);
    buildControls();
    FormCreate();
}

// FormClose also runs from done; closed_ makes its filter removal happen once, whichever comes
// first.
TFrm_XYPlotConfig::~TFrm_XYPlotConfig()
{
    FormClose();
}

void TFrm_XYPlotConfig::buildControls()
{
    data::TDM_System& dm = *data::DM_System;
    auto* layout = new QVBoxLayout(this);

    TabCtr = new QTabBar(this);
    TabCtr->setObjectName(QStringLiteral("TabCtr"));
    TabCtr->setExpanding(false);
    layout->addWidget(TabCtr);
    // rebuildTabs and the refusal path in TabCtrChange block this signal, so it reaches
    // TabCtrChange for the user's tab switches.
    connect(TabCtr, &QTabBar::currentChanged, this, [this] { TabCtrChange(); });

    // Every data control lives under this one widget so that selectRowOfTab can disable them all
    // when no tab exists.
    Panel_Editors = new QWidget(this);
    Panel_Editors->setObjectName(QStringLiteral("Panel_Editors"));
    auto* editors = new QGridLayout(Panel_Editors);
    editors->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel_Editors, 1);

    // General
    auto* general = new QGroupBox(QStringLiteral("General"), Panel_Editors);
    auto* g = new QGridLayout(general);
    g->addWidget(label(QStringLiteral("Chart Title"), general), 0, 0);
    DBEdit_Title = dataEdit(general, QStringLiteral("Title"));
    DBEdit_Title->setTextLimit(TitleTextLimit);
    g->addWidget(DBEdit_Title, 0, 1, 1, 5);
    g->addWidget(label(QStringLiteral("(max 50 char.)"), general), 0, 6);
    // Each axis title on a line of its own under its range, so that the
    // group leaves room for the deviation group beside it.
    int row = 1;
    // Each axis takes two grid rows, its range on the first and its title on the second: X on rows
    // 1 and 2, Y on rows 3 and 4.
    for (const char* axisName : {"X", "Y"}) {
        const QString axis = QString::fromLatin1(axisName);
        g->addWidget(label(axis + QStringLiteral("-Axis Min"), general), row, 0);
        g->addWidget(dataEdit(general, axis + QStringLiteral("Min"), 70), row, 1);
        g->addWidget(label(QStringLiteral("Max"), general), row, 2);
        g->addWidget(dataEdit(general, axis + QStringLiteral("Max"), 70), row, 3);
        g->addWidget(label(QStringLiteral("Scale"), general), row, 4);
        g->addWidget(dataEdit(general, axis + QStringLiteral("ScaleFactor"), 50), row, 5);
        g->addWidget(label(QStringLiteral("Title"), general), row + 1, 0);
        auto* title = dataEdit(general, axis + QStringLiteral("Title"));
        // Room for a title of the field's 40 characters.
        title->setMinimumWidth(240);
        g->addWidget(title, row + 1, 1, 1, 5);
        row += 2;
    }
    editors->addWidget(general, 0, 0);

    // Variable Setup
    auto* variables = new QGroupBox(QStringLiteral("Variable Setup"), Panel_Editors);
    auto* v = new QGridLayout(variables);
    DBLookupCmb_XVarGroup = lookup(variables, QStringLiteral("DBLookupCmb_XVarGroup"),
                                   QStringLiteral("XVarGroup"), &dm.DS_VarGroup, QStringLiteral("VarGroup"));
    DBLookupCmb_XVarName = lookup(variables, QStringLiteral("DBLookupCmb_XVarName"),
                                  QStringLiteral("XVarName"), &dm.DS_VarConfig, QStringLiteral("VarName"));
    DBLookupCmb_YVarGroup = lookup(variables, QStringLiteral("DBLookupCmb_YVarGroup"),
                                   QStringLiteral("YVarGroup"), &dm.DS_VarGroup, QStringLiteral("VarGroup"));
    DBLookupCmb_YVarName = lookup(variables, QStringLiteral("DBLookupCmb_YVarName"),
                                  QStringLiteral("YVarName"), &dm.DS_VarConfig, QStringLiteral("VarName"));
    v->addWidget(label(QStringLiteral("X Group"), variables), 0, 0);
    v->addWidget(DBLookupCmb_XVarGroup, 0, 1, 1, 3);
    v->addWidget(label(QStringLiteral("X Variable"), variables), 0, 4);
    v->addWidget(DBLookupCmb_XVarName, 0, 5, 1, 3);
    v->addWidget(label(QStringLiteral("Y Group"), variables), 1, 0);
    v->addWidget(DBLookupCmb_YVarGroup, 1, 1, 1, 3);
    v->addWidget(label(QStringLiteral("Y Variable"), variables), 1, 4);
    v->addWidget(DBLookupCmb_YVarName, 1, 5, 1, 3);
    connect(DBLookupCmb_XVarGroup, &dbcontrols::DataLookupComboBox::closeUp, this,
            &TFrm_XYPlotConfig::DBLookupCmb_XVarGroupCloseUp);
    connect(DBLookupCmb_YVarGroup, &dbcontrols::DataLookupComboBox::closeUp, this,
            &TFrm_XYPlotConfig::DBLookupCmb_YVarGroupCloseUp);
    connect(DBLookupCmb_XVarName, &dbcontrols::DataLookupComboBox::dropDown, this,
            &TFrm_XYPlotConfig::DBLookupCmb_XVarNameDropDown);
    connect(DBLookupCmb_YVarName, &dbcontrols::DataLookupComboBox::dropDown, this,
            &TFrm_XYPlotConfig::DBLookupCmb_YVarNameDropDown);
    v->addWidget(label(QStringLiteral("Plot Width"), variables), 2, 1);
    v->addWidget(label(QStringLiteral("Plot Style"), variables), 2, 4);
    v->addWidget(label(QStringLiteral("Legend Text (max 10 char)"), variables), 2, 5, 1, 3);
    // These texts are stored in the VarNShape fields; MarkerOfShape reads the same spellings, and
    // any other text becomes an upright cross.
    QStringList shapes{QStringLiteral("Circle"),  QStringLiteral("Cross"), QStringLiteral("Diag Cross"),
                       QStringLiteral("Diamond"), QStringLiteral("Star"),  QStringLiteral("Triangle")};
    shapes.sort();
    // Columns 1..4 sit on grid rows 3..6 under the heading row 2; each column's seven widgets go
    // into columnRows_ so ShowColumnRows can hide a column as a whole.
    for (int n = 1; n <= 4; ++n) {
        const QString p = QStringLiteral("Var%1").arg(n);
        const int r = 2 + n;
        auto* caption = label(QStringLiteral("# %1").arg(n), variables);
        DBSpin_VarWidth[n - 1] = widthSpin(variables, p + QStringLiteral("Width"));
        Shape_VarColor[n - 1] = swatch(variables, QStringLiteral("Shape_") + p + QStringLiteral("Color"));
        Cmd_VarColor[n - 1] = new QPushButton(QStringLiteral("Set ..."), variables);
        Cmd_VarColor[n - 1]->setObjectName(QStringLiteral("Cmd_Var%1Color").arg(n));
        auto* style = new dbcontrols::DataComboBox(variables);
        style->setObjectName(QStringLiteral("DBCmb_") + p + QStringLiteral("Shape"));
        style->setEditable(false);
        style->setItems(shapes);
        style->setDataSource(&dm.DS_XYPlotConfig);
        style->setDataField(p + QStringLiteral("Shape"));
        DBCmb_VarShape[n - 1] = style;
        DBEdit_VarLegend[n - 1] = dataEdit(variables, p + QStringLiteral("LegendText"));
        DBEdit_VarLegend[n - 1]->setTextLimit(LegendTextLimit);
        Cmd_Clear[n - 1] = new QPushButton(QStringLiteral("Clear"), variables);
        Cmd_Clear[n - 1]->setObjectName(QStringLiteral("Cmd_Clear%1").arg(n));
        v->addWidget(caption, r, 0);
        v->addWidget(DBSpin_VarWidth[n - 1], r, 1);
        v->addWidget(Shape_VarColor[n - 1], r, 2);
        v->addWidget(Cmd_VarColor[n - 1], r, 3);
        v->addWidget(style, r, 4);
        v->addWidget(DBEdit_VarLegend[n - 1], r, 5, 1, 2);
        v->addWidget(Cmd_Clear[n - 1], r, 7);
        columnRows_[n - 1] = {caption, DBSpin_VarWidth[n - 1],  Shape_VarColor[n - 1], Cmd_VarColor[n - 1],
                              style,   DBEdit_VarLegend[n - 1], Cmd_Clear[n - 1]};
        // n is captured by value, so each button reports its own 1-based column.
        connect(Cmd_VarColor[n - 1], &QPushButton::clicked, this, [this, n] { Cmd_VarColorClick(n); });
        connect(Cmd_Clear[n - 1], &QPushButton::clicked, this, [this, n] { Cmd_ClearClick(n); });
    }
    editors->addWidget(variables, 1, 0);

    // Reference curves
    auto* curves = new QGroupBox(QStringLiteral("Referance Curves"), Panel_Editors);
    auto* c = new QGridLayout(curves);
    c->addWidget(label(QStringLiteral("Referance Curve Name"), curves), 0, 1);
    c->addWidget(label(QStringLiteral("Minimum"), curves), 0, 2);
    c->addWidget(label(QStringLiteral("Maximum"), curves), 0, 3);
    c->addWidget(label(QStringLiteral("Plot Width"), curves), 0, 4);
    c->addWidget(label(QStringLiteral("Legend Text (max 10 char.)"), curves), 0, 7);
    // Curves 1..3 sit on grid rows 1..3 under the heading row 0; the name combo is editable, so a
    // name missing from the export list can still be typed.
    for (int n = 1; n <= 3; ++n) {
        const QString p = QStringLiteral("RefCurve%1").arg(n);
        auto* name = new dbcontrols::DataComboBox(curves);
        name->setObjectName(QStringLiteral("DBCmb_") + p);
        name->setEditable(true);
        name->setDataSource(&dm.DS_XYPlotConfig);
        name->setDataField(p);
        name->setMinimumWidth(160);
        DBCmb_RefCurve[n - 1] = name;
        DBSpin_RefWidth[n - 1] = widthSpin(curves, p + QStringLiteral("Width"));
        Shape_RefColor[n - 1] = swatch(curves, QStringLiteral("Shape_") + p + QStringLiteral("Color"));
        Cmd_RefColor[n - 1] = new QPushButton(QStringLiteral("Set ..."), curves);
        Cmd_RefColor[n - 1]->setObjectName(QStringLiteral("Cmd_Ref%1Color").arg(n));
        Cmd_ClearRef[n - 1] = new QPushButton(QStringLiteral("Clear"), curves);
        Cmd_ClearRef[n - 1]->setObjectName(QStringLiteral("Cmd_ClearRef%1").arg(n));
        c->addWidget(label(QStringLiteral("# %1").arg(n), curves), n, 0);
        c->addWidget(name, n, 1);
        c->addWidget(dataEdit(curves, p + QStringLiteral("Min"), 70), n, 2);
        c->addWidget(dataEdit(curves, p + QStringLiteral("Max"), 70), n, 3);
        c->addWidget(DBSpin_RefWidth[n - 1], n, 4);
        c->addWidget(Shape_RefColor[n - 1], n, 5);
        c->addWidget(Cmd_RefColor[n - 1], n, 6);
        auto* legend = dataEdit(curves, p + QStringLiteral("LegendText"));
        legend->setTextLimit(LegendTextLimit);
        c->addWidget(legend, n, 7);
        c->addWidget(Cmd_ClearRef[n - 1], n, 8);
        connect(Cmd_RefColor[n - 1], &QPushButton::clicked, this, [this, n] { Cmd_RefColorClick(n); });
        connect(Cmd_ClearRef[n - 1], &QPushButton::clicked, this, [this, n] { Cmd_ClearRefClick(n); });
    }
    // Spans both grid columns, under General and the deviation group.
    editors->addWidget(curves, 2, 0, 1, 2);

    // Deviation from design: five narrow columns, so that the group fits
    // beside "General" within the dialog's width.
    auto* deviation = new QGroupBox(QStringLiteral("Deviation from Design"), Panel_Editors);
    auto* d = new QGridLayout(deviation);
    d->addWidget(label(QStringLiteral("Title Text"), deviation), 0, 0);
    auto* devTitle = dataEdit(deviation, QStringLiteral("DevTitleText"));
    devTitle->setTextLimit(DevTitleTextLimit);
    d->addWidget(devTitle, 0, 1, 1, 2);
    d->addWidget(label(QStringLiteral("(max 25char.)"), deviation), 0, 3, 1, 2);
    for (int line = 1; line <= 2; ++line) {
        const QString p = QStringLiteral("DevLine%1").arg(line);
        const int r = 1 + (line - 1) * 6;
        d->addWidget(label(QStringLiteral("Line %1").arg(line), deviation), r, 0);
        d->addWidget(label(QStringLiteral("Description"), deviation), r + 1, 0);
        d->addWidget(dataEdit(deviation, p + QStringLiteral("Text")), r + 1, 1, 1, 4);
        d->addWidget(label(QStringLiteral("Array"), deviation), r + 2, 0);
        auto* array = new dbcontrols::DataComboBox(deviation);
        array->setObjectName(QStringLiteral("DBCmb_") + p + QStringLiteral("Array"));
        // Editable, so a letter that is not offered can still be typed.
        array->setEditable(true);
        array->setItems({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
                         QStringLiteral("H"), QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("S"),
                         QStringLiteral("T")});
        array->setDataSource(&dm.DS_XYPlotConfig);
        array->setDataField(p + QStringLiteral("Array"));
        d->addWidget(array, r + 2, 1);
        d->addWidget(label(QStringLiteral("Decimals"), deviation), r + 2, 2);
        d->addWidget(dataEdit(deviation, p + QStringLiteral("Decimals"), 40), r + 2, 3);
        d->addWidget(label(QStringLiteral("Unit"), deviation), r + 3, 0);
        DBLookupCmb_DevUnit[line - 1] =
            lookup(deviation, QStringLiteral("DBLookupCmb_") + p + QStringLiteral("Unit"),
                   p + QStringLiteral("Unit"), &dm.DS_Units, QStringLiteral("UnitName"));
        d->addWidget(DBLookupCmb_DevUnit[line - 1], r + 3, 1, 1, 2);
        // Four variable edits across grid columns 1..4, captions on row r + 4 and edits on row r +
        // 5.
        for (int n = 1; n <= 4; ++n) {
            d->addWidget(label(QStringLiteral("Var %1").arg(n), deviation), r + 4, n);
            d->addWidget(dataEdit(deviation, p + QStringLiteral("Var%1").arg(n), 50), r + 5, n);
        }
    }
    // Spans grid rows 0 and 1 of column 1, beside General and Variable Setup.
    editors->addWidget(deviation, 0, 1, 2, 1);

    // Tab options and the dialog's buttons
    auto* tabOptions = new QGroupBox(QStringLiteral("Tab options"), this);
    auto* t = new QHBoxLayout(tabOptions);
    Cmd_New = new QPushButton(QStringLiteral("&New"), tabOptions);
    Cmd_New->setObjectName(QStringLiteral("Cmd_New"));
    Cmd_Edit = new QPushButton(QStringLiteral("&Edit"), tabOptions);
    Cmd_Edit->setObjectName(QStringLiteral("Cmd_Edit"));
    Cmd_Delete = new QPushButton(QStringLiteral("&Delete"), tabOptions);
    Cmd_Delete->setObjectName(QStringLiteral("Cmd_Delete"));
    t->addWidget(Cmd_New);
    t->addWidget(Cmd_Edit);
    t->addWidget(Cmd_Delete);
    connect(Cmd_New, &QPushButton::clicked, this, &TFrm_XYPlotConfig::Cmd_NewClick);
    connect(Cmd_Edit, &QPushButton::clicked, this, &TFrm_XYPlotConfig::Cmd_EditClick);
    connect(Cmd_Delete, &QPushButton::clicked, this, &TFrm_XYPlotConfig::Cmd_DeleteClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tabOptions);
    buttons->addStretch(1);
    Cmd_OK = new QPushButton(QStringLiteral("&OK"), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    // As the default button, Enter in the dialog runs Cmd_OKClick.
    Cmd_OK->setDefault(true);
    Cmd_Help = new QPushButton(QStringLiteral("&Help"), this);
    Cmd_Help->setObjectName(QStringLiteral("Cmd_Help"));
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Help);
    layout->addLayout(buttons);
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_XYPlotConfig::Cmd_OKClick);
    connect(Cmd_Help, &QPushButton::clicked, this, &TFrm_XYPlotConfig::Cmd_HelpClick);
}

// The table is refreshed before the tabs are built from it, and the swatches then read the row the
// tabs selected.
void TFrm_XYPlotConfig::FormCreate()
{
    plots().refresh();
    rebuildTabs(0);
    ShowColourSwatches();

    // The lists are emptied first so that a failed export scan leaves them empty rather than
    // holding names from an earlier scan.
    for (auto* combo : DBCmb_RefCurve)
        combo->setItems({});
    RefCurveNames.clear();
    // The library file is looked up in DataDir without regard to the case of its name.
    const QString library = ResolveFileIgnoringCase(IncludeTrailingSeparator(data::DataDir),
                                                    QString::fromLatin1(calclib::LibraryFileName));
    try {
        calclib::ListDLLExports(library, &CollectRefCurveExport, &RefCurveNames);
    } catch (const Error& e) {
        // Returning here also skips ShowColumnRows, so the column rows keep the visibility they
        // already had.
        msg::error(e.message());
        return;
    }
    // Sorted by QString's case-sensitive order, so "REF_b" comes before "ref_a".
    std::sort(RefCurveNames.begin(), RefCurveNames.end());
    for (auto* combo : DBCmb_RefCurve)
        combo->setItems(RefCurveNames);

    // Shows as many variable column rows as the X group has columns; an unknown group gives 0,
    // which ShowColumnRows ignores.
    ShowColumnRows(columnsOfGroup(fieldText(QStringLiteral("XVarGroup"))));
}

void TFrm_XYPlotConfig::FormClose()
{
    // Runs once; without a data module there is no variable table to clear.
    if (closed_ || data::DM_System == nullptr)
        return;
    closed_ = true;
    // The group combos filter the shared variable table; without this the filter would stay on it
    // after the dialog.
    data::DM_System->Tab_VarConfig.removeFilter();
}

void TFrm_XYPlotConfig::done(int result)
{
    // Any close other than OK, such as Esc, cancels the row's unposted change.
    if (result != QDialog::Accepted && plots().active()) {
        plots().cancel();
    }
    FormClose();
    QDialog::done(result);
}

void TFrm_XYPlotConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show is placed, so a dialog shown again stays where the user moved it.
    if (placed_)
        return;
    placed_ = true;
    // The dialog opens centred on the screen, whatever window opened it.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        return;
    const QRect desk = screen->availableGeometry();
    const QSize frame = frameGeometry().size();
    // Centre of the free area, then clamped inside it; QRect::right is left + width - 1, hence the
    // + 1. E.g. an area 0..999 and a frame 811 wide give 499 - 405 = 94, within 0..189.
    QPoint topLeft = desk.center() - QPoint(frame.width() / 2, frame.height() / 2);
    topLeft.setX(std::max(desk.left(), std::min(topLeft.x(), desk.right() + 1 - frame.width())));
    topLeft.setY(std::max(desk.top(), std::min(topLeft.y(), desk.bottom() + 1 - frame.height())));
    move(topLeft);
}

// Errors from writing or posting reach the caller; TabCtrChange catches them to keep the tab on
// the refused row.
void TFrm_XYPlotConfig::storeCurrentRow()
{
    db::Table& t = plots();
    if (!t.active())
        return;
    // Writes what the controls hold into the row; the post below runs only if that left the table
    // editing or inserting, so an untouched row is not posted.
    dbcontrols::DataLink::updateRecord(t);
    if (t.state() == db::DataSetState::Edit || t.state() == db::DataSetState::Insert)
        t.post();
}

void TFrm_XYPlotConfig::rebuildTabs(int row)
{
    db::Table& t = plots();
    // Blocked so that removing and adding tabs does not run TabCtrChange, which would store rows
    // while the cursor walks the table.
    const QSignalBlocker blocker(TabCtr);
    while (TabCtr->count() > 0)
        TabCtr->removeTab(0);
    if (t.active())
        for (t.first(); !t.eof(); t.next())
            TabCtr->addTab(t.fieldByName(QStringLiteral("PlotID")).asString());
    // The row is clamped: row 5 with three tabs selects tab 2, and no tabs gives -1.
    TabCtr->setCurrentIndex(TabCtr->count() == 0 ? -1 : std::clamp(row, 0, TabCtr->count() - 1));
    selectRowOfTab();
}

void TFrm_XYPlotConfig::selectRowOfTab()
{
    const int index = TabCtr->currentIndex();
    Panel_Editors->setEnabled(index >= 0);
    Cmd_Edit->setEnabled(index >= 0);
    Cmd_Delete->setEnabled(index >= 0);
    // Tabs are 0-based and records 1-based, so tab 2 is record 3.
    if (index >= 0 && plots().active())
        plots().setRecNo(index + 1);
}

void TFrm_XYPlotConfig::TabCtrChange()
{
    // What was typed belongs to the row being left. A text that row refuses
    // keeps its tab shown, so that tab and row never part.
    const int rowTab = plots().active() && !plots().isEmpty() ? plots().recNo() - 1 : -1;
    // The tab bar already shows the new index here while the cursor is still on the row being
    // left, which gives rowTab its value.
    try {
        storeCurrentRow();
    } catch (const Error& e) {
        {
            const QSignalBlocker blocker(TabCtr);
            // Blocked so that going back to the old tab does not run this handler again.
            TabCtr->setCurrentIndex(rowTab);
        }
        msg::error(e.message());
        return;
    }
    // The cursor moves to the new tab's row only after the old row was stored.
    selectRowOfTab();
    ShowColourSwatches();
    ShowColumnRows(columnsOfGroup(fieldText(QStringLiteral("XVarGroup"))));
    update();
}

void TFrm_XYPlotConfig::Cmd_NewClick()
{
    const QString name = msg::inputBox(QStringLiteral("New XY-Plot"),
                                       QStringLiteral("Please enter a new XY-Plot name."), QString());
    // An empty answer adds nothing.
    if (name.isEmpty())
        return;
    // The row being left is stored before append moves the cursor to the new row.
    storeCurrentRow();
    db::Table& t = plots();
    t.append();
    t.fieldByName(QStringLiteral("PlotID")).setAsString(name);
    t.post();
    // Tabs follow table order, so the new row's record number gives its tab.
    rebuildTabs(t.recNo() - 1);
    ShowColourSwatches();
    ShowColumnRows(columnsOfGroup(fieldText(QStringLiteral("XVarGroup"))));
}

void TFrm_XYPlotConfig::Cmd_EditClick()
{
    if (TabCtr->currentIndex() < 0)
        return;
    const QString name = msg::inputBox(QStringLiteral("Edit tab group name"),
                                       QStringLiteral("Please enter the new tabgroup name."), QString());
    if (name.isEmpty())
        return;
    storeCurrentRow();
    db::Table& t = plots();
    // Only PlotID changes; rebuilding the tabs shows the new caption on the same tab.
    t.edit();
    t.fieldByName(QStringLiteral("PlotID")).setAsString(name);
    t.post();
    rebuildTabs(t.recNo() - 1);
}

void TFrm_XYPlotConfig::Cmd_DeleteClick()
{
    if (TabCtr->currentIndex() < 0)
        return;
    storeCurrentRow();
    const QString id = fieldText(QStringLiteral("PlotID"));
    // A row without a PlotID is not deleted.
    if (id.isEmpty())
        return;
    // The plot name is shown in capitals only in the question; the row is found by the cursor, not
    // by name.
    if (!msg::confirm(QStringLiteral("Are you sure you want to delete the setup for plot ") + id.toUpper() +
                      QStringLiteral(" ?")))
        return;
    db::Table& t = plots();
    t.deleteRecord();
    // After a deletion the first row and its tab are selected.
    t.first();
    rebuildTabs(0);
    ShowColourSwatches();
    ShowColumnRows(columnsOfGroup(fieldText(QStringLiteral("XVarGroup"))));
}

void TFrm_XYPlotConfig::Cmd_OKClick()
{
    // With no tab, OK closes at once without writing anything.
    if (TabCtr->currentIndex() >= 0) {
        // A refused text or a pair of groups the plot cannot draw keeps the
        // dialog open on the row, with one message.
        try {
            // The controls' values go into the row without a post, so a refusal leaves the row as
            // typed and the dialog open.
            dbcontrols::DataLink::updateRecord(plots());
            if (const QString refusal = groupsRefusal(); !refusal.isEmpty()) {
                msg::warning(refusal);
                return;
            }
            // edit puts the table in edit state even when nothing was typed, so the post that
            // follows has a row to post.
            plots().edit();
            plots().post();
        } catch (const Error& e) {
            msg::error(e.message());
            return;
        }
    }
    accept();
}

QString TFrm_XYPlotConfig::differentColumnsWarning(const QString& x, const QString& y)
{
    // The carriage return puts the advice on its own line.
    return x + QStringLiteral(" and ") + y + QStringLiteral(" contains different number of columns.") +
           QLatin1Char('\r') +
           QStringLiteral("Please select variable groups with the same number of columns.");
}

QString TFrm_XYPlotConfig::groupsRefusal()
{
    // The plot draws one point per column of its Y group from the X and Y
    // variables' columns: both groups must have as many.
    const QString x = fieldText(QStringLiteral("XVarGroup"));
    const QString y = fieldText(QStringLiteral("YVarGroup"));
    // An empty group, or the same group on both axes, has nothing to compare.
    if (x.isEmpty() || y.isEmpty() || x == y)
        return {};
    bool xFound = false;
    bool yFound = false;
    const int xColumns = columnsOfGroup(x, &xFound);
    const int yColumns = columnsOfGroup(y, &yFound);
    // A group missing from the group table is not refused either; X with 3 and Y with 4 columns
    // gives the warning.
    if (!xFound || !yFound || xColumns == yColumns)
        return {};
    return differentColumnsWarning(x, y);
}

void TFrm_XYPlotConfig::Cmd_HelpClick()
{
    msg::show(
        QStringLiteral("This feature is not a part of this version. Please refer to installations manual!"));
}

QColor TFrm_XYPlotConfig::swatchColor(const QFrame* swatch)
{
    return swatch->palette().color(QPalette::Window);
}

void TFrm_XYPlotConfig::setSwatch(QFrame* swatch, TColor color)
{
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ui::toQColor(color));
    swatch->setPalette(palette);
}

void TFrm_XYPlotConfig::ShowColourSwatches()
{
    // With no row every swatch shows white.
    const bool row = plots().active() && !plots().isEmpty();
    const auto show = [&](QFrame* swatch, const QString& field) {
        const QString text = row ? fieldText(field) : QString();
        // An empty or unreadable colour text also shows white.
        setSwatch(swatch, text.isEmpty() ? clWhite : StringToColor(text).value_or(clWhite));
    };
    for (int n = 1; n <= 4; ++n)
        show(Shape_VarColor[n - 1], QStringLiteral("Var%1Color").arg(n));
    for (int n = 1; n <= 3; ++n)
        show(Shape_RefColor[n - 1], QStringLiteral("RefCurve%1Color").arg(n));
}

void TFrm_XYPlotConfig::PickPlotColour(QFrame* swatch, const QString& fieldName)
{
    // The chooser opens on the colour picked last in this dialog, not on the swatch's colour;
    // cancelling changes nothing.
    const std::optional<TColor> chosen = msg::chooseColor(dialogColor_);
    if (!chosen)
        return;
    dialogColor_ = *chosen;
    setSwatch(swatch, *chosen);
    db::Table& t = plots();
    // Values still held by the controls go into the row first, so the post stores them together
    // with the colour.
    dbcontrols::DataLink::updateRecord(t);
    t.edit();
    t.fieldByName(fieldName).setAsString(ColorToString(*chosen));
    t.post();
}

// column is 1-based, as passed by the lambdas in buildControls.
void TFrm_XYPlotConfig::Cmd_VarColorClick(int column)
{
    if (TabCtr->currentIndex() >= 0)
        PickPlotColour(Shape_VarColor[column - 1], QStringLiteral("Var%1Color").arg(column));
}

void TFrm_XYPlotConfig::Cmd_RefColorClick(int curve)
{
    if (TabCtr->currentIndex() >= 0)
        PickPlotColour(Shape_RefColor[curve - 1], QStringLiteral("RefCurve%1Color").arg(curve));
}

// Resets a column to width 2, no legend text and white; its shape is kept.
void TFrm_XYPlotConfig::Cmd_ClearClick(int column)
{
    if (TabCtr->currentIndex() < 0)
        return;
    db::Table& t = plots();
    const QString p = QStringLiteral("Var%1").arg(column);
    dbcontrols::DataLink::updateRecord(t);
    t.edit();
    t.fieldByName(p + QStringLiteral("Width")).setAsInteger(2);
    t.fieldByName(p + QStringLiteral("LegendText")).clear();
    t.fieldByName(p + QStringLiteral("Color")).setAsString(ColorToString(clWhite));
    setSwatch(Shape_VarColor[column - 1], clWhite);
    t.post();
}

// Empties the curve's name, range and legend text and sets width 2 and white.
void TFrm_XYPlotConfig::Cmd_ClearRefClick(int curve)
{
    if (TabCtr->currentIndex() < 0)
        return;
    db::Table& t = plots();
    const QString p = QStringLiteral("RefCurve%1").arg(curve);
    dbcontrols::DataLink::updateRecord(t);
    t.edit();
    t.fieldByName(p).clear();
    t.fieldByName(p + QStringLiteral("Min")).clear();
    t.fieldByName(p + QStringLiteral("Max")).clear();
    t.fieldByName(p + QStringLiteral("LegendText")).clear();
    t.fieldByName(p + QStringLiteral("Width")).setAsInteger(2);
    t.fieldByName(p + QStringLiteral("Color")).setAsString(ColorToString(clWhite));
    setSwatch(Shape_RefColor[curve - 1], clWhite);
    t.post();
}

// Counts outside 1..4, such as 0 for an unknown group, leave visibility unchanged; 2 shows columns
// 1 and 2 and hides 3 and 4.
void TFrm_XYPlotConfig::ShowColumnRows(int columns)
{
    if (columns < 1 || columns > 4)
        return;
    for (int n = 1; n <= 4; ++n)
        for (QWidget* w : columnRows_[n - 1])
            w->setVisible(n <= columns);
}

// findKey moves the group table's cursor to the group's row, whose NumColumns is read; an inactive
// table counts as not found and gives 0.
int TFrm_XYPlotConfig::columnsOfGroup(const QString& group, bool* found)
{
    db::Table& groups = data::DM_System->Tab_VarGroup;
    const bool there = groups.active() && groups.findKey({group});
    if (found)
        *found = there;
    return there ? groups.fieldByName(QStringLiteral("NumColumns")).asInteger() : 0;
}

void TFrm_XYPlotConfig::filterVariables(const QString& group)
{
    // Keeps rows whose VarGroup equals the group exactly, case included.
    data::DM_System->Tab_VarConfig.applyFilter(
        [group](const db::Row& row) { return row.asString(QStringLiteral("VarGroup")) == group; });
}

void TFrm_XYPlotConfig::DBLookupCmb_XVarGroupCloseUp()
{
    // The chosen group is the row's X group (also when the same group was
    // chosen again and the group table's cursor stayed elsewhere). A list
    // left by Esc chose nothing.
    if (!DBLookupCmb_XVarGroup->closedByChoice())
        return;
    // Choosing an X group sets the Y group to the same and clears both variable names, so no pair
    // with different column counts is left behind.
    db::Table& t = plots();
    dbcontrols::DataLink::updateRecord(t);
    // Filtered for the new X group so that the name lists offer only its variables.
    filterVariables(fieldText(QStringLiteral("XVarGroup")));
    t.edit();
    t.fieldByName(QStringLiteral("YVarGroup")).setAsString(fieldText(QStringLiteral("XVarGroup")));
    t.fieldByName(QStringLiteral("XVarName")).clear();
    t.fieldByName(QStringLiteral("YVarName")).clear();
    t.post();
    update();
    ShowColumnRows(columnsOfGroup(fieldText(QStringLiteral("XVarGroup"))));
}

void TFrm_XYPlotConfig::DBLookupCmb_YVarGroupCloseUp()
{
    if (!DBLookupCmb_YVarGroup->closedByChoice())
        return;
    db::Table& t = plots();
    dbcontrols::DataLink::updateRecord(t);
    const QString x = fieldText(QStringLiteral("XVarGroup"));
    const QString y = fieldText(QStringLiteral("YVarGroup"));
    // Same group as X: nothing to check, and the Y variable is kept.
    if (x == y)
        return;
    bool xFound = false;
    bool yFound = false;
    const int xColumns = columnsOfGroup(x, &xFound);
    const int yColumns = columnsOfGroup(y, &yFound);
    // A group missing from the group table is left as chosen.
    if (!xFound || !yFound)
        return;
    // Equal columns: the Y variable, which belonged to the old group, is cleared and the list is
    // filtered for the new group.
    if (xColumns == yColumns) {
        t.edit();
        t.fieldByName(QStringLiteral("YVarName")).clear();
        t.post();
        filterVariables(y);
        return;
    }
    // Different columns, e.g. 3 and 4: the warning is shown and the Y group and variable are
    // cleared.
    msg::warning(differentColumnsWarning(x, y));
    t.edit();
    t.fieldByName(QStringLiteral("YVarGroup")).clear();
    t.fieldByName(QStringLiteral("YVarName")).clear();
    t.post();
}

// Filtered at drop-down because both name combos read the one variable table, so the last filter
// may belong to the other axis.
void TFrm_XYPlotConfig::DBLookupCmb_XVarNameDropDown()
{
    filterVariables(fieldText(QStringLiteral("XVarGroup")));
}

void TFrm_XYPlotConfig::DBLookupCmb_YVarNameDropDown()
{
    filterVariables(fieldText(QStringLiteral("YVarGroup")));
}

} // namespace zet::xyplot
