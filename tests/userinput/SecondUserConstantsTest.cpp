// System Constants open while a second program changes the constants: what
// the user types lands on the row typed on, or is refused with the reason.
#include "ProgramDriver.h"

#include "zet/common/Folders.h"
#include "zet/config/TFrm_SystemConst.h"
#include "zet/data/AdministratorPassword.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/GridModel.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"

#include <QApplication>
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zet::test {
namespace {

using config::TFrm_SystemConst;
using mainwindow::Frm_Main;

const QString ConstantsTable = QStringLiteral("ZETConfigTab_SystemConst.db");
const QString Refused = QStringLiteral("Tab_SystemConst: The row was changed or deleted by another program.");

// The second program: the table engine in a process of its own.
void other(const DemoProgram& program, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(DB_CHILD_HELPER),
            QStringList{args[0], FindFileIgnoringCase(program.layout.dataDir(), ConstantsTable)} +
                args.mid(1));
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("done"))
        << p.readAllStandardError().toStdString();
}

// Description -> value, as a reader of its own finds them on disk.
QMap<QString, double> stored(const DemoProgram& program)
{
    QMap<QString, double> out;
    for (const auto& row : program.rows(ConstantsTable))
        out.insert(row.at(QStringLiteral("Description")).toString(),
                   row.at(QStringLiteral("Value")).toDouble());
    return out;
}

int column(TFrm_SystemConst& dialog, const QString& title)
{
    return columnTitled(dialog.DBGrid_SystemConst, title);
}

QString descriptionAt(TFrm_SystemConst& dialog, int row)
{
    return dialog.DBGrid_SystemConst->gridModel()
        ->index(row, column(dialog, QStringLiteral("Description")))
        .data()
        .toString();
}

int rowOf(TFrm_SystemConst& dialog, const QString& description)
{
    for (int r = 0; r < dialog.DBGrid_SystemConst->gridModel()->rowCount(); ++r)
        if (descriptionAt(dialog, r) == description)
            return r;
    return -1;
}

void clickValue(TFrm_SystemConst& dialog, int row)
{
    dbcontrols::DataGrid* grid = dialog.DBGrid_SystemConst;
    const int valueColumn = column(dialog, QStringLiteral("Value"));
    ASSERT_GE(valueColumn, 0);
    clickAt(grid->viewport(), grid->visualRect(grid->model()->index(row, valueColumn)).center());
}

// Shift+Alt+F9 and the administrator's password, as a user enters the
// administration mode.
void enterAdministration()
{
    whenModal(
        [](QWidget* modal) {
            ASSERT_EQ(modal->objectName(), QStringLiteral("Frm_PasswordDlg"));
            typeKeys(QStringLiteral("kelvin"));
            pressKey(Qt::Key_Return);
        },
        "Password");
    pressKey(Frm_Main, Qt::Key_F9, Qt::ShiftModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    QMenu* admin = Frm_Main->menu(QStringLiteral("Mnu_Administration"));
    ASSERT_TRUE(admin && admin->menuAction()->isVisible());
}

// Administration > System Constants ..., `body` on the dialog; the body
// closes it.
void withConstants(const std::function<void(TFrm_SystemConst&)>& body)
{
    whenModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrm_SystemConst*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            body(*dialog);
            EXPECT_TRUE(waitGone(dialog));
        },
        "System Constants");
    ASSERT_TRUE(clickMainMenu("Mnu_Administration", "&System Constants ..."));
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
}

} // namespace

// The other program deletes a row above, then inserts one at the top, then
// deletes the very row the user is on: the first two typed values land on
// their rows (read back from disk); the third is refused with the reason
// and stored nowhere; no other row changes.
TEST(SecondUserConstants, TypedValueLandsOnItsRowOrIsRefused)
{
    DemoProgram program;
    data::WriteAdministratorPassword(program.layout.registryFile(),
                                     data::AdministratorPasswordSpellings("kelvin"),
                                     data::AdminPasswordMinIterations);
    QMap<QString, double> expected = stored(program);
    ASSERT_GE(expected.size(), 6);
    const int code = program.run([&] {
        enterAdministration();
        if (::testing::Test::HasFatalFailure())
            return;

        // A row above the one typed on goes; the grid still shows it.
        withConstants([&](TFrm_SystemConst& dialog) {
            const QString target = descriptionAt(dialog, 3);
            const QString above = descriptionAt(dialog, 1);
            other(program, {QStringLiteral("row-delete"), QStringLiteral("Description"), above});
            expected.remove(above);
            clickValue(dialog, 3);
            typeKeys(QStringLiteral("55.5"));
            pressKey(Qt::Key_Return); // writes the cell, then OK
            expected[target] = 55.5;
        });
        EXPECT_EQ(stored(program), expected);

        // A row comes in at the top.
        withConstants([&](TFrm_SystemConst& dialog) {
            const QString target = descriptionAt(dialog, 4);
            other(program,
                  {QStringLiteral("row-insert"), QStringLiteral("Description=Second user's constant"),
                   QStringLiteral("Value=7"), QStringLiteral("CalcRefArray=C"), QStringLiteral("Index=99")});
            expected.insert(QStringLiteral("Second user's constant"), 7);
            clickValue(dialog, 4);
            typeKeys(QStringLiteral("66.5"));
            pressKey(Qt::Key_Return);
            expected[target] = 66.5;
        });
        EXPECT_EQ(stored(program), expected);

        // The row the user is on goes: refused, and the grid shows the
        // table as it is now.
        withConstants([&](TFrm_SystemConst& dialog) {
            const QString target = descriptionAt(dialog, 2);
            clickValue(dialog, 2);
            other(program, {QStringLiteral("row-delete"), QStringLiteral("Description"), target});
            expected.remove(target);
            typeKeys(QStringLiteral("77.5"));
            pressKey(Qt::Key_Tab);
            EXPECT_EQ(dialog.DBGrid_SystemConst->gridModel()->rowCount(), expected.size());
            EXPECT_EQ(rowOf(dialog, target), -1);
            clickAt(dialog.Cmd_OK);
        });
        EXPECT_EQ(stored(program), expected);
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(program.messages(), QStringList{Refused});
    EXPECT_EQ(stored(program), expected);
}

} // namespace zet::test
