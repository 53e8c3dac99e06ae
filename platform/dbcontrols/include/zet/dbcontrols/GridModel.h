#pragma once

#include <zet/dbcontrols/DataLink.h>
#include <zet/dbcontrols/GridColumn.h>

#include <QAbstractTableModel>

#include <vector>

namespace zet::dbcontrols {

// The model behind DataGrid: the rows of one table cursor (filter and
// master link apply) plus, while the table inserts, the new row, shown
// where it was begun (before the current row, or at the end when the grid
// appended it). Cells show Field::displayText() and edit through
// Field::text()/setText(), so text handlers take part.
//
// Editing a cell moves the cursor to its row (which posts a changed row the
// cursor leaves), puts the table into edit state and sets the field; the
// row is posted when the cursor leaves it. A refused text is shown and the
// cell keeps its value. The vertical header is the row indicator: the
// current row is marked "▶" while browsing, "I" while edited and "*" while
// inserted.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    DataLink& link() { return link_; }
    db::Table* table() const { return link_.table(); }
    // No columns: every field of the table in field order.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    GridColumn* column(int index);
    // Changes a column's title at run time.
    void setColumnTitle(int index, const QString& title);
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // The grid row of the cursor's row (the new row while inserting); -1
    // when the table is closed or empty.
    int currentRow() const;
    // Moves the cursor to a grid row: a pending new row that is left is
    // posted when changed, else dropped. False when the post was refused
    // (the message is shown and the cursor stays).
    bool moveTo(int row);
    // The next insert begun on the table shows at this grid row.
    void expectInsertAt(int row) { expectedInsert_ = row; }
    // The row the cursor's table row has in the grid.
    int gridRow(int tableIndex) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Writes a cell's text into the field of the cursor's row (which must be
    // the cell's row), starting the row's edit when the text differs; throws
    // the field's refusal. setData() shows the refusal instead. A row that
    // another program deleted or changed since the grid showed it is refused
    // (db::RowChangedError): the grid then shows the stored rows, on the row
    // in the gone row's place.
    void writeCell(const QModelIndex& index, const QString& text);

    QString fieldNameAt(int column) const;
    db::Field* fieldAt(int column) const;

signals:
    // The cursor moved (by code, another control or this model).
    void currentRowChanged(int row);

private:
    void showTableAsItIs();
    void onRows();
    void onState();
    void onScrolled();
    void onField();
    bool inserting() const;
    int tableIndexOf(int row) const; // -1 for the new row

    DataLink link_;
    std::vector<GridColumn> columns_;
    bool readOnly_ = false;
    int rows_ = 0;
    int shownColumns_ = 0;
    int insertAt_ = -1;
    int expectedInsert_ = -1;
    int lastRow_ = 0;
    bool writing_ = false;      // a cell's text is being written
    bool rowsPending_ = false;  // rows changed meanwhile: shown once it is written
    bool answering_ = false;    // a cell's text is written or its refusal answered
    bool resetPending_ = false; // rows added or removed meanwhile: shown after that
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace zet::dbcontrols
