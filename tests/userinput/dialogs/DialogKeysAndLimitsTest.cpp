// Keys, clicks and typed text in the options, XY plot and trend setup
// dialogs: Esc leaves without storing, Return presses the default button and
// no other, an edit takes no more characters than its caption allows, and
// what cannot be done is said in a box that takes the focus.

#include "DemoInstallation.h"
#include "QuestionBoxes.h"
#include "TableRows.h"
#include "UserInput.h"

#include "zet/config/TFrm_Options.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/trend/TFrm_TrendGraphSetup.h"
#include "zet/trend/Trend.h"
#include "zet/xyplot/TFrm_XYPlotConfig.h"

#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zet;
using data::DM_System;
using zet::test::clickAt;
using zet::test::pressKey;
using zet::test::typeKeys;

namespace {


// The field of the first stored Options row, read from disk; at() throws when the table holds no
// row or the row lacks the field.
QVariant storedOption(const QString& field)
{
    return zet::test::AllRows(DM_System->Tab_Options.tablePath()).at(0).at(field);
}

class OptionsKeys : public ::testing::Test {
protected:
    OptionsKeys() { data::CreateDataModule(); }

    // On failure ASSERT_TRUE returns only from this helper, and the calling test carries on.
    void open(config::TFrm_Options& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    zet::test::DemoInstallation demo;
    zet::test::QuestionBoxes boxes;
};

TEST_F(OptionsKeys, EscClosesWithoutStoringWhatWasTyped)
{
    // Read from disk before the dialog opens, to compare against after each exit.
    const QString name = storedOption("ShipName").toString();
    {
        config::TFrm_Options dialog(nullptr);
        open(dialog);
        clickAt(dialog.DBTxt_ShipName);
        pressKey(&dialog, Qt::Key_A, Qt::ControlModifier);
        typeKeys(&dialog, "Typed over");
        pressKey(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        if (dialog.isVisible())
            pressKey(&dialog, Qt::Key_Return); // what the user did next
        // Checked while the first dialog is still alive, before its destructor runs.
        EXPECT_EQ(storedOption("ShipName").toString(), name);
    }
    // Opened again, the dialog shows the stored name; Return stores it as it is.
    config::TFrm_Options again(nullptr);
    open(again);
    // The edit shows the stored name, not the text typed before Esc.
    EXPECT_EQ(again.DBTxt_ShipName->text(), name);
    pressKey(&again, Qt::Key_Return);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(storedOption("ShipName").toString(), name);
    // Neither exit may raise a box.
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|');
}

TEST_F(OptionsKeys, ReturnAfterBrowsePressesOkNotBrowseAgain)
{
    config::TFrm_Options dialog(nullptr);
    open(dialog);
    // Every file dialog that comes up is counted and left with Esc.
    int fileDialogs = 0;
    QPointer<QFileDialog> seen;
    // Cmd_Browse's click does not return while the modal file dialog runs its own event loop, so a
    // timer firing every 5 ms inside that loop finds and closes the dialog.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // `seen` stops one dialog being counted on several polls; QPointer becomes null when that
        // dialog is deleted.
        if (!files || !files->isVisible() || files == seen)
            return;
        seen = files;
        ++fileDialogs;
        // Esc is sent only once the file dialog is active; otherwise it is rejected directly so
        // the test cannot hang.
        files->activateWindow();
        if (QTest::qWaitForWindowActive(files))
            QTest::keyClick(files->windowHandle(), Qt::Key_Escape);
        else
            files->reject();
    });
    poll.start(5);

    clickAt(dialog.Cmd_Browse);
    ASSERT_EQ(fileDialogs, 1);
    ASSERT_TRUE(dialog.isVisible());
    // After Browse the focus may still be on the Browse button; Return must press the default OK
    // instead of opening the file dialog again.
    pressKey(&dialog, Qt::Key_Return);
    EXPECT_EQ(fileDialogs, 1) << "Return opened the picture dialog again";
    EXPECT_FALSE(dialog.isVisible());
    // Accepted tells OK apart from Cancel, Esc or the close box.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    poll.stop();
}

// `edit` is matched by findChild against object names, and `limit` is the number of characters the
// caption allows.
struct LimitCase {
    const char* edit; // object name
    const char* field;
    int limit;
};

class XYPlotLimits : public ::testing::TestWithParam<LimitCase> {
protected:
    XYPlotLimits() { data::CreateDataModule(); }
    zet::test::DemoInstallation demo;
    zet::test::QuestionBoxes boxes;
};

TEST_P(XYPlotLimits, AnEditTakesNoMoreCharactersThanItsCaptionSays)
{
    const LimitCase& c = GetParam();
    // Thirty characters, more than every limit in the cases (10, 10 and 25).
    const QString typed = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");
    QString plot;
    {
        xyplot::TFrm_XYPlotConfig dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The current tab's text is the PlotID of the row being edited, used to find that row on
        // disk after the dialog is gone.
        plot = dialog.TabCtr->tabText(dialog.TabCtr->currentIndex());
        auto* edit = dialog.findChild<dbcontrols::DataEdit*>(QString::fromLatin1(c.edit));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        // The field must be wider than the limit, so any cut comes from the edit and not from the
        // field size.
        ASSERT_GT(edit->field()->size(), c.limit);
        clickAt(edit);
        pressKey(&dialog, Qt::Key_A, Qt::ControlModifier);
        typeKeys(&dialog, typed);
        // For a limit of 10 the edit keeps only ABCDEFGHIJ.
        EXPECT_EQ(edit->text(), typed.left(c.limit));
        clickAt(dialog.Cmd_OK);
        EXPECT_FALSE(dialog.isVisible());
    }
    QString stored;
    // The last row whose PlotID matches wins; with no match `stored` stays empty and the check
    // fails.
    for (const auto& row : zet::test::AllRows(DM_System->Tab_XYPlotConfig.tablePath()))
        if (row.at("PlotID").toString() == plot)
            stored = row.at(QString::fromLatin1(c.field)).toString();
    EXPECT_EQ(stored, typed.left(c.limit));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|');
}

INSTANTIATE_TEST_SUITE_P(Captions, XYPlotLimits,
                         ::testing::Values(LimitCase{"DBEdit_Var1LegendText", "Var1LegendText", 10},
                                           LimitCase{"DBEdit_RefCurve1LegendText", "RefCurve1LegendText", 10},
                                           LimitCase{"DBEdit_DevTitleText", "DevTitleText", 25}),
                         [](const auto& info) { return std::string(info.param.field); });

class TrendSetupInput : public ::testing::Test {
protected:
    // Appends two trend rows, a fixed earlier one and `last`, so the first row's time is the same
    // in every test; the data module is created here and not in the constructor so a test can
    // remove table files first.
    void start(const QDateTime& last = QDateTime(QDate(2024, 2, 5), QTime(16, 45)))
    {
        data::CreateDataModule();
        for (const QDateTime& when : {QDateTime(QDate(2023, 12, 14), QTime(10, 0)), last}) {
            db::Table& trend = DM_System->Tab_TrendData;
            trend.append();
            trend.fieldByName("LogDate").setAsDateTime(when);
            trend.post();
        }
    }

    void open(trend::TFrm_TrendGraphSetup& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    static QStringList items(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    zet::test::DemoInstallation demo;
};

TEST_F(TrendSetupInput, APeriodEndingBeforeTheFirstTrendRowIsRefusedAndNothingIsDrawn)
{
    start();
    zet::test::QuestionBoxes boxes;
    bool drawn = false;
    trend::TFrm_TrendGraphSetup dialog([&] { drawn = true; });
    open(dialog);
    QTabBar* tabs = dialog.PageControl->tabBar();
    clickAt(tabs, tabs->tabRect(0).center());
    // x 8 lands on the radio button's indicator at its left.
    clickAt(dialog.Opt_Dates, QPoint(8, dialog.Opt_Dates->height() / 2));
    ASSERT_TRUE(dialog.DateTimePicker_To->isEnabled());
    // The year, last in the short date format: From three years back, To two.
    const auto stepYears = [](QDateEdit* picker, Qt::Key key, int times) {
        // A click 30 pixels from the right end lands on the year section; each Down or Up then
        // steps the year by one.
        clickAt(picker, QPoint(picker->width() - 30, picker->height() / 2));
        for (int i = 0; i < times; ++i)
            pressKey(picker, key);
    };
    stepYears(dialog.DateTimePicker_From, Qt::Key_Down, 3);
    stepYears(dialog.DateTimePicker_To, Qt::Key_Down, 2);
    ASSERT_EQ(dialog.DateTimePicker_From->date(), QDate(2020, 12, 14));
    ASSERT_EQ(dialog.DateTimePicker_To->date(), QDate(2022, 2, 5));

    // The answer is set before the click that raises the box.
    boxes.answer({Qt::Key_Return});
    clickAt(dialog.Cmd_Plot);

    // Exactly one box, for the refused period.
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|');
    EXPECT_TRUE(boxes.texts[0].startsWith(
        "The chosen period ends on 05.Feb.2022 00:00, before the first trend data (14.Dec.2023 10:00).\n"
        "Please choose a period that ends on or after 15.Dec.2023."))
        << boxes.texts[0];
    // Refused: the dialog stays open and the draw callback is not called.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(drawn);

    // A period that reaches the first row is drawn.
    stepYears(dialog.DateTimePicker_To, Qt::Key_Up, 2);
    // Two Up presses undo the two Down presses.
    ASSERT_EQ(dialog.DateTimePicker_To->date(), QDate(2024, 2, 5));
    clickAt(dialog.Cmd_Plot);
    // No further box for a period that reaches the first row.
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|');
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(drawn);
}

TEST_F(TrendSetupInput, APeriodEndingOnTheFirstRowsDayBeforeItsTimeIsRefused)
{
    // Both rows on one day: the pickers open on that day, From and To.
    start(QDateTime(QDate(2023, 12, 14), QTime(16, 45)));
    zet::test::QuestionBoxes boxes;
    bool drawn = false;
    trend::TFrm_TrendGraphSetup dialog([&] { drawn = true; });
    open(dialog);
    QTabBar* tabs = dialog.PageControl->tabBar();
    clickAt(tabs, tabs->tabRect(0).center());
    clickAt(dialog.Opt_Dates, QPoint(8, dialog.Opt_Dates->height() / 2));
    // With both rows on one day, both pickers open on that day.
    ASSERT_EQ(dialog.DateTimePicker_From->date(), QDate(2023, 12, 14));
    ASSERT_EQ(dialog.DateTimePicker_To->date(), QDate(2023, 12, 14));

    boxes.answer({Qt::Key_Return});
    clickAt(dialog.Cmd_Plot);
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|');
    // Compared in full here, where the previous test checks only the start.
    EXPECT_EQ(boxes.texts[0],
              "The chosen period ends on 14.Dec.2023 00:00, before the first trend data "
              "(14.Dec.2023 10:00).\nPlease choose a period that ends on or after 15.Dec.2023.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(drawn);

    // A To a year on is drawn, from the first row on, front to back.
    clickAt(dialog.DateTimePicker_To,
            QPoint(dialog.DateTimePicker_To->width() - 30, dialog.DateTimePicker_To->height() / 2));
    // One Up moves To a year later.
    pressKey(dialog.DateTimePicker_To, Qt::Key_Up);
    ASSERT_EQ(dialog.DateTimePicker_To->date(), QDate(2024, 12, 14));
    clickAt(dialog.Cmd_Plot);
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|');
    EXPECT_TRUE(drawn);
    // The globals the plot sets must describe a period running forwards.
    EXPECT_LT(trend::TrendPeriodStart, trend::TrendPeriodEnd);
}

TEST_F(TrendSetupInput, AddWithoutTheSettingsTableSaysWhatIsWrong)
{
    // The settings table's files are gone before the program starts.
    QDir data(demo.layout.dataDir());
    // Every file of the settings table, whatever its extension, matched without regard to case.
    for (const QString& file : data.entryList(QDir::Files)) {
        if (file.startsWith("ZETConfigTab_TrendGraph.", Qt::CaseInsensitive)) {
            ASSERT_TRUE(data.remove(file)) << file;
        }
    }
    {
        // The recorder is scoped to start-up, so whatever start-up reports about the missing table
        // is recorded there and not checked.
        ScopedMessageRecorder startUp;
        start();
    }
    // The table could not be opened without its files.
    ASSERT_FALSE(DM_System->Tab_TrendPlotConfig.active());

    zet::test::QuestionBoxes boxes;
    trend::TFrm_TrendGraphSetup dialog([] {});
    open(dialog);
    ASSERT_GT(dialog.Lst_AvailableVars->count(), 0);
    const QStringList available = items(dialog.Lst_AvailableVars);
    QListWidget* list = dialog.Lst_AvailableVars;
    // Selects the first available variable by clicking its row in the viewport.
    clickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(list->item(0)->isSelected());

    boxes.answer({Qt::Key_Return});
    clickAt(dialog.Cmd_Add);

    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|');
    // The box names the table and its file.
    EXPECT_TRUE(boxes.texts[0].startsWith("The trend plot settings table ")) << boxes.texts[0];
    EXPECT_TRUE(boxes.texts[0].contains("ZETConfigTab_TrendGraph.DB", Qt::CaseInsensitive)) << boxes.texts[0];
    // Nothing moved between the lists and the dialog stays open.
    EXPECT_EQ(items(dialog.Lst_AvailableVars), available);
    EXPECT_EQ(dialog.Lst_SelectedVars->count(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
