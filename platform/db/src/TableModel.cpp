/*
 * Qt table model over a Table: rows are the table's records in view order, and columns are either
 * the table's fields or a caller-set list of ModelColumn, each naming a field with an optional
 * title, width and read-only flag. setTable connects the table's signals: a change of rows or
 * state resets the whole model, scrolling reports the new current row, and a field change repaints
 * only the current row. Cells other than the row being edited are read through Table::withRow.
 * Edits go through edit, setText and post on the current row.
 */
#include <zet/db/DbError.h>
#include <zet/db/Table.h>
#include <zet/db/TableModel.h>

#include <QSize>

namespace zet::db {

TableModel::TableModel(Table* table, QObject* parent) : QAbstractTableModel(parent)
{
    setTable(table);
}

void TableModel::setTable(Table* table)
{
    beginResetModel();
    // Old connections are dropped first, so a table swapped out no longer drives this model.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    table_ = table;
    if (table_) {
        connections_.push_back(connect(table_, &Table::rowsChanged, this, &TableModel::reset));
        connections_.push_back(connect(table_, &Table::stateChanged, this, &TableModel::reset));
        connections_.push_back(
            connect(table_, &Table::scrolled, this, [this] { emit currentRowChanged(currentRow()); }));
        connections_.push_back(connect(table_, &Table::fieldChanged, this, [this] {
            const int row = currentRow();
            if (row >= 0 && columnCount() > 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }));
    }
    endResetModel();
}

void TableModel::reset()
{
    beginResetModel();
    endResetModel();
}

void TableModel::setColumns(std::vector<ModelColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

QString TableModel::columnField(int column) const
{
    // With columns set, column indexes refer to columns_ rather than to the table's own field
    // order.
    if (!columns_.empty())
        return columns_.at(std::size_t(column)).fieldName;
    return table_->field(column).fieldName();
}

int TableModel::currentRow() const
{
    if (!table_ || !table_->active() || table_->isEmpty())
        return -1;
    // recNo counts from 1 and model rows count from 0, so record 3 is row 2.
    return table_->recNo() - 1;
}

void TableModel::setCurrentRow(int row)
{
    if (table_ && table_->active() && row >= 0 && row != currentRow())
        table_->setRecNo(row + 1);
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !table_ || !table_->active())
        return 0;
    return table_->recordCount();
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !table_)
        return 0;
    if (!columns_.empty())
        return int(columns_.size());
    return table_->active() ? table_->fieldCount() : 0;
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !table_ || !table_->active())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    try {
        Field& field = table_->fieldByName(columnField(index.column()));
        const bool editing = table_->state() == DataSetState::Edit || table_->state() == DataSetState::Insert;
        QString text;
        auto read = [&] { text = role == Qt::EditRole ? field.text() : field.displayText(); };
        // The row under edit is read from the fields directly, since withRow would first read that
        // row back from the file.
        if (editing && index.row() == currentRow())
            read();
        else
            table_->withRow(index.row(), read);
        return text;
    } catch (const DbError&) {
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !table_ || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (!columns_.empty() && !columns_[std::size_t(section)].title.isEmpty())
            return columns_[std::size_t(section)].title;
        if (Field* f = table_->findField(columnField(section)))
            return f->displayLabel.isEmpty() ? f->fieldName() : f->displayLabel;
        return columnField(section);
    }
    if (role == Qt::SizeHintRole && !columns_.empty() && columns_[std::size_t(section)].width > 0)
        return QSize(columns_[std::size_t(section)].width, 0);
    return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || readOnly_ || !table_)
        return f;
    if (!columns_.empty() && columns_[std::size_t(index.column())].readOnly)
        return f;
    if (Field* field = table_->findField(columnField(index.column())); field && !field->readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !table_ || !table_->active())
        return false;
    lastError_.clear();
    try {
        // Moving to the edited row comes first, since edit and post act on the current record.
        setCurrentRow(index.row());
        Field& field = table_->fieldByName(columnField(index.column()));
        table_->edit();
        field.setText(value.toString());
        table_->post();
    } catch (const zet::Error& e) {
        lastError_ = e.message();
        try {
            table_->cancel();
        } catch (const zet::Error&) {
        }
        return false;
    }
    return true;
}

} // namespace zet::db
