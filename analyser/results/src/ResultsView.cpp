/*
 * Runs the main window's Results action and keeps the plant-operation summary of the right panel
 * in step with it. Action_ViewResultsExecute commits the typed input and stops if the input pages
 * are refused. Otherwise it runs the calculation, check and report steps, and finally calls
 * RefreshDetails on the window's single PlantOpSummary. PlantOpSummary configures the summary
 * grid, builds the detail labels once, binds the grid, memo and result label to DM_System's
 * DS_PlantOp, and unbinds them when the data module is about to be freed. Details refresh when the
 * grid gains focus or its current row changes while it has focus.
 */
#include "zet/results/ResultsView.h"

#include "zet/common/Messages.h"
#include "zet/data/CalcLib.h"
#include "zet/data/Globals.h"
#include "zet/data/PlantOp.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLabel.h"
#include "zet/dbcontrols/DataLink.h"
#include "zet/dbcontrols/DataMemo.h"
#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/RightPanel.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/trial/NumericPages.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace zet::results {

using namespace zet::mainwindow;
using namespace zet::trial;

namespace {

const QColor Green(0x00, 0x80, 0x00);     // $008000
const QColor Red(0xFF, 0x00, 0x00);       // $0000FF
const QColor TopColour(0x00, 0x40, 0x80); // $804000

// An exact, case-sensitive match, so "ok", an empty result or any other text counts as bad and is
// shown red.
bool isGood(const QString& result)
{
    return result == QLatin1String("OK") || result == QLatin1String("N/A");
}

// Sets both WindowText and Text, so the colour holds whether the widget paints as a label or as a
// text box.
void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

} // namespace

// White needs both conditions. A current row with "FAIL" in an unfocused grid stays red, and one
// with "N/A" stays green.
QColor PlantOpCellColor(const QString& result, bool selectedRow, bool gridFocused)
{
    if (selectedRow && gridFocused)
        return Qt::white;
    return isGood(result) ? Green : Red;
}

// --- PlantOpSummary ---

PlantOpSummary::PlantOpSummary(TFrm_Main& window) : QObject(&window), window_(window)
{
    RightPanel* right = window.views()->right();
    // If the panel's summary grid is not a DataGrid this is null: the grid setup below is skipped,
    // but the detail labels are still built.
    grid_ = qobject_cast<dbcontrols::DataGrid*>(right->summaryGrid());
    gridObject_ = grid_;
    if (grid_) {
        dbcontrols::GridColumn description;
        description.fieldName = QStringLiteral("Description");
        dbcontrols::GridColumn condition;
        condition.fieldName = QStringLiteral("Result");
        condition.title = QStringLiteral("Condition");
        // Starting widths only; the resize modes set just below decide the widths actually shown.
        description.width = 220;
        condition.width = 50;
        grid_->setColumns({description, condition});
        // Both columns in sight: the description takes what the condition
        // leaves of the panel.
        grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        // The condition column is never narrower than its title and its words.
        grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid_->setReadOnly(true);
        grid_->setRowSelect(true);
        grid_->setIndicator(false);
        // The painter captures the grid pointer rather than this, so it reads only from the grid
        // it paints.
        dbcontrols::DataGrid* grid = grid_;
        grid_->gridDelegate()->onDrawCell = [grid](int row, int, QStyleOptionViewItem& option) {
            // Reads column 1 of the painted row whatever the cell's column, so both cells of a row
            // share the colour of that row's Result.
            const QString result = grid->model()->index(row, 1).data(Qt::DisplayRole).toString();
            const bool selected =
                grid->selectionModel() && grid->selectionModel()->currentIndex().row() == row;
            const QColor colour = PlantOpCellColor(result, selected, grid->hasFocus());
            option.palette.setColor(QPalette::Text, colour);
            // HighlightedText is overridden too, so a highlighted row keeps the result colour
            // instead of the style's highlight text colour.
            option.palette.setColor(QPalette::HighlightedText, colour);
        };
        grid_->installEventFilter(this);
        // After every model reset the selection model is checked again; bindSelection connects
        // only when it is a different object.
        connect(grid_->gridModel(), &QAbstractItemModel::modelReset, this, [this] { bindSelection(); });
        bindSelection();
    }
    buildDetails();
    // Detaches all three controls before the data module is freed, so none of them keeps reading
    // its DS_PlantOp. memo_ and result_ already exist because buildDetails ran above.
    connect(&data::DataModuleEvents::instance(), &data::DataModuleEvents::aboutToFree, this, [this] {
        if (gridObject_)
            grid_->setDataSource(nullptr);
        memo_->setDataSource(nullptr);
        result_->setDataSource(nullptr);
    });
    // Must follow buildDetails, because bind uses memo_ and result_.
    bind();
}

void PlantOpSummary::bindSelection()
{
    // Returning when the model is the one already held prevents a second connection and a double
    // refresh per row change. selection_ empties by itself if the held model is destroyed.
    if (!gridObject_ || !grid_->selectionModel() || grid_->selectionModel() == selection_)
        return;
    selection_ = grid_->selectionModel();
    connect(selection_, &QItemSelectionModel::currentRowChanged, this, [this] {
        // Only navigation in the focused grid refreshes the panel; row moves while the grid is
        // unfocused do not, so the run calls RefreshDetails itself.
        if (gridObject_ && grid_->hasFocus())
            RefreshDetails();
    });
}

PlantOpSummary* PlantOpSummary::of(TFrm_Main* window)
{
    if (!window)
        return nullptr;
    // The constructor parents the summary to the window, so this direct-child lookup finds the
    // first one on every later call.
    if (auto* found = window->findChild<PlantOpSummary*>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new PlantOpSummary(*window);
}

void PlantOpSummary::buildDetails()
{
    QFrame* panel = window_.views()->right()->detailsPanel();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 4, 6, 4);

    top2_ = new QLabel(panel);
    top2_->setObjectName(QStringLiteral("Lbl_PODetailsTop2"));
    QFont topFont = top2_->font();
    topFont.setPointSize(13);
    topFont.setBold(true);
    topFont.setUnderline(true);
    top2_->setFont(topFont);
    top2_->setWordWrap(true);
    setTextColour(top2_, TopColour);
    layout->addWidget(top2_);

    auto* conditionRow = new QHBoxLayout;
    condition_ = new QLabel(QStringLiteral("Condition : "), panel);
    condition_->setObjectName(QStringLiteral("Lbl_Condition"));
    result_ = new dbcontrols::DataLabel(panel);
    result_->setObjectName(QStringLiteral("DBTxt_Result"));
    result_->setDataField(QStringLiteral("Result"));
    conditionRow->addWidget(condition_);
    conditionRow->addWidget(result_, 1);
    layout->addLayout(conditionRow);

    heading_ = new QLabel(panel);
    heading_->setObjectName(QStringLiteral("Lbl_CheckBoxHeading"));
    layout->addWidget(heading_);
    memo_ = new dbcontrols::DataMemo(panel);
    memo_->setObjectName(QStringLiteral("DBMemo_CheckList"));
    memo_->setReadOnlyData(true);
    layout->addWidget(memo_, 1);

    auto* values = new QGridLayout;
    // These names also serve as the field prefixes passed to fillLine, in the same order.
    const char* names[3] = {"Actual", "Normal", "Limit"};
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        Line& line = lines_[i];
        line.caption = new QLabel(name + QStringLiteral(" : "), panel);
        line.caption->setObjectName(QStringLiteral("Lbl_") + name);
        line.value = new QLabel(panel);
        line.value->setObjectName(QStringLiteral("Lbl_%1Value").arg(name));
        line.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line.text = new QLabel(panel);
        line.text->setObjectName(QStringLiteral("Lbl_%1Text").arg(name));
        line.unit = new QLabel(panel);
        line.unit->setObjectName(QStringLiteral("Lbl_%1UnitName").arg(name));
        values->addWidget(line.caption, i, 0);
        values->addWidget(line.value, i, 1);
        // Value and text share the cell at column 1; fillLine hides whichever one the check does
        // not use.
        values->addWidget(line.text, i, 1);
        values->addWidget(line.unit, i, 2);
    }
    values->setColumnStretch(1, 1);
    layout->addLayout(values);
    layout->addStretch();
}

void PlantOpSummary::bind()
{
    // With no data module, the source is null and all three controls are unbound.
    data::TDM_System* dm = data::DM_System;
    db::DataSource* source = dm ? &dm->DS_PlantOp : nullptr;
    if (gridObject_)
        grid_->setDataSource(source);
    memo_->setDataSource(source);
    result_->setDataSource(source);
    bindSelection();
}

bool PlantOpSummary::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the grid shows the details of the row that is already current.
    if (event->type() == QEvent::FocusIn && gridObject_ && watched == gridObject_.data())
        RefreshDetails();
    // The base result is returned, so the grid still receives its focus event.
    return QObject::eventFilter(watched, event);
}

void PlantOpSummary::fillLine(const Line& line, const QString& prefix)
{
    // Dereferenced without a check; the only caller, RefreshDetails, has already returned when
    // DM_System is null.
    data::TDM_System& dm = *data::DM_System;
    db::Table& ops = dm.Tab_PlantOp;
    // Unless BasedOn is 1, the line shows the row's fixed text, and its value and unit stay
    // hidden.
    if (ops.fieldByName(prefix + QStringLiteral("BasedOn")).asInteger() != 1) {
        line.text->setText(ops.fieldByName(prefix + QStringLiteral("Text")).asString());
        line.value->hide();
        line.unit->hide();
        return;
    }
    try {
        // Looks up the variable named by the line's group, name and column fields. The check is
        // identified by the record number and the row's Description.
        const auto value = data::PlantOpVariableValue(
            dm, ops.fieldByName(prefix + QStringLiteral("VarGroup")).asString(),
            ops.fieldByName(prefix + QStringLiteral("VarName")).asString(),
            ops.fieldByName(prefix + QStringLiteral("VarColumn")).asInteger(),
            data::PlantOpCheckName(ops.recNo(), ops.fieldByName(QStringLiteral("Description")).asString()));
        // No value leaves the labels as RefreshDetails cleared them, with the empty text label
        // still in place.
        if (!value)
            return;
        line.unit->setText(value->unit);
        line.value->setText(value->value);
        // Hides the text label because it shares the value's grid cell.
        line.text->hide();
    } catch (const std::exception&) {
        // A check that cannot be read shows its line empty; the run reports it.
    }
}

void PlantOpSummary::RefreshDetails()
{
    data::TDM_System* dm = data::DM_System;
    // With no module, or an inactive or empty table, the panel keeps whatever it showed before.
    if (!dm || !dm->Tab_PlantOp.active() || dm->Tab_PlantOp.isEmpty())
        return;
    db::Table& ops = dm->Tab_PlantOp;
    const bool good = isGood(ops.fieldByName(QStringLiteral("Result")).asString());
    if (good) {
        // An empty field detaches the memo from CheckList, so a good check shows no checklist.
        memo_->setDataField(QString());
        setTextColour(result_, Green);
        heading_->clear();
        memo_->hide();
        condition_->hide();
        result_->hide();
        top2_->hide();
    } else {
        top2_->setText(ops.fieldByName(QStringLiteral("Description")).asString());
        top2_->show();
        memo_->setDataField(QStringLiteral("CheckList"));
        memo_->show();
        setTextColour(result_, Red);
        heading_->setText(QStringLiteral("Please check :"));
        condition_->show();
        result_->show();
    }
    // Clears every label first, so values from the previously shown check never remain; the labels
    // are visible only for a bad check.
    for (const Line& line : lines_) {
        for (QLabel* l : {line.value, line.text, line.unit}) {
            l->clear();
            l->setVisible(!good);
        }
        line.caption->setVisible(!good);
    }
    // The panel is shown for good checks as well; for those it ends up with every child hidden.
    window_.views()->right()->detailsPanel()->show();
    fillLine(lines_[0], QStringLiteral("Actual"));
    fillLine(lines_[1], QStringLiteral("Normal"));
    fillLine(lines_[2], QStringLiteral("Limit"));
    // fillLine also runs for a good check, so everything is hidden again here to keep a good
    // check's panel empty.
    if (good)
        for (const Line& line : lines_)
            for (QLabel* l : {line.caption, line.value, line.text, line.unit})
                l->hide();
}

// --- the run ---

void Action_ViewResultsExecute()
{
    // Without a main window or data module, the action does nothing at all.
    TFrm_Main* window = Frm_Main;
    data::TDM_System* dm = data::DM_System;
    if (!window || !dm)
        return;
    MainActionHooks& hooks = mainActionHooks();
    // Creates the summary on the first run, so that it exists before the steps below use it.
    PlantOpSummary* summary = PlantOpSummary::of(window);

    // 1. Typed values go into the trial row, and leaving the edit runs the
    //    input check (a tool button takes no focus, so the edit may still
    //    hold it).
    LeftPanel* left = window->views()->left();
    // Only while the input panel is visible: pending edits are posted to the trial row, and moving
    // focus to the pages makes the edit run its exit check.
    if (left->isVisible()) {
        if (dm->Tab_TrialData.active())
            dbcontrols::DataLink::updateRecord(dm->Tab_TrialData);
        left->numericPages()->setFocus(Qt::OtherFocusReason);
    }
    // Nothing is calculated, and nothing stored, from input pages that the
    // check refuses: the exit above may have refused them, or the edit was
    // left without an exit (for a dialog) and the run came from another
    // view. The refusal shows on the pages and leaves Results disabled.
    if (!InputPagesAccepted()) {
        // Asked for from another view (the trend): the input pages come back
        // as the Input Form action shows them, with the refusal on them, and
        // the user is told why nothing was calculated.
        if (!left->isVisible() && hooks.viewInputForm) {
            // Switches the window to the input pages, so the refusal marks become visible.
            hooks.viewInputForm();
            // An empty reason list shows the pages without any message.
            const QStringList why = InputPagesRefusal();
            if (!why.isEmpty())
                msg::warning(QStringLiteral("Results cannot be calculated: the input data are not complete "
                                            "or not within their limits.\n\n") +
                             why.join(QLatin1Char('\n')) +
                             QStringLiteral("\n\nInfo... beside a marked value shows its details."));
        }
        // Nothing is calculated or stored, and ResultsComputed and the action flags stay as they
        // were.
        return;
    }
    // 2.-3.
    dm->LoadInputsIntoCalcLib();
    // An exception from this step or any later one leaves the function, so ResultsComputed and the
    // action flags keep their earlier values.
    data::ZETCalcs();
    data::BoilerCalc();
    data::SteamPlantCalc();
    // 4.
    data::EvaluatePlantOpChecks();
    // The report is filled only after the checks have been evaluated.
    data::FillPlantOpReport();
    // 5. In office mode the data module may be a new one.
    if (data::ProgramMode == data::ModeOffice)
        summary->bind();
    // 6.
    if (hooks.saveTrendData)
        hooks.saveTrendData();
    // 7.
    BuildNumericPage(QStringLiteral("Results"));
    // 8.
    if (hooks.buildXYPlotBar)
        hooks.buildXYPlotBar();
    // 9.
    ResultsComputed = true;
    // The flags are applied after ResultsComputed is set, so the actions show the results state.
    ApplyResultsFlags(*window->actions());
    // An explicit refresh is needed, because a row change of the reloaded grid refreshes the panel
    // only while the grid has focus.
    summary->RefreshDetails();
}

void InstallResultsHooks()
{
    // Sets only the viewResults hook.
    mainActionHooks().viewResults = [] { Action_ViewResultsExecute(); };
}

} // namespace zet::results
