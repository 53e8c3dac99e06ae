// A second program deletes data sets while this one shows one: a value
// typed lands on the data set it was typed on, or is refused with the reason.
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

void backToMainWindow()
{
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    Frm_Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frm_Main));
    ASSERT_EQ(NumericPages::of(Frm_Main)->screen(), "InputGroups");
}

// File > New Measurement, Manual, a description, Next, Finish.
void startManualDataSet(const QString& description)
{
    whenModal(
        [&](QWidget* modal) {
            auto* wizard = qobject_cast<TFrm_NewMeasurement*>(modal);
            ASSERT_NE(wizard, nullptr) << modal->metaObject()->className();
            const auto box = [](QAbstractButton* b) { clickAt(b, QPoint(6, b->height() / 2)); };
            box(wizard->Rb_Manual);
            clickAt(wizard->Cmd_Next);
            clickAt(wizard->Txt_ManualDescription);
            typeKeys(description);
            clickAt(wizard->Cmd_Next);
            if (wizard->Chk_PrintInputForm->isChecked())
                box(wizard->Chk_PrintInputForm);
            clickAt(wizard->Cmd_Finish);
        },
        "New Measurement");
    ASSERT_TRUE(clickMainMenu("Mnu_File", "&New Measurement"));
    backToMainWindow();
}

// File > Load DataSet ..., the data set's row clicked, OK.
void loadDataSet(const QString& description)
{
    whenModal(
        [&](QWidget* modal) {
            auto* load = qobject_cast<TFrm_LoadData*>(modal);
            ASSERT_NE(load, nullptr) << modal->metaObject()->className();
            QTableView* grid = load->DBGrid_LoadData;
            int row = -1;
            for (int r = 0; r < grid->model()->rowCount() && row < 0; ++r)
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    if (grid->model()->index(r, c).data().toString() == description)
                        row = r;
            ASSERT_GE(row, 0) << description;
            clickAt(grid->viewport(), grid->visualRect(grid->model()->index(row, 0)).center());
            clickAt(load->Cmd_OK);
        },
        "Load DataSet");
    ASSERT_TRUE(clickMainMenu("Mnu_File", "&Load DataSet ..."));
    backToMainWindow();
}

// The first value edit that takes typing, its page's tab clicked.
PageValueEdit* firstTypableEdit()
{
    NumericPages& pages = *NumericPages::of(Frm_Main);
    for (int p = 0; p < pages.pageCount(); ++p) {
        if (WrappingTabBar* wrapped = pages.wrappingTabBar())
            clickAt(wrapped->tab(p));
        else
            clickAt(pages.pageControl()->tabBar(), pages.pageControl()->tabBar()->tabRect(p).center());
        for (PageValueEdit* e : pages.edits())
            if (pages.surface(p)->isAncestorOf(e) && e->isVisible() && e->isEnabled())
                return e;
    }
    return nullptr;
}

// The internal value a displayed value of the edit's variable stands for.
double internalOf(PageValueEdit* edit, double displayed)
{
    data::TDM_System& dm = *data::DM_System;
    const QString variable = edit->fieldName.chopped(1);
    EXPECT_TRUE(dm.Tab_VarConfig.locate(QStringList{QStringLiteral("VarGroup"), QStringLiteral("VarName")},
                                        QVariantList{edit->group, variable}));
    return data::FromDisplayUnit(dm.Tab_VarConfig.fieldByName(QStringLiteral("Unit")).asString(), displayed);
}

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
        typed = internalOf(edit, 61.5);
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
