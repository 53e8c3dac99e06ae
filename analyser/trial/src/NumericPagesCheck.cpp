// The input check of the numeric pages: data-status buttons, tab pictures,
// group criteria and the Results action.
#include "zet/trial/NumericPages.h"

#include "zet/common/NumberFormat.h"
#include "zet/data/ScreenLayout.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/RightPanel.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/mainwindow/WrappingTabBar.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/TFrm_DataStatus.h"

#include "PageLookups.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace zet::trial {

using namespace zet::mainwindow;

namespace {

// Screen name of the input pages: InputPagesAccepted checks only while the pages show it, the
// layout is read under it, and SetColumnState receives it.
const QString InputGroups = QStringLiteral("InputGroups");

// Sets a flag for the length of a scope.
class FlagScope {
public:
    // Holds a reference, so the flag must outlive the scope; the destructor sets it to false
    // rather than restoring its earlier value.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

// What the checks need from a variable group's row: its column count and, when a criterion
// variable is named, that variable's operator and limit, which switch columns on or off.
struct GroupCheck {
    QString group;
    int columns = 0;
    QString criterionVariable;
    QString criterionOperator;
    double criterionLimit = 0;
};

// An unknown group gives 0 columns and no criterion, so the column loops below run no times for
// it; operator and limit are read only when a criterion variable is named and otherwise stay empty
// and 0.
GroupCheck readGroup(data::TDM_System& dm, const QString& group)
{
    GroupCheck g;
    g.group = group;
    db::Table& groups = dm.Tab_VarGroup;
    if (!groups.findKey({group}))
        return g;
    g.columns = groups.fieldByName(QStringLiteral("NumColumns")).asInteger();
    g.criterionVariable = groups.fieldByName(QStringLiteral("CriterionVariable")).asString();
    if (!g.criterionVariable.isEmpty()) {
        g.criterionOperator = groups.fieldByName(QStringLiteral("CriterionOperator")).asString();
        g.criterionLimit = groups.fieldByName(QStringLiteral("CriterionLimit")).asFloat();
    }
    return g;
}

// Limits of one variable: absolute bounds, or, when relMin or relMax is non-empty, the name of a
// variable whose value in the same column is the bound instead.
struct VariableCheck {
    QString unit;
    double absMin = 0;
    double absMax = 0;
    QString relMin;
    QString relMax;
};

// Positions Tab_VarConfig on the (group, name) row; nullopt means the variable has no
// configuration, which callers take as skipping that line.
std::optional<VariableCheck> readVariable(data::TDM_System& dm, const QString& group, const QString& name)
{
    db::Table& vars = dm.Tab_VarConfig;
    if (!vars.findKey({group, name}))
        return std::nullopt;
    VariableCheck v;
    v.unit = vars.fieldByName(QStringLiteral("Unit")).asString();
    v.absMin = vars.fieldByName(QStringLiteral("AbsLimitMin")).asFloat();
    v.absMax = vars.fieldByName(QStringLiteral("AbsLimitMax")).asFloat();
    v.relMin = vars.fieldByName(QStringLiteral("RelLimitMinVar")).asString();
    v.relMax = vars.fieldByName(QStringLiteral("RelLimitMaxVar")).asString();
    return v;
}

} // namespace

// Entry point for code that has only the main form; it does nothing when the main form has no
// numeric pages.
void ValidateInputPage(bool applyCriteria)
{
    if (NumericPages* pages = NumericPages::of(Frm_Main))
        pages->ValidateInputPage(applyCriteria);
}

// The status goes into "Tag", which updateButtons compares to skip repaints and DataStatusOnClick
// hands to the details dialog; the button is visible only when the status is not StatusOK.
void NumericPages::showStatus(QPushButton* button, int status, const QPixmap& glyph)
{
    button->setProperty("Tag", status);
    button->setIcon(QIcon(glyph));
    button->setVisible(status != StatusOK);
}

void NumericPages::updateButtons(const QString& variable, int status)
{
    // Kept for the buttons of pages made later.
    statusByVariable_.insert(variable, status);
    // Buttons are grouped by variable name; a variable with no button on the built pages only has
    // its status recorded.
    const auto found = infosByVariable_.constFind(variable);
    if (found == infosByVariable_.constEnd())
        return;
    RightPanel* right = window_.views()->right();
    // A status without a glyph gives a null pixmap and so a null icon, which the isNull test below
    // repaints on every pass.
    const QPixmap glyph = right->glyph(status) ? right->glyph(status)->pixmap() : QPixmap();
    for (QPushButton* button : *found) {
        // A button already showing this status with an icon is left alone.
        if (button->property("Tag").toInt() == status && !button->icon().isNull())
            continue;
        showStatus(button, status, glyph);
    }
}

// Returns true without checking when there are no numeric pages or they show another screen;
// otherwise it runs a check that does not apply the criteria.
bool InputPagesAccepted()
{
    NumericPages* pages = NumericPages::of(Frm_Main);
    if (!pages || pages->screen() != InputGroups)
        return true;
    return pages->ValidateInputPage(false);
}

// One text per failing tab from the last check, as "<page> : Data Missing" or "<page> : Range
// Error"; empty without pages.
QStringList InputPagesRefusal()
{
    NumericPages* pages = NumericPages::of(Frm_Main);
    return pages ? pages->refusal() : QStringList();
}

// Checks the trial row in two passes over the tabs. The first switches columns: inactive ones off,
// and with applyCriteria by the group criterion. The second computes each variable's and each
// tab's status over the resulting column states and updates the buttons, tab pictures, refusal_
// and the Results action, then stores the trial power. Returns true when the overall status is
// StatusOK. Re-entry while validating or building, a missing data module, or an inactive or empty
// trial table return true and change nothing.
bool NumericPages::ValidateInputPage(bool applyCriteria)
{
    data::TDM_System* dmp = data::DM_System;
    if (!dmp || validating_ || building_)
        return true;
    data::TDM_System& dm = *dmp;
    db::Table& trial = dm.Tab_TrialData;
    if (!trial.active() || trial.isEmpty())
        return true;
    // Stays set for the whole check, so the callbacks that SetColumnState triggers return at once
    // through the validating_ test above.
    const FlagScope scope(validating_);
    // The trial row's fields and the units, looked up once for the pass.
    const FieldIndex fields(trial);
    // A column's flag field is the group name followed by the column number; for example, group
    // "G" column 2 reads field "G2".
    const auto isActive = [&fields](const QString& group, int column) {
        // A group of calculated variables only has no flag: always active.
        const db::Field* flag = fields.find(group + QString::number(column));
        return flag == nullptr || flag->asBoolean();
    };
    // A value field is the variable name plus the column number; a name missing from the index is
    // passed on to Table::fieldByName.
    const auto valueField = [&fields, &trial](const QString& name) -> db::Field& {
        db::Field* f = fields.find(name);
        return f ? *f : trial.fieldByName(name); // which throws
    };
    // Caches unit rows for this pass only, since the many ToDisplayUnit calls below look up the
    // same few units.
    OnePassUnits units(data::currentUnitTable());

    const std::vector<data::LayoutPage> layout = data::ReadScreenLayout(dm.Tab_ScreenSystem, InputGroups);
    struct TabCheck {
        const data::LayoutPage* page = nullptr;
        GroupCheck group;
    };
    std::vector<TabCheck> tabs;
    // There is one entry per page of the control, in page order, so index i matches pageName(i)
    // and setPageImage(i); a page with no layout page keeps a null page and counts as OK.
    for (int i = 0; i < pageCount(); ++i) {
        TabCheck tab;
        const int found = data::FindLayoutPage(layout, pageName(i));
        if (found >= 0) {
            tab.page = &layout[std::size_t(found)];
            tab.group = readGroup(dm, tab.page->varGroup);
        }
        tabs.push_back(std::move(tab));
    }

    // Column switches first: inactive columns, then (with applyCriteria)
    // the criteria. A switch runs the box's click handling, which does not
    // start another check while this one runs.
    for (const TabCheck& tab : tabs) {
        if (!tab.page)
            continue;
        const GroupCheck& g = tab.group;
        for (const data::LayoutLine& line : tab.page->lines) {
            // This runs once per layout line, so inactive columns are switched off again for every
            // line; only the criterion variable's line reaches the criterion test.
            for (int n = 1; n <= g.columns; ++n) {
                if (!isActive(g.group, n)) {
                    SetColumnState(g.group, n, InputGroups, false);
                    continue;
                }
                if (!applyCriteria || line.variable != g.criterionVariable)
                    continue;
                const std::optional<VariableCheck> v = readVariable(dm, g.group, line.variable);
                if (!v)
                    continue;
                // With a data set loaded, every active column is switched on instead of being
                // judged by its criterion value.
                if (DataSetLoaded) {
                    SetColumnState(g.group, n, InputGroups, true);
                } else if (valueField(line.variable + QString::number(n)).isNull()) {
                    // A value never measured or entered decides nothing: the
                    // column stays as it is, its empty values shown missing.
                    continue;
                } else {
                    // The column stays on unless its calibrated value fails the criterion;
                    // CriterionNotMet is also given the variable's unit.
                    const double value = dm.CalibratedTrialValue(g.group, line.variable, n);
                    SetColumnState(g.group, n, InputGroups,
                                   !CriterionNotMet(g.criterionOperator, v->unit, value, g.criterionLimit));
                }
            }
        }
    }

    // Then the statuses, over the final column states.
    int overall = StatusOK;
    // Rebuilt on each pass, so it lists only the tabs failing now.
    refusal_.clear();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const TabCheck& tab = tabs[i];
        int tabStatus = StatusOK;
        if (tab.page) {
            const GroupCheck& g = tab.group;
            for (const data::LayoutLine& line : tab.page->lines) {
                const std::optional<VariableCheck> v = readVariable(dm, g.group, line.variable);
                if (!v)
                    continue; // no status of its own; its button stays as it is
                bool missing = false;
                bool range = false;
                for (int n = 1; n <= g.columns; ++n) {
                    // Inactive columns count neither as missing nor as out of range.
                    if (!isActive(g.group, n))
                        continue;
                    const double value = dm.CalibratedTrialValue(g.group, line.variable, n);
                    const bool empty = valueField(line.variable + QString::number(n)).isNull();
                    // Each bound is the absolute limit or, when a relative variable is named, that
                    // variable's calibrated value in the same column; both bounds and the value
                    // are converted to the display unit before they are compared.
                    const double lower = data::ToDisplayUnit(
                        units, v->unit,
                        v->relMin.isEmpty() ? v->absMin : dm.CalibratedTrialValue(g.group, v->relMin, n));
                    const double upper = data::ToDisplayUnit(
                        units, v->unit,
                        v->relMax.isEmpty() ? v->absMax : dm.CalibratedTrialValue(g.group, v->relMax, n));
                    const double shown = data::ToDisplayUnit(units, v->unit, value);
                    // Missing outranks a range error within a tab: a column out of range followed
                    // by an empty column leaves StatusMissing, and a later range error does not
                    // replace it.
                    if (empty) {
                        missing = true;
                        tabStatus = StatusMissing;
                    } else if (shown < lower || shown > upper) {
                        range = true;
                        if (tabStatus != StatusMissing)
                            tabStatus = StatusRange;
                    }
                }
                // A variable's buttons show its worst column: missing, then range, then OK.
                updateButtons(line.variable, missing ? StatusMissing : range ? StatusRange : StatusOK);
            }
        }
        // Tab pictures change only while the input screen is shown; statuses and refusal_ are
        // computed regardless.
        if (screen_ == InputGroups)
            setPageImage(int(i), tabStatus);
        if (tabStatus != StatusOK)
            refusal_ << pageName(int(i)) +
                            (tabStatus == StatusMissing ? QStringLiteral(" : Data Missing")
                                                        : QStringLiteral(" : Range Error"));
        overall |= tabStatus;
    }
    // The Results action is enabled only when the overall status is StatusOK.
    SetResultsAvailable(*window_.actions(), overall == StatusOK);

    // Runs after every full check, whatever its result.
    StoreTrialPower(dm);
    return overall == StatusOK;
}

// The button's "Hint" (the variable name) and "Tag" (its status) reach the dialog through globals
// that its constructor reads. The modal dialog is owned by the unique_ptr and deleted when this
// method returns.
void NumericPages::DataStatusOnClick(QPushButton* button)
{
    DataStatusVariable = button->property("Hint").toString();
    DataStatusState = button->property("Tag").toInt();
    QPointer<TFrm_DataStatus> dialog = new TFrm_DataStatus(&window_);
    const std::unique_ptr<TFrm_DataStatus> owner(dialog.data());
    // The dialog shows the button's own icon at 16×16.
    dialog->Image_Error->setPixmap(button->icon().pixmap(16, 16));
    dialog->exec();
}

} // namespace zet::trial
