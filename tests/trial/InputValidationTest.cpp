/*
 * Checks ValidateInputPage on a small input layout with two tabs: Pumps, with two columns of load,
 * flow and head, and Trio, with three columns of T. Each case stores a trial made from the Base
 * row plus its own overrides, builds InputGroups, validates it, and then reads the data-status
 * button tags, the tab images, the Results action and the stored column flags. As the case names
 * show, a status of 2 means missing, 1 means out of range and 0 means fine. Criteria, which can
 * switch a column off and zero its values, apply only when asked for and not when a data set is
 * loaded.
 */
#include "PagesFixture.h"

#include "zet/data/TDM_System.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/NumericPages.h"
#include "zet/ui/Action.h"

#include <QPushButton>

#include <optional>

using namespace zet;
using namespace zet::test;
using trial::NumericPages;

namespace {

// One table row: the overrides, the expected status of the TFlow and THead buttons, the images of
// both tabs, and whether Pumps column 1 is still active afterwards.
struct ValidationCase {
    const char* name;
    std::map<QString, QVariant> values; // over the base row; an invalid QVariant empties the field
    bool applyCriteria = false;
    bool loaded = false;
    int flowStatus = 0;
    int headStatus = 0;
    int pumpsImage = 0;
    int trioImage = 0;
    bool column1Active = true;
};

class InputValidationTest : public PagesFixture {
protected:
    InputValidationTest()
    {
        // Each row gives tab, group, description and variable; the stored fields are the variable
        // followed by the column number, e.g. TFlow1 and TFlow2.
        setLayout("InputGroups", {{"Pumps", "Pumps", "Load", "TLoad"},
                                  {"Pumps", "Pumps", "Flow", "TFlow"},
                                  {"Pumps", "Pumps", "Head", "THead"},
                                  {"Trio", "Trio", "T", "T3"}});
    }
    NumericPages& pages() { return *NumericPages::of(window.get()); }

    // Status of the first data-status button of a variable; -1 when hidden
    // but its tag says otherwise.
    int buttonStatus(const QString& variable)
    {
        for (QPushButton* b : pages().infoButtons())
            if (b->property("Hint").toString() == variable) {
                const int tag = b->property("Tag").toInt();
                // Visibility must agree with the tag: the button is shown exactly when the status
                // is nonzero.
                EXPECT_EQ(b->isVisibleTo(b->parentWidget()), tag != 0) << variable.toStdString();
                return tag;
            }
        return -99;
    }
    bool resultsEnabled() { return window->actions()->at("Action_ViewResults").enabled(); }
};

// Every value here is in range, with both Pumps columns active.
const std::map<QString, QVariant> Base = {
    {"TLoad1", 100.0}, {"TLoad2", 100.0}, {"TFlow1", 50.0}, {"TFlow2", 20.0}, // TFlow2 calibrated 41
    {"THead1", 500.0}, {"THead2", 500.0}, {"T31", 5.0},     {"T32", 5.0},     {"T33", 5.0}};

TEST_F(InputValidationTest, StatusesOfAGroupOfTwoColumns)
{
    const QVariant empty;
    const std::vector<ValidationCase> cases = {
        {"all fine", {}, false, false, 0, 0, 0, 0, true},
        {"empty is missing", {{"TFlow1", empty}}, false, false, 2, 0, 2, 0, true},
        {"stored 0 in range", {{"TFlow1", 0.0}}, false, false, 0, 0, 0, 0, true},
        {"equal to the upper limit", {{"TFlow1", 100.0}}, false, false, 0, 0, 0, 0, true},
        {"equal to the lower limit", {{"TFlow1", -10.0}}, false, false, 0, 0, 0, 0, true},
        {"just above", {{"TFlow1", 100.0001}}, false, false, 1, 0, 1, 0, true},
        {"missing and range in one row",
         {{"TFlow1", empty}, {"TFlow2", 60.0}},
         false,
         false,
         2,
         0,
         2,
         0,
         true},
        {"inactive column with an empty field",
         {{"Pumps1", false}, {"TFlow1", empty}, {"THead1", empty}},
         false,
         false,
         0,
         0,
         0,
         0,
         false},
        {"relative limit from the calibrated value", {{"THead2", 40.0}}, false, false, 0, 1, 1, 0, true},
        {"relative limit reached", {{"THead2", 41.0}}, false, false, 0, 0, 0, 0, true},
        {"another tab fails", {{"T32", empty}}, false, false, 0, 0, 0, 2, true},
        {"criterion at exactly the limit switches off", {{"TLoad1", 50.0}}, true, false, 0, 0, 0, 0, false},
        {"criterion just above the limit keeps on", {{"TLoad1", 50.0001}}, true, false, 0, 0, 0, 0, true},
        {"criterion is not applied without the flag", {{"TLoad1", 50.0}}, false, false, 0, 0, 0, 0, true},
        {"a loaded data set keeps its flags", {{"TLoad1", 50.0}}, true, true, 0, 0, 0, 0, true},
        {"a criterion switch-off clears the missing value",
         {{"TLoad1", 10.0}, {"TFlow1", empty}},
         true,
         false,
         0,
         0,
         0,
         0,
         false},
    };
    // Each case adds its trial one minute later, so every trial gets a distinct key.
    int minutes = 0;
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<QString, QVariant> values = Base;
        for (const auto& [field, value] : c.values)
            values[field] = value;
        const QDateTime key = addTrial(QString::fromLatin1(c.name), values, ++minutes);
        // An invalid QVariant marks a field to be emptied: the row is stored first, then that
        // field is cleared and posted.
        for (const auto& [field, value] : values)
            if (!value.isValid()) {
                trial().edit();
                trial().fieldByName(field).clear();
                trial().post();
            }
        // DataSetLoaded is process-wide, so it is set for each case before building.
        trial::DataSetLoaded = c.loaded;
        trial::BuildNumericPage("InputGroups");
        trial::ValidateInputPage(c.applyCriteria);

        EXPECT_EQ(buttonStatus("TFlow"), c.flowStatus);
        EXPECT_EQ(buttonStatus("THead"), c.headStatus);
        EXPECT_EQ(pages().pageImage(0), c.pumpsImage);
        EXPECT_EQ(pages().pageImage(1), c.trioImage);
        // Results is enabled only when neither tab shows an error.
        EXPECT_EQ(resultsEnabled(), c.pumpsImage == 0 && c.trioImage == 0);
        EXPECT_EQ(storedTrialValue(key, "Pumps1").toBool(), c.column1Active);
        EXPECT_TRUE(storedTrialValue(key, "Pumps2").toBool());
        for (trial::PageValueEdit* e : pages().edits()) {
            if (e->group == "Pumps" && e->column == 1) {
                EXPECT_EQ(e->isEnabled(), c.column1Active);
            }
        }
        // Only a switch-off by the criterion, not a case that sets Pumps1 false itself, must have
        // zeroed the column's values.
        if (c.applyCriteria && !c.column1Active && c.values.count("Pumps1") == 0) {
            // Switched off by the criterion: the column's values are 0.
            EXPECT_EQ(storedTrialValue(key, "TFlow1").toDouble(), 0.0);
            EXPECT_EQ(storedTrialValue(key, "TLoad1").toDouble(), 0.0);
        }
    }
    EXPECT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
}

TEST_F(InputValidationTest, CriterionAndTrialPower)
{
    struct Case {
        const char* op;
        double value;
        bool notMet;
    };
    // Each case compares value against limit 50: ">" with 50 is not met while 50.0001 is, "=" with
    // 50 is met while 50.1 is not, and an empty operator is never unmet.
    for (const Case& c :
         {Case{">", 50, true}, Case{">", 50.0001, false}, Case{"<", 50, true}, Case{"<", 49.9, false},
          Case{"=", 50, false}, Case{"=", 50.1, true}, Case{"<>", 50, true}, Case{"<>", 51, false},
          Case{"", 0, false}, Case{">=", 0, false}})
        EXPECT_EQ(trial::CriterionNotMet(c.op, "kW", c.value, 50), c.notMet) << c.op << " " << c.value;
    // The unit's display conversion comes first: 0.5 as a fraction is 50 %.
    EXPECT_TRUE(trial::CriterionNotMet(">", "Percent", 0.5, 50));

    // ShaftPower1 of 12345.6 becomes a TrialPower of 12346; halves round away from zero, so 2.5
    // gives 3 and -2.5 gives -3.
    const QDateTime key = addTrial("Power", {{"ShaftPower1", 12345.6}});
    trial::BuildNumericPage("InputGroups");
    trial::ValidateInputPage(false);
    EXPECT_EQ(storedTrialValue(key, "TrialPower").toDouble(), 12346.0);
    EXPECT_EQ(trial::RoundedTrialPower(2.5), 3.0);
    EXPECT_EQ(trial::RoundedTrialPower(-2.5), -3.0);
}

TEST_F(InputValidationTest, NothingHappensOnAnEmptyTrialTable)
{
    // With no trial row, validation changes nothing and Results stays disabled.
    trial::BuildNumericPage("InputGroups");
    trial::ValidateInputPage(true);
    EXPECT_TRUE(trial().isEmpty());
    EXPECT_FALSE(resultsEnabled());
}

} // namespace
