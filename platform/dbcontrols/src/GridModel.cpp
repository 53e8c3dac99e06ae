#include <zet/common/Error.h>
#include <zet/common/Messages.h>
#include <zet/db/DbError.h>
#include <zet/dbcontrols/GridModel.h>

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <utility>

namespace zet::dbcontrols {

namespace {

// While a cell's text is written and a refusal of it answered, the grid
// does not reset for rows that other programs added or removed
// (GridModel::onRows): the refusal's box runs inside the key, click or focus
// change that wrote the text, and a reset would take the editor from under
// it. Once the outermost write is over the rows show, queued.
template <typename Rows> auto holdResets(bool& holding, bool& pending, QObject* context, Rows showRows)
{
    const bool held = std::exchange(holding, true);
    return qScopeGuard([&holding, &pending, context, showRows, held] {
        holding = held;
        if (!held && pending)
            QMetaObject::invokeMethod(
                context,
                [&pending, showRows] {
                    if (std::exchange(pending, false))
                        showRows();
                },
                Qt::QueuedConnection);
    });
}

} // namespace

using db::DataSetState;

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent)
{
    connect(&link_, &DataLink::tableChanged, this, [this] {
        for (const auto& c : connections_)
            disconnect(c);
        connections_.clear();
        if (db::Table* t = link_.table()) {
            connections_.push_back(connect(t, &db::Table::rowsChanged, this, &GridModel::onRows));
            connections_.push_back(connect(t, &db::Table::stateChanged, this, &GridModel::onState));
            connections_.push_back(connect(t, &db::Table::scrolled, this, &GridModel::onScrolled));
            connections_.push_back(connect(t, &db::Table::fieldChanged, this, &GridModel::onField));
        }
        beginResetModel();
        insertAt_ = -1;
        lastRow_ = 0;
        rows_ = 0;
        endResetModel();
        onRows();
    });
}

void GridModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
    shownColumns_ = columnCount();
}

void GridModel::setColumnTitle(int index, const QString& title)
{
    if (GridColumn* c = column(index)) {
        c->title = title;
        emit headerDataChanged(Qt::Horizontal, index, index);
    }
}

GridColumn* GridModel::column(int index)
{
    if (index < 0 || index >= int(columns_.size()))
        return nullptr;
    return &columns_[std::size_t(index)];
}

bool GridModel::inserting() const
{
    db::Table* t = link_.table();
    return t && t->state() == DataSetState::Insert;
}

void GridModel::onRows()
{
    if (writing_) {
        if (!rowsPending_) {
            rowsPending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rowsPending_ = false;
                    onRows();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    db::Table* t = link_.table();
    const bool open = t && t->active();
    int count = open ? t->recordCount() : 0;
    if (!inserting())
        insertAt_ = -1;
    if (insertAt_ >= 0)
        ++count;
    if (count != rows_ || columnCount() != shownColumns_) {
        if (answering_) {
            resetPending_ = true;
            return;
        }
        beginResetModel();
        rows_ = count;
        endResetModel();
        shownColumns_ = columnCount();
    } else if (rows_ > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    }
    if (open && !inserting() && t->recNo() > 0)
        lastRow_ = t->recNo() - 1;
    emit currentRowChanged(currentRow());
}

void GridModel::onState()
{
    db::Table* t = link_.table();
    if (inserting() && insertAt_ < 0) {
        const int n = t->recordCount();
        insertAt_ = expectedInsert_ >= 0 ? std::min(expectedInsert_, n) : std::clamp(lastRow_, 0, n);
        expectedInsert_ = -1;
        if (t->isEmpty())
            insertAt_ = 0;
    }
    onRows();
}

void GridModel::onScrolled()
{
    db::Table* t = link_.table();
    if (t && t->active() && !inserting() && t->recNo() > 0)
        lastRow_ = t->recNo() - 1;
    if (rows_ > 0)
        emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    emit currentRowChanged(currentRow());
}

void GridModel::onField()
{
    const int row = currentRow();
    if (row >= 0 && row < rows_ && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int GridModel::currentRow() const
{
    db::Table* t = link_.table();
    if (!t || !t->active())
        return -1;
    if (insertAt_ >= 0)
        return insertAt_;
    if (t->isEmpty())
        return -1;
    return gridRow(t->recNo() - 1);
}

int GridModel::gridRow(int tableIndex) const
{
    if (insertAt_ >= 0 && tableIndex >= insertAt_)
        return tableIndex + 1;
    return tableIndex;
}

int GridModel::tableIndexOf(int row) const
{
    if (insertAt_ >= 0) {
        if (row == insertAt_)
            return -1;
        if (row > insertAt_)
            return row - 1;
    }
    return row;
}

bool GridModel::moveTo(int row)
{
    db::Table* t = link_.table();
    if (!t || !t->active() || row < 0 || row >= rows_ || row == currentRow())
        return true;
    try {
        DataLink::updateRecord(*t);
        // The row is found again by what it holds: posting a pending row
        // can move the others (a new key sorts in before them).
        const int target = tableIndexOf(row);
        const db::Bookmark wanted = target >= 0 ? t->bookmarkAt(target) : db::Bookmark{};
        t->checkBrowseMode();
        if (wanted.isValid())
            t->gotoBookmark(wanted);
        return true;
    } catch (const db::RowChangedError& e) {
        msg::error(e.message());
        showTableAsItIs();
        emit currentRowChanged(currentRow());
        return false;
    } catch (const zet::Error& e) {
        msg::error(e.message());
        emit currentRowChanged(currentRow());
        return false;
    }
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (!columns_.empty())
        return int(columns_.size());
    db::Table* t = link_.table();
    return t && t->active() ? t->fieldCount() : 0;
}

QString GridModel::fieldNameAt(int column) const
{
    if (!columns_.empty())
        return column >= 0 && column < int(columns_.size()) ? columns_[std::size_t(column)].fieldName
                                                            : QString();
    db::Table* t = link_.table();
    return t && t->active() && column >= 0 && column < t->fieldCount() ? t->field(column).fieldName()
                                                                       : QString();
}

db::Field* GridModel::fieldAt(int column) const
{
    db::Table* t = link_.table();
    return t && t->active() ? t->findField(fieldNameAt(column)) : nullptr;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_)
        return {};
    if (role == Qt::TextAlignmentRole && !columns_.empty())
        return QVariant::fromValue(columns_[std::size_t(index.column())].alignment);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    db::Table* t = link_.table();
    db::Field* field = fieldAt(index.column());
    if (!field)
        return {};
    QString text;
    auto read = [&] { text = role == Qt::EditRole ? field->text() : field->displayText(); };
    try {
        const int tableIndex = tableIndexOf(index.row());
        const bool editing = t->state() == DataSetState::Edit || t->state() == DataSetState::Insert;
        if (tableIndex < 0 || (editing && index.row() == currentRow()))
            read();
        else if (tableIndex < t->recordCount())
            t->withRow(tableIndex, read);
    } catch (const zet::Error&) {
        return {};
    }
    return text;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole)
            return {};
        db::Table* t = link_.table();
        if (!t || section != currentRow())
            return QString();
        switch (t->state()) {
        case DataSetState::Edit:
            return QStringLiteral("I");
        case DataSetState::Insert:
            return QStringLiteral("*");
        default:
            return QStringLiteral("\u25b6");
        }
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!columns_.empty() && section >= 0 && section < int(columns_.size()) &&
        !columns_[std::size_t(section)].title.isEmpty())
        return columns_[std::size_t(section)].title;
    if (db::Field* f = fieldAt(section))
        return f->displayLabel.isEmpty() ? f->fieldName() : f->displayLabel;
    return fieldNameAt(section);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || readOnly_)
        return f;
    if (!columns_.empty() && columns_[std::size_t(index.column())].readOnly)
        return f;
    if (db::Field* field = fieldAt(index.column()); field && !field->readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (!link_.table() || !fieldAt(index.column()))
        return false;
    if (index.row() != currentRow() && !moveTo(index.row()))
        return false;
    // The box that refuses the text runs while the editor is still in the
    // key, click or focus change that wrote it: rows another program added
    // or removed meanwhile show after that.
    const auto held = holdResets(answering_, resetPending_, this, [this] { onRows(); });
    try {
        writeCell(index, value.toString());
        return true;
    } catch (const zet::Error& e) {
        msg::error(e.message());
        return false;
    }
}

void GridModel::writeCell(const QModelIndex& index, const QString& text)
{
    db::Table* t = link_.table();
    db::Field* field = fieldAt(index.column());
    if (!t || !field || !(flags(index) & Qt::ItemIsEditable))
        return;
    if (t->state() != DataSetState::Edit && t->state() != DataSetState::Insert) {
        if (field->text() == text)
            return;
        // The cursor is on the row typed on (setData() moved it there, by
        // what the row holds); edit() finds that row again after other
        // programs' changes, or refuses when it is gone or was changed.
        // Rows that other programs added or removed show once the cell's
        // editor is done with: a reset now would take the editor from
        // under the key that is writing it.
        const QScopedValueRollback<bool> writing(writing_, true);
        try {
            t->edit();
        } catch (const db::RowChangedError&) {
            showTableAsItIs();
            throw;
        }
    }
    field->setText(text);
}

void GridModel::showTableAsItIs()
{
    // After a refusal: the grid shows the stored rows, and its current row
    // (the one in the gone row's place) is the row the next typing is for.
    db::Table* t = link_.table();
    if (!t || !t->active())
        return;
    try {
        if (t->state() == DataSetState::Edit)
            t->cancel();
        if (t->rowLost() && t->recNo() > 0)
            t->setRecNo(t->recNo());
        else
            t->refresh();
    } catch (const zet::Error&) {
    }
    onRows();
}

} // namespace zet::dbcontrols
