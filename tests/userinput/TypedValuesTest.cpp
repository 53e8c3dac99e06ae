#include "DataSetSteps.h"
#include "ProgramDriver.h"

#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/mainwindow/WrappingTabBar.h"
#include "zet/reports/TFrm_ReportSelect.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_NewMeasurement.h"
#include "zet/ui/Action.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace zet::test {
namespace {

using namespace zet::mainwindow;
using namespace zet::reports;
using namespace zet::trial;

const QString TrialTable = QStringLiteral("ZETDataTab_Trial.db");

// Row 1, column 1 of the first input page: clicked, 55.5, Tab; then 500
// in the edit that Tab reached, and the cursor left there.
std::vector<Typed> typeTwoValues()
{
    PageValueEdit* first = firstTypableEdit();
    EXPECT_NE(first, nullptr);
    if (!first)
        return {};
    clickAt(first);
    EXPECT_EQ(QApplication::focusWidget(), first);
    typeKeys(QStringLiteral("55.5"));
    pressKey(Qt::Key_Tab);
    auto* second = qobject_cast<PageValueEdit*>(QApplication::focusWidget());
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    if (!second)
        return {};
    typeKeys(QStringLiteral("500"));
    EXPECT_EQ(second->text(), QStringLiteral("500"));
    return {typedInto(first, 55.5), typedInto(second, 500)};
}

const std::map<QString, QVariant>* rowOf(const std::vector<std::map<QString, QVariant>>& rows,
                                         const QString& description)
{
    for (const auto& row : rows)
        if (row.at(QStringLiteral("TrialDescription")).toString() == description)
            return &row;
    return nullptr;
}

enum class WayOut { ExitByMouse, CloseRequest };

struct ExitCase {
    const char* name;
    WayOut way;
    bool shaftPowerFound;
};

void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

class TypedValuesOnExit : public ::testing::TestWithParam<ExitCase> {};

// However the window is left, every value typed into the input pages of a
// new manual data set is in the trial table on disk afterwards, the one
// still in its editor included. With the options' shaft-power variable
// unknown no value is stored while typing, so all of them depend on it.
TEST_P(TypedValuesOnExit, AreStoredOnDisk)
{
    const ExitCase& c = GetParam();
    DemoProgram program;
    if (!c.shaftPowerFound)
        program.setOption(QStringLiteral("ShaftPowerVariable"), QStringLiteral("No Such Variable"));
    const QString description = QStringLiteral("Typed then left");
    std::vector<Typed> typed;
    const int code = program.run([&] {
        startManualDataSet(description);
        if (::testing::Test::HasFatalFailure())
            return;
        typed = typeTwoValues();
        switch (c.way) {
        case WayOut::ExitByMouse:
            EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
            break;
        case WayOut::CloseRequest:
            // What the window system sends for the close box and for Alt+F4.
            Frm_Main->windowHandle()->close();
            break;
        }
        EXPECT_TRUE(waitUntil([] { return !Frm_Main || !Frm_Main->isVisible(); }, 5000));
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(typed.size(), 2u);

    const auto rows = program.rows(TrialTable);
    const auto* row = rowOf(rows, description);
    ASSERT_NE(row, nullptr);
    for (const Typed& t : typed) {
        const QVariant stored = row->at(t.field);
        ASSERT_TRUE(stored.isValid()) << t.field << " is empty on disk";
        EXPECT_NEAR(stored.toDouble(), t.internal, 1e-9 * std::max(1.0, std::abs(t.internal))) << t.field;
    }
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, TypedValuesOnExit,
    ::testing::Values(ExitCase{"File_Exit_by_mouse", WayOut::ExitByMouse, true},
                      ExitCase{"File_Exit_by_mouse_shaft_power_unknown", WayOut::ExitByMouse, false},
                      ExitCase{"close_box_or_Alt_F4", WayOut::CloseRequest, true},
                      ExitCase{"close_box_or_Alt_F4_shaft_power_unknown", WayOut::CloseRequest, false}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// A new manual data set is a data set like a loaded one: its input form can
// be printed, from the report selection too.
TEST(NewDataSet, OffersItsInputFormForPrinting)
{
    DemoProgram program;
    bool inputOffered = false;
    bool printInputEnabled = false;
    const int code = program.run([&] {
        EXPECT_FALSE(Frm_Main->actions()->at(QStringLiteral("Action_PrintInputData")).enabled());
        startManualDataSet(QStringLiteral("Manual for print"));
        if (::testing::Test::HasFatalFailure())
            return;
        printInputEnabled = Frm_Main->actions()->at(QStringLiteral("Action_PrintInputData")).enabled();
        whenModal(
            [&](QWidget* modal) {
                auto* select = qobject_cast<TFrm_ReportSelect*>(modal);
                ASSERT_NE(select, nullptr) << modal->metaObject()->className();
                inputOffered = select->Chk_InputData->isEnabled();
                pressKey(Qt::Key_Escape);
            },
            "Print Reports");
        EXPECT_TRUE(clickMainMenu("Mnu_File", "Print &Reports ..."));
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(printInputEnabled);
    EXPECT_TRUE(inputOffered);
}

// A text that is no number, then the close box: the refusal is told, and
// the window stays open with the text in its edit to be mended (or
// dropped with Esc); nothing is closed under the user's hands.
TEST(TypedValues, RefusedTextKeepsTheWindowOpen)
{
    DemoProgram program;
    const QString description = QStringLiteral("Typed nonsense");
    bool openAfterClose = false;
    QString keptText;
    bool keptFocus = false;
    QString stored;
    const int code = program.run([&] {
        startManualDataSet(description);
        if (::testing::Test::HasFatalFailure())
            return;
        PageValueEdit* edit = firstTypableEdit();
        ASSERT_NE(edit, nullptr);
        clickAt(edit);
        stored = edit->text();
        typeKeys(QStringLiteral("abc"));
        // What the window system sends for the close box and for Alt+F4.
        Frm_Main->windowHandle()->close();
        openAfterClose = Frm_Main && Frm_Main->isVisible();
        if (!openAfterClose)
            return;
        keptText = edit->text();
        keptFocus = QApplication::focusWidget() == edit;
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(edit->text(), stored);
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(openAfterClose);
    EXPECT_EQ(keptText, QStringLiteral("abc"));
    EXPECT_TRUE(keptFocus);
    EXPECT_EQ(
        program.messages(),
        QStringList{QStringLiteral("The value abc you entered is not a valid number.\nPlease try again.")});
    EXPECT_NE(rowOf(program.rows(TrialTable), description), nullptr);
}

} // namespace
} // namespace zet::test
