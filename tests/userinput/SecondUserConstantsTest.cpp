// System Constants open while a second program changes the constants: what
// the user types lands on the row typed on, or is refused with the reason.
#include "SystemConstantsFixture.h"
#include "UserInput.h"

#include <zet/common/Messages.h>
#include <zet/config/TFrm_SystemConst.h>
#include <zet/dbcontrols/DataGrid.h>

#include <QApplication>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace zet;
using namespace zet::config;
using zet::test::clickAt;
using zet::test::pressKey;
using zet::test::typeKeys;

namespace {

const QString Refused = QStringLiteral("Tab_SystemConst: The row was changed or deleted by another program.");

class SecondUserConstants : public SystemConstantsFixture {
protected:
    // The second program: the table engine in a process of its own.
    void other(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(DB_CHILD_HELPER), QStringList{args[0], constants().tablePath()} + args.mid(1));
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("done"))
            << p.readAllStandardError().toStdString();
    }

    // Description -> value, as a reader of its own finds them on disk.
    QMap<QString, double> stored()
    {
        db::Table reader;
        reader.setTableName(constants().tablePath());
        reader.open();
        QMap<QString, double> out;
        for (reader.first(); !reader.eof(); reader.next())
            out.insert(reader.fieldByName("Description").asString(), reader.fieldByName("Value").asFloat());
        return out;
    }

    std::unique_ptr<TFrm_SystemConst> open()
    {
        auto dialog = std::make_unique<TFrm_SystemConst>(nullptr);
        dialog->show();
        EXPECT_TRUE(zet::test::activate(dialog.get()));
        return dialog;
    }

    // The grid row that shows the description, and the Value column.
    int rowOf(TFrm_SystemConst& dialog, const QString& description)
    {
        const auto* model = dialog.DBGrid_SystemConst->gridModel();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, descriptionColumn(dialog)).data().toString() == description)
                return r;
        return -1;
    }
    int column(TFrm_SystemConst& dialog, const QString& title)
    {
        return zet::test::columnTitled(dialog.DBGrid_SystemConst, title);
    }
    int descriptionColumn(TFrm_SystemConst& dialog) { return column(dialog, QStringLiteral("Description")); }

    void clickValue(TFrm_SystemConst& dialog, int row)
    {
        dbcontrols::DataGrid* grid = dialog.DBGrid_SystemConst;
        const int valueColumn = column(dialog, QStringLiteral("Value"));
        ASSERT_GE(valueColumn, 0);
        clickAt(grid->viewport(), grid->visualRect(grid->model()->index(row, valueColumn)).center());
    }
};

} // namespace

// The other program deletes a row above, then inserts one at the top, then
// deletes the very row the user is on: the first two typed values land on
// their rows (read back from disk); the third is refused with the reason
// and stored nowhere; no other row changes.
TEST_F(SecondUserConstants, TypedValueLandsOnItsRowOrIsRefused)
{
    ScopedMessageRecorder rec;
    QMap<QString, double> expected = stored();
    ASSERT_GE(expected.size(), 6);

    // A row above the one typed on goes; the grid still shows it.
    {
        auto dialog = open();
        const int row = 3;
        const QString target = dialog->DBGrid_SystemConst->gridModel()->index(row, descriptionColumn(*dialog)).data().toString();
        const QString above = dialog->DBGrid_SystemConst->gridModel()->index(1, descriptionColumn(*dialog)).data().toString();
        other({QStringLiteral("row-delete"), QStringLiteral("Description"), above});
        expected.remove(above);
        clickValue(*dialog, row);
        typeKeys(QStringLiteral("55.5"));
        pressKey(Qt::Key_Return); // writes the cell, then OK
        ASSERT_TRUE(zet::test::waitGone(dialog.get()));
        expected[target] = 55.5;
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(rec->texts(), QStringList());
    }
    // A row comes in at the top.
    {
        auto dialog = open();
        const int row = 4;
        const QString target = dialog->DBGrid_SystemConst->gridModel()->index(row, descriptionColumn(*dialog)).data().toString();
        other({QStringLiteral("row-insert"), QStringLiteral("Description=Second user's constant"),
               QStringLiteral("Value=7"), QStringLiteral("CalcRefArray=C"), QStringLiteral("Index=99")});
        expected.insert(QStringLiteral("Second user's constant"), 7);
        clickValue(*dialog, row);
        typeKeys(QStringLiteral("66.5"));
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(zet::test::waitGone(dialog.get()));
        expected[target] = 66.5;
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(rec->texts(), QStringList());
    }
    // The row the user is on goes.
    {
        auto dialog = open();
        const int row = 2;
        const QString target = dialog->DBGrid_SystemConst->gridModel()->index(row, descriptionColumn(*dialog)).data().toString();
        clickValue(*dialog, row);
        ASSERT_EQ(constants().fieldByName("Description").asString(), target);
        other({QStringLiteral("row-delete"), QStringLiteral("Description"), target});
        expected.remove(target);
        typeKeys(QStringLiteral("77.5"));
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(rec->texts(), QStringList{Refused});
        // The grid shows the table as it is now.
        EXPECT_EQ(dialog->DBGrid_SystemConst->gridModel()->rowCount(), expected.size());
        EXPECT_EQ(rowOf(*dialog, target), -1);
        clickAt(dialog->Cmd_OK);
        ASSERT_TRUE(zet::test::waitGone(dialog.get()));
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(rec->texts(), QStringList{Refused});
    }
}
