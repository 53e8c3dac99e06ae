#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>

#include <vector>

namespace zet::db {

class Table;

// One column of a TableModel: a field of the table (stored or look-up).
struct ModelColumn {
    QString fieldName;
    QString title; // the field's displayLabel, else its name, when empty
    int width = 0; // pixels; 0 leaves the view's default
    bool readOnly = false;
};

// A grid model over one table cursor. Rows are the cursor's rows (filter
// and master link apply); cells show Field::displayText() and edit through
// Field::text()/setText(), so attached text handlers take part. Editing a
// cell moves the cursor to its row, edits, sets the text and posts; a failed
// post is cancelled and its message kept in lastError(). The model follows
// every move and change of the table: currentRow() is the cursor's row, and
// setCurrentRow() moves the cursor.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(Table* table = nullptr, QObject* parent = nullptr);

    void setTable(Table* table);
    Table* table() const { return table_; }
    // No columns set: every field of the table in field order.
    void setColumns(std::vector<ModelColumn> columns);
    const std::vector<ModelColumn>& columns() const { return columns_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    int currentRow() const; // -1 when the table is closed or empty
    void setCurrentRow(int row);
    const QString& lastError() const { return lastError_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);

private:
    QString columnField(int column) const;
    void reset();

    QPointer<Table> table_;
    std::vector<ModelColumn> columns_;
    bool readOnly_ = false;
    QString lastError_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace zet::db
