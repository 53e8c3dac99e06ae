// A second program deletes data sets while this one shows one: a value
// typed lands on the data set it was typed on, or is refused with the reason.
#include "DataSetSteps.h"
#include "ProgramDriver.h"

#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/data/Units.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/mainwindow/WrappingTabBar.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_LoadData.h"
#include "zet/trial/TFrm_NewMeasurement.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace zet::test {
namespace {

using namespace zet::mainwindow;
using namespace zet::trial;

const QString TrialTable = QStringLiteral("ZETDataTab_Trial.db");
const QString Refused = QStringLiteral("Tab_TrialData: The row was changed or deleted by another program.");

void deleteByOtherProgram(const QString& description)
{
    QProcess p;
    p.start(QStringLiteral(DB_CHILD_HELPER), QStringList{QStringLiteral("row-delete"), data::DataDir + TrialTable,
                                                         QStringLiteral("TrialDescription"), description});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("done"))
        << p.readAllStandardError().toStdString();
}

std::map<QString, std::map<QString, QVariant>> byDescription(const std::vector<std::map<QString, QVariant>>& rows)
{
    std::map<QString, std::map<QString, QVariant>> out;
    for (const auto& row : rows)
        out[row.at(QStringLiteral("TrialDescription")).toString()] = row;
    return out;
}

} // namespace

// Another program deletes a data set that is not the one shown: the value
// typed lands on the one shown. It then deletes the one shown: the next
// value typed is refused with the reason and stored nowhere. No other data
// set changes.
TEST(SecondUser, ValueTypedOnADataSetLandsOnItOrIsRefused)
{
    DemoProgram program;
    QString field;
    double typed = 0;
    std::map<QString, std::map<QString, QVariant>> before;
    int code = program.run([&] {
        for (const char* d : {"Deleted by the other", "Kept", "Typed on"}) {
            startManualDataSet(QString::fromLatin1(d));
            if (::testing::Test::HasFatalFailure())
                return;
        }
        deleteByOtherProgram(QStringLiteral("Deleted by the other"));
        PageValueEdit* edit = firstTypableEdit();
        ASSERT_NE(edit, nullptr);
        field = edit->fieldName;
        typed = typedInto(edit, 61.5).internal;
        clickAt(edit);
        typeKeys(QStringLiteral("61.5"));
        pressKey(Qt::Key_Tab);
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(program.messages(), QStringList());
    before = byDescription(program.rows(TrialTable));
    ASSERT_EQ(before.count(QStringLiteral("Deleted by the other")), 0u);
    ASSERT_EQ(before.count(QStringLiteral("Typed on")), 1u);
    ASSERT_FALSE(field.isEmpty());
    EXPECT_NEAR(before[QStringLiteral("Typed on")][field].toDouble(), typed, 1e-9 * std::max(1.0, std::abs(typed)));

    code = program.run([&] {
        loadDataSet(QStringLiteral("Typed on"));
        if (::testing::Test::HasFatalFailure())
            return;
        deleteByOtherProgram(QStringLiteral("Typed on"));
        PageValueEdit* edit = firstTypableEdit();
        ASSERT_NE(edit, nullptr);
        clickAt(edit);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("62.5"));
        pressKey(Qt::Key_Tab);
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(program.messages().contains(Refused)) << program.messages().join(QLatin1Char('|'));
    auto after = byDescription(program.rows(TrialTable));
    before.erase(QStringLiteral("Typed on"));
    EXPECT_EQ(after, before); // the deleted one is gone, the other is as it was
}

} // namespace zet::test
