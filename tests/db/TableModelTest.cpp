/*
 * Drives a TableModel over an open Table. Each column has a caption, a width and a read-only flag.
 * Cells are shown through each field's display format. The model's current row and the table's
 * cursor follow each other in both directions. An edit passes its text through the field's
 * onSetText handler and is posted at once. A failed edit leaves the cursor browsing, the row
 * unchanged and the message in lastError, and a read-only model refuses setData.
 */
#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <QSize>

using namespace zet::db;
using namespace zet::db::test;

TEST(TableModel, ShowsEditsAndFollowsTheCursor)
{
    zet::test::TempFolder tmp;
    createVarTable(tmp.path());
    Table t(QStringLiteral("Tab_VarConfig"));
    openOn(t, tmp.path());
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P1"), QStringLiteral("On-Line"), 1.5);
    addVar(t, QStringLiteral("Boiler"), QStringLiteral("P2"), QStringLiteral("Manual"), 2.5);
    t.fieldByName(QStringLiteral("AbsLimitMin")).displayFormat = QStringLiteral("0.0");
    // Entered text is doubled before it is stored, so setting '4' below stores 8.
    t.fieldByName(QStringLiteral("AbsLimitMin")).onSetText = [](Field& f, const QString& text) {
        f.setAsFloat(text.toDouble() * 2);
    };

    TableModel model(&t);
    // Each column is a field, a caption, a width and an optional read-only flag. An empty caption
    // makes the header show the field name, as checked below.
    model.setColumns({{QStringLiteral("VarName"), QStringLiteral("Variable name"), 120},
                      {QStringLiteral("AbsLimitMin"), QString(), 0},
                      {QStringLiteral("VarType"), QStringLiteral("Type"), 0, true}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Variable name"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("AbsLimitMin"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize().width(), 120);
    // The '0.0' display format shows 1.5 as '1.5', and later shows 8 as '8.0'.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1.5"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("2.5"));
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);

    // the cursor and the model's current row move together
    QList<int> moved;
    QObject::connect(&model, &TableModel::currentRowChanged, [&](int row) { moved << row; });
    t.first();
    EXPECT_EQ(model.currentRow(), 0);
    model.setCurrentRow(1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("VarName")).asString(), QStringLiteral("P2"));
    // The signal fires once for the cursor's move to row 0 and once for setCurrentRow(1).
    EXPECT_EQ(moved, (QList<int>{0, 1}));

    // editing goes through the field's set-text handler and is posted
    ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("4")));
    // setData posts straight away, so the table is back in Browse and the current row is the
    // edited one, row 0.
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("AbsLimitMin")).asFloat(), 8.0);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("8.0"));

    // a failed edit is cancelled and its message kept
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("P2"))); // key of the other row
    // Writing P2 into row 0 would repeat row 1's key (Boiler, P2). The post fails, setData returns
    // false and the edit is cancelled.
    EXPECT_FALSE(model.lastError().isEmpty());
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("P1"));

    // Once the model is read-only, setData refuses even a key that no other row has.
    model.setReadOnly(true);
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("P3")));
}
