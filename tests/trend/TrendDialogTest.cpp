/*
 * Tests the trend graph setup dialog and the trend configuration dialog against a fixture trend
 * table of three rows spread over three calendar months. Each setup test opens the dialog with a
 * plot callback that draws into the fixture's QCustomPlot and drives it by mouse and keys. It then
 * checks the widgets, the settings read back through storedSetting, the TrendPeriod and slot
 * globals, and the chart's per-slot axis rects and graphs. ScopedMessageRecorder catches the
 * program's messages, so a test can require none or exactly one.
 */
#include "TrendFixture.h"

#include "zet/common/Messages.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/trend/TFrm_TrendConfig.h"
#include "zet/trend/TFrm_TrendGraphSetup.h"
#include "zet/trend/TrendChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qcustomplot.h>

using namespace zet;
using namespace zet::trend;

namespace {

// Clicks the middle of the item's rectangle in the viewport, with modifiers for Ctrl or Shift
// selection. When text does not match exactly one item, a fatal failure is recorded and nothing is
// clicked.
void clickItem(QListWidget* list, const QString& text, Qt::KeyboardModifiers modifiers = {})
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    const QRect rect = list->visualItemRect(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// Item texts from top to bottom, for comparing a list's whole contents.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A click on a check or radio button's indicator.
void clickButton(QWidget* button)
{
    // Eight pixels in from the left, halfway down, where the indicator is drawn. The click goes
    // through the button's own mouse handling, so its toggle signals fire.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

} // namespace

class TrendDialog : public TrendFixture {
protected:
    TrendDialog()
    {
        // The first and last rows give the expected From and To labels and the period bounds. The
        // last row is at 16:45, so the period end is checked to the minute.
        addTrendRow(at(2023, 12, 20, 8), {{"ShaftPower", 20000}, {"SpecificFuel", 270}, {"ShipSpeed", 19}});
        addTrendRow(at(2024, 1, 10, 9), {{"ShaftPower", 21000}, {"SpecificFuel", 268}, {"ShipSpeed", 19.5}});
        addTrendRow(at(2024, 2, 5, 16, 45),
                    {{"ShaftPower", 22000}, {"SpecificFuel", 266}, {"ShipSpeed", 20}});
    }

    // The dialog as the trend action opens it, drawing into `chart`.
    std::unique_ptr<TFrm_TrendGraphSetup> open()
    {
        // The dialog calls this to plot. It builds a window that draws into the fixture's chart,
        // so each test reads the result from chart.
        auto dialog = std::make_unique<TFrm_TrendGraphSetup>([this] {
            TrendWindow window;
            window.chart = &chart;
            DrawTrend(window);
        });
        dialog->show();
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    QCustomPlot chart;
};

TEST_F(TrendDialog, AddAndPlotWriteTheSettingsAndDrawOneAxisPerSlot)
{
    ScopedMessageRecorder messages;
    auto dialog = open();
    // The dialog opens on its second page; the dates page is index 0.
    EXPECT_EQ(dialog->PageControl->currentIndex(), 1);
    EXPECT_EQ(dialog->Lbl_FromDate->text(), "20.Dec.2023");
    EXPECT_EQ(dialog->Lbl_ToDate->text(), "05.Feb.2024");
    EXPECT_TRUE(dialog->Opt_Recent->isChecked());
    EXPECT_TRUE(dialog->Cmd_Plot->isEnabled());
    // Two variables are already selected when the dialog opens, and a selected one is not offered
    // among the available ones.
    EXPECT_EQ(texts(dialog->Lst_SelectedVars), QStringList({"Shaft power", "Specific fuel consumption"}));
    EXPECT_FALSE(texts(dialog->Lst_AvailableVars).contains("Shaft power"));

    clickItem(dialog->Lst_AvailableVars, "Ship speed");
    QTest::mouseClick(dialog->Cmd_Add, Qt::LeftButton);
    EXPECT_EQ(texts(dialog->Lst_SelectedVars).last(), "Ship speed");
    EXPECT_FALSE(texts(dialog->Lst_AvailableVars).contains("Ship speed"));
    // Slots count from 0, so the added third variable is slot 2. Its maximum is stored at once,
    // before any Plot.
    EXPECT_EQ(storedSetting(TrendSlotMaxField(2)), "29");

    // "&All" switches the months off.
    dialog->PageControl->setCurrentIndex(0);
    clickButton(dialog->Opt_All);
    EXPECT_TRUE(dialog->Opt_All->isChecked());
    // Dates enables the pickers, and All disables them again.
    clickButton(dialog->Opt_Dates);
    EXPECT_TRUE(dialog->DateTimePicker_From->isEnabled());
    clickButton(dialog->Opt_All);
    EXPECT_FALSE(dialog->DateTimePicker_From->isEnabled());

    QTest::mouseClick(dialog->Cmd_Plot, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(messages->empty()) << (messages->texts().join('\n')).toStdString();
    EXPECT_EQ(storedSetting(TrendSlotField(2)), "Ship speed");
    // The unused fourth slot is stored empty.
    EXPECT_EQ(storedSetting(TrendSlotField(3)), "");
    EXPECT_EQ(storedSetting("TimeAll"), "True");
    // With All, the period spans exactly the first row to the last: 08:00 on 20 Dec 2023 to 16:45
    // on 5 Feb 2024.
    EXPECT_DOUBLE_EQ(TrendPeriodStart, day(2023, 12, 20, 8));
    EXPECT_DOUBLE_EQ(TrendPeriodEnd, day(2024, 2, 5, 16, 45));
    EXPECT_TRUE(TrendSmoothing);

    // Graph 0 holds the three rows. Graph 1 holds the means, and three rows in three calendar
    // months give three means.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(TrendSlotRect(chart, i), nullptr) << i;
        ASSERT_NE(TrendSlotGraph(chart, i, 0), nullptr) << i;
        EXPECT_EQ(TrendSlotGraph(chart, i, 0)->dataCount(), 3) << i;
        EXPECT_EQ(TrendSlotGraph(chart, i, 1)->dataCount(), 3) << i; // one mean per month
    }
    EXPECT_EQ(TrendSlotRect(chart, 3), nullptr);
    // Stacked in order, each below the previous.
    chart.resize(800, 600);
    chart.replot();
    EXPECT_LT(TrendSlotRect(chart, 0)->bottom(), TrendSlotRect(chart, 1)->top());
    EXPECT_LT(TrendSlotRect(chart, 1)->bottom(), TrendSlotRect(chart, 2)->top());
}

// A period that ends before it starts would draw an empty chart: it is said,
// and the dialog stays open for another date.
TEST_F(TrendDialog, AToDateBeforeTheFromDateIsSaidAndNothingIsPlotted)
{
    ScopedMessageRecorder messages;
    // Read before the dialog opens, to show later that the refused Plot stored nothing.
    const QString periodBefore = storedSetting("DateTimePeriod");
    auto dialog = open();
    // Made active first, because the input below goes through the window handle as real input
    // does, and keys go to the focus window.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // Pointer and keys as the window system delivers them, to the dialog.
    const auto clickAt = [&](QWidget* w, QPoint p) {
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, w->mapTo(dialog.get(), p));
    };
    QTabBar* tabs = dialog->PageControl->tabBar();
    // The tab is clicked rather than set by index, so the page change comes from input.
    clickAt(tabs, tabs->tabRect(0).center());
    ASSERT_EQ(dialog->PageControl->currentIndex(), 0);
    clickAt(dialog->Opt_Dates, QPoint(8, dialog->Opt_Dates->height() / 2));
    ASSERT_TRUE(dialog->DateTimePicker_To->isEnabled());
    // The year, last in the short date format, one down.
    QDateEdit* to = dialog->DateTimePicker_To;
    // 30 px in from the right lands on the year section, left of the spin arrows. Down then lowers
    // the year: 5 Feb 2024 becomes 5 Feb 2023, before the From date.
    clickAt(to, QPoint(to->width() - 30, to->height() / 2));
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Down);
    ASSERT_EQ(to->date(), QDate(2023, 2, 5));
    ASSERT_GT(dialog->DateTimePicker_From->date(), to->date());

    clickAt(dialog->Cmd_Plot, dialog->Cmd_Plot->rect().center());
    // Exactly one message; the texts are joined with | for a readable failure.
    ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
    EXPECT_TRUE(messages->texts()[0].startsWith("The From date lies after the To date."))
        << messages->texts()[0].toStdString();
    EXPECT_TRUE(dialog->isVisible());
    // No axis rect for slot 0 means the plot callback never drew.
    EXPECT_EQ(TrendSlotRect(chart, 0), nullptr);
    EXPECT_EQ(storedSetting("DateTimePeriod"), periodBefore);
}

TEST_F(TrendDialog, RecentMonthsStartAtTheFirstRowWhenThatIsLater)
{
    ScopedMessageRecorder messages;
    auto dialog = open();
    // Six months back from 5 Feb 2024 lies before the first row, so the start is held at that
    // row's time.
    dialog->Edit_Months->setValue(6);
    QTest::mouseClick(dialog->Cmd_Plot, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(TrendPeriodStart, day(2023, 12, 20, 8));
    EXPECT_EQ(storedSetting("TimeRecentMonths"), "6");

    // A fresh dialog. One month back from the last row lies after the first row, so the start is
    // the last row's time less TrendDaysPerMonth.
    dialog = open();
    dialog->Edit_Months->setValue(1);
    QTest::mouseClick(dialog->Cmd_Plot, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(TrendPeriodStart, day(2024, 2, 5, 16, 45) - TrendDaysPerMonth);
}

TEST_F(TrendDialog, AClosedTrendTableCountsAsEmpty)
{
    // The table is closed, not emptied, and the dialog must still treat it as having no rows.
    trend().close();
    ScopedMessageRecorder messages;
    auto dialog = open();
    EXPECT_EQ(dialog->Lbl_FromDate->text(), "<No Data Available>");
    EXPECT_EQ(dialog->Lbl_ToDate->text(), "<No Data Available>");
    EXPECT_FALSE(dialog->Cmd_Plot->isEnabled());
    EXPECT_TRUE(messages->empty()) << (messages->texts().join('\n')).toStdString();
}

TEST_F(TrendDialog, ScalePanelFollowsTheSelectedSlotAndCancelledColourChangesNothing)
{
    auto dialog = open();
    // With no selected slot, the scale panel and the colour button are off.
    EXPECT_FALSE(dialog->Panel_Scale->isEnabled());
    EXPECT_FALSE(dialog->Cmd_Color->isEnabled());
    clickItem(dialog->Lst_SelectedVars, "Specific fuel consumption");
    EXPECT_TRUE(dialog->Panel_Scale->isEnabled());
    EXPECT_TRUE(dialog->Cmd_Color->isEnabled());
    EXPECT_EQ(dialog->Lbl_Unit->text(), "g/kWh");
    EXPECT_EQ(dialog->Lbl_Min->text(), "240");
    EXPECT_EQ(dialog->Lbl_Max->text(), "320");

    // Dragging the maximum down to the minimum stops one step above it.
    dialog->TrackBar_Max->setFocus();
    dialog->TrackBar_Max->setValue(dialog->TrackBar_Min->value());
    // The expected label is the minimum, 240, plus the bar's page step, whatever that step is set
    // to.
    EXPECT_EQ(dialog->Lbl_Max->text(), QString::number(240 + (dialog->TrackBar_Max->pageStep())));
    dialog->Lst_SelectedVars->setFocus(); // leaving the bar stores it
    // The stored maximum for slot 1 matches the label, so the label and the setting agree.
    EXPECT_EQ(storedSetting(TrendSlotMaxField(1)), dialog->Lbl_Max->text());

    // The colour dialog blocks inside the click, so its answer is queued beforehand. The zero-time
    // timer fires from the dialog's own event loop once the dialog is up.
    QTimer::singleShot(0, [] {
        if (auto* colors = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
            colors->reject();
    });
    QTest::mouseClick(dialog->Cmd_Color, Qt::LeftButton);
    // Cancel keeps slot 1 blue, both in memory and as the stored name.
    EXPECT_EQ(TrendColors[1], clBlue);
    EXPECT_EQ(storedSetting(TrendSlotColorField(1)), "clBlue");

    QTimer::singleShot(0, [] {
        if (auto* colors = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            colors->setCurrentColor(QColor(0x12, 0x34, 0x56));
            colors->accept();
        }
    });
    QTest::mouseClick(dialog->Cmd_Color, Qt::LeftButton);
    // Red 0x12, green 0x34, blue 0x56 becomes 0x563412: the TColor value has blue in the high byte
    // and red in the low byte, and the setting writes it as eight hex digits after $.
    EXPECT_EQ(TrendColors[1], TColor(0x563412));
    EXPECT_EQ(storedSetting(TrendSlotColorField(1)), "$00563412");

    // Remove without a selected item leaves the slots; the panel goes off.
    dialog->Lst_SelectedVars->clearSelection();
    QTest::mouseClick(dialog->Cmd_Remove, Qt::LeftButton);
    // Both variables stay selected.
    EXPECT_EQ(texts(dialog->Lst_SelectedVars).size(), 2);
    EXPECT_FALSE(dialog->Panel_Scale->isEnabled());
    EXPECT_FALSE(dialog->Cmd_Color->isEnabled());
}

TEST_F(TrendDialog, TrendConfigurationOkOnlyAfterAKeyPress)
{
    // A separate dialog, not opened through the fixture's open().
    trend::TFrm_TrendConfig dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Trend Configuration");
    EXPECT_FALSE(dialog.Cmd_OK->isEnabled());
    // A bare Shift sent to Cancel does not enable OK; only the arrow key in the grid below does.
    QTest::keyClick(dialog.Cmd_Cancel, Qt::Key_Shift);
    EXPECT_FALSE(dialog.Cmd_OK->isEnabled());
    dialog.DBGrid_TrendConfig->setFocus();
    // The grid is given the focus first, and Right then moves its current cell.
    QTest::keyClick(dialog.DBGrid_TrendConfig, Qt::Key_Right);
    EXPECT_TRUE(dialog.Cmd_OK->isEnabled());
    QTest::mouseClick(dialog.Cmd_OK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
