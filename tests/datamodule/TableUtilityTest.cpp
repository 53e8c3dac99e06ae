/*
 * Tests TFrm_TableUtility, the form that shows a table's properties and verifies and rebuilds it,
 * and RebuildTable, which drives that form. makeTable writes a small keyed table into a temporary
 * folder. The tests read the form's labels and progress bars after ShowTableInfo and
 * VerifyAndRebuild and feed progress for single phases. They also time a rebuild against
 * RebuildResultPauseMs, expect ParadoxError for a missing file, and read the visible window from a
 * timer while RebuildTable runs.
 */
#include "zet/data/TFrm_TableUtility.h"
#include "zet/db/Table.h"
#include "zet/paradox/ParadoxError.h"

#include "TempFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace data = zet::data;

namespace {

// Returns the full path of a Units.DB holding rows U0 to U(rows-1), with FactorPos holding each
// row's index.
QString makeTable(const zet::test::TempFolder& folder, int rows)
{
    zet::db::Table t(QStringLiteral("t"));
    t.setDatabaseName(folder.path());
    t.setTableName(QStringLiteral("Units.DB"));
    t.fieldDefs.add(QStringLiteral("UnitName"), zet::db::FieldType::Alpha, 10);
    t.fieldDefs.add(QStringLiteral("FactorPos"), zet::db::FieldType::Number);
    // The unnamed index on UnitName is the single index ShowTableInfo later counts.
    t.indexDefs.add(QString(), QStringLiteral("UnitName"));
    t.createTable();
    t.open();
    for (int i = 0; i < rows; ++i) {
        t.append();
        t.fieldByName(QStringLiteral("UnitName")).setAsString(QStringLiteral("U%1").arg(i));
        t.fieldByName(QStringLiteral("FactorPos")).setAsFloat(i);
        t.post();
    }
    return t.tablePath();
}

} // namespace

TEST(TableUtility, ShowsPropertiesAndRebuildsAHealthyTable)
{
    zet::test::TempFolder folder;
    const QString path = makeTable(folder, 25);
    data::TFrm_TableUtility form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Borland TUtility"));
    // Before any table is shown the counts read 0.
    form.ClearDisplay();
    EXPECT_EQ(form.FieldsLB->text(), QStringLiteral("0"));
    form.ShowTableInfo(path);
    EXPECT_EQ(form.TableLocEdit->text(), path);
    EXPECT_EQ(form.FieldsLB->text(), QStringLiteral("2"));
    EXPECT_EQ(form.IndexLB->text(), QStringLiteral("1"));
    EXPECT_EQ(form.TabLvlLB->text(), QStringLiteral("7"));
    EXPECT_EQ(form.CodePageLB->text(), QStringLiteral("1252"));

    // Both the header check and the rebuild bar must end at 100 after a successful run.
    form.VerifyAndRebuild();
    EXPECT_EQ(form.MessageLB->text(), QStringLiteral("Rebuild was successful."));
    EXPECT_EQ(form.PBHeader->value(), 100);
    EXPECT_EQ(form.PBRebuild->value(), 100);

    // A fresh cursor on the rebuilt file must still see all 25 rows.
    zet::db::Table t(QStringLiteral("t"));
    t.setDatabaseName(folder.path());
    t.setTableName(QStringLiteral("Units.DB"));
    t.open();
    EXPECT_EQ(t.recordCount(), 25);
}

// Each phase moves only its own bar; the header and rebuild bars keep the 0 that ClearDisplay
// left.
TEST(TableUtility, ProgressGoesToTheBarOfItsPhase)
{
    data::TFrm_TableUtility form;
    form.ClearDisplay();
    form.TableUtilityProgress(zet::paradox::UtilityPhase::Indexes, 40);
    form.TableUtilityProgress(zet::paradox::UtilityPhase::Data, 70);
    EXPECT_EQ(form.PBHeader->value(), 0);
    EXPECT_EQ(form.PBIndexes->value(), 40);
    EXPECT_EQ(form.PBData->value(), 70);
    EXPECT_EQ(form.PBRebuild->value(), 0);
}

TEST(TableUtility, RebuildTableWaitsSoTheResultCanBeRead)
{
    zet::test::TempFolder folder;
    const QString path = makeTable(folder, 3);
    QElapsedTimer clock;
    clock.start();
    // With true, no window is left visible afterwards, yet the call still lasts at least
    // RebuildResultPauseMs so the result stays readable.
    data::RebuildTable(path, true);
    EXPECT_GE(clock.elapsed(), data::RebuildResultPauseMs);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

TEST(TableUtility, UnreadableTableThrows)
{
    zet::test::TempFolder folder;
    // A file that does not exist surfaces as ParadoxError, not as a general error.
    EXPECT_THROW(data::RebuildTable(folder.file(QStringLiteral("Missing.DB")), true),
                 zet::paradox::ParadoxError);
}

TEST(TableUtility, RebuildTableShowsItsWindowWithTheResult)
{
    zet::test::TempFolder folder;
    const QString path = makeTable(folder, 3);
    QString seenTitle;
    QString seenMessage;
    // RebuildTable blocks, so the window is read from a timer that fires while it is still
    // running.
    QTimer::singleShot(500, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<data::TFrm_TableUtility*>(w); form && form->isVisible()) {
                seenTitle = form->windowTitle();
                seenMessage = form->MessageLB->text();
            }
        }
    });
    data::RebuildTable(path, false);
    EXPECT_EQ(seenTitle, QStringLiteral("Rebuild database table"));
    EXPECT_EQ(seenMessage, QStringLiteral("Rebuild was successful."));
    // Once RebuildTable returns, no TFrm_TableUtility remains among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<data::TFrm_TableUtility*>(w), nullptr);
}
