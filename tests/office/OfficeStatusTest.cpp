/*
 * Tests how the office main window follows the vessel state: status panels 1, 3 and 5, and whether
 * actions are visible or enabled. start() runs the data module on the real TFrm_Main through
 * MainWindowModeView, and trendRows writes a vessel's trend table before a restart. A second test
 * checks that selecting a vessel with an empty list shows the vessel list, and checks how message
 * text line breaks are turned into display text.
 */
#include "OfficeFixture.h"

#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/office/OfficeStatus.h"
#include "zet/office/TFrm_ConfigVessel.h"
#include "zet/program/MainWindowModeView.h"
#include "zet/ui/Action.h"
#include "zet/ui/MessageBoxSink.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

using namespace zet;
using namespace zet::data;
using namespace zet::office;

class OfficeStatusTest : public OfficeFixture {
protected:
    void start()
    {
        // The real window's mode view replaces the fixture's recording view. Messages from startup
        // are cleared so only the test's own steps are counted.
        office(std::make_shared<program::MainWindowModeView>(&window));
        rec->clear();
    }
    QString panel(int i) const { return window.statusBarOffice()->panelText(i); }
    bool enabled(const char* name) const { return window.action(QString::fromLatin1(name))->enabled(); }
    bool visible(const char* name) const { return window.action(QString::fromLatin1(name))->visible(); }

    // Creates the vessel's trend table keyed on LogDate, with `rows` rows on consecutive days. It
    // is written while no module is open, right after FreeDataModule.
    void trendRows(const QString& vessel, int rows)
    {
        db::Table t;
        t.setDatabaseName(vesselFolder(vessel));
        t.setTableName(QStringLiteral("ZETOfficeTab_Trend.DB"));
        t.fieldDefs.add(QStringLiteral("LogDate"), db::FieldType::Timestamp, 0, true);
        t.indexDefs.add(QString(), QStringLiteral("LogDate"), true);
        t.createTable();
        t.open();
        for (int i = 0; i < rows; ++i) {
            t.append();
            t.fieldByName(QStringLiteral("LogDate"))
                .setAsDateTime(QDateTime(QDate(2024, 1, i + 1), QTime(8, 0)));
            t.post();
        }
        t.close();
    }

    test::TempFolder programDir;
    mainwindow::TFrm_Main window{programDir.path()};
};

TEST_F(OfficeStatusTest, StatusFollowsTheVesselItsImportsAndTrendRows)
{
    // A vessel name left over from before must be cleared on start; with no vessel, all three
    // panels show N/A.
    CurrentVessel = QStringLiteral("left over");
    start();
    EXPECT_EQ(CurrentVessel, QString());
    EXPECT_EQ((QStringList{panel(1), panel(3), panel(5)}), (QStringList{"N/A", "N/A", "N/A"}));
    EXPECT_FALSE(visible("Action_LoadData"));
    EXPECT_FALSE(enabled("Action_ViewTrend"));

    addVessel(QStringLiteral("Ship"));
    // With a vessel defined but none open, panel 1 turns empty while panels 3 and 5 keep N/A.
    office::RefreshOfficeStatus(window);
    EXPECT_EQ((QStringList{panel(1), panel(3), panel(5)}), (QStringList{"", "N/A", "N/A"}));
    EXPECT_FALSE(enabled("Mnu_PrintEmptyInputForm"));
    EXPECT_FALSE(visible("Action_LoadData"));

    const QDateTime newer(QDate(2024, 6, 2), QTime(14, 30));
    // Ship gets a newer and an older import, and Other an even newer one. Panel 5 must show Ship's
    // newest import only, in the locale's short format.
    addLogRow(QStringLiteral("Ship"), newer);
    addLogRow(QStringLiteral("Ship"), newer.addDays(-30));
    addLogRow(QStringLiteral("Other"), newer.addDays(30));
    // With 1 trend row, trend viewing stays disabled; with 2 it is enabled. The module is
    // restarted around each trendRows call.
    for (int rows : {1, 2}) {
        SCOPED_TRACE(rows);
        FreeDataModule();
        trendRows(QStringLiteral("Ship"), rows);
        start();
        openVessel(QStringLiteral("Ship"));
        EXPECT_EQ((QStringList{panel(1), panel(3)}), (QStringList{"Ship", "N/A"}));
        EXPECT_EQ(panel(5), QLocale().toString(newer, QLocale::ShortFormat));
        EXPECT_TRUE(enabled("Mnu_PrintEmptyInputForm"));
        EXPECT_TRUE(visible("Action_LoadData"));
        EXPECT_EQ(enabled("Action_ViewTrend"), rows == 2);
    }
}

TEST_F(OfficeStatusTest, SelectingWithoutVesselsOpensTheVesselList)
{
    start();
    bool listShown = false;
    // A zero-delay timer fires inside the modal loop that the select action starts, so the list
    // dialog can be seen and rejected.
    QTimer::singleShot(0, [&] {
        if (auto* list = qobject_cast<TFrm_ConfigVessel*>(QApplication::activeModalWidget())) {
            listShown = true;
            list->reject();
        }
    });
    office::Action_SelectVesselExecute();
    EXPECT_TRUE(listShown);
    EXPECT_EQ(
        rec->texts(),
        QStringList{QStringLiteral(
            "No vessels have been defined in the ship list.\rPlease add vessels using the ADD Button.")});
    // DisplayText turns the recorded '\r' into '\n'. The next line shows that "\r\n" collapses to
    // one '\n', a lone '\r' becomes '\n', and '\n' stays.
    EXPECT_EQ(
        ui::MessageBoxSink::DisplayText(rec->texts().front()),
        QStringLiteral(
            "No vessels have been defined in the ship list.\nPlease add vessels using the ADD Button."));
    EXPECT_EQ(ui::MessageBoxSink::DisplayText(QStringLiteral("a\r\nb\rc\n")), QStringLiteral("a\nb\nc\n"));
}
