/*
 * Shows a table's rows in a QTableView through GridModel and edits them cell by cell through
 * GridDelegate. The view's current row and the table's cursor are kept in step both ways:
 * followCursor moves the view when the model reports a new row, currentChanged moves the table
 * when the user picks a cell, and following_ stops each from echoing the other. The model's
 * DataLink writes the open editor through commitEditor. Keys at the end of the rows append, Insert
 * inserts, Ctrl+Delete deletes, and column widths are kept in design pixels and rescaled when the
 * font changes.
 */
#include <zet/common/Error.h>
#include <zet/common/Messages.h>
#include <zet/dbcontrols/DataGrid.h>
#include <zet/dbcontrols/GridDelegate.h>
#include <zet/ui/FormScale.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace zet::dbcontrols {

using db::DataSetState;

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), model_(new GridModel(this)), delegate_(new GridDelegate(model_, this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    ui::SetColumnsScaledByOwner(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are the font height plus 6 pixels high, and the indicator column is one 'W' plus 8
    // pixels wide; changeEvent repeats both when the font changes.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) + 8);
    // A reset loses the current index, so after it the columns are applied again and the view
    // returns to the table's cursor row.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        followCursor(model_->currentRow());
    });
    connect(model_, &GridModel::currentRowChanged, this, &DataGrid::followCursor);
    // Widths that applyColumns sets itself are not stored back. Only a resize of a shown column is
    // stored, converted back to design pixels.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (applying_)
            return;
        if (GridColumn* c = model_->column(section); c && !isColumnHidden(section))
            c->width = ui::FormScale::of(this).designX(size);
    });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
    // Pending text lives in the open cell editor, so a commit or DataLink::updateRecord writes it
    // through commitEditor. With writeStartsEdit set, updateRecord does not call table.edit()
    // first.
    model_->link().writePending = [this] { commitEditor(); };
    model_->link().writeStartsEdit = true;
    // keyPressEvent reads this key once and clears it.
    connect(delegate_, &GridDelegate::editorLeftByKey, this, [this](int key) { editorLeftByKey_ = key; });
    connect(delegate_, &GridDelegate::deleteRowAsked, this, [this] { deleteRow(); });
}

void DataGrid::commitEditor()
{
    // There is nothing to write unless an editor is open and the view is still in editing state.
    QWidget* editor = delegate_->openEditor();
    if (!editor || state() != EditingState)
        return;
    const QModelIndex index = delegate_->editorIndex();
    // An editor whose cell is not on the table's cursor row is passed to commitData rather than to
    // writeCell.
    if (!index.isValid() || index.row() != model_->currentRow()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    // A refused text throws to the caller (a dialog's OK shows it and stays);
    // the editor stays open on its cell with the text.
    const QString text = delegate_->editorText(editor);
    // A combo box editor whose text equals the stored value closes without a write. Every other
    // editor writes, even unchanged text.
    if (!qobject_cast<QComboBox*>(editor) || text != index.data(Qt::EditRole).toString()) {
        const GridDelegate::Writing writing(*delegate_, editor);
        model_->writeCell(index, text);
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab out of the editor of the last cell goes on as Tab on the cell
    // does (a new row), where the view would wrap round to the first row.
    const bool pastTheEnd = hint == QAbstractItemDelegate::EditNextItem && atLastCell();
    QTableView::closeEditor(editor, pastTheEnd ? QAbstractItemDelegate::NoHint : hint);
    // Once the view has left editing state no text is pending, so the link's flag is cleared.
    if (state() != EditingState)
        model_->link().setModified(false);
    // The new row is appended only after the editor really closed, so the last cell's text is not
    // lost.
    if (pastTheEnd && state() != EditingState)
        appendRowAndGoToItsStart();
}

bool DataGrid::atLastCell() const
{
    // The result is true only for a writable, active table whose current cell is on the last row
    // and in the last shown column. When every column is hidden, column 0 counts as last.
    const db::Table* t = table();
    if (!t || !t->active() || model_->readOnly())
        return false;
    int lastColumn = model_->columnCount() - 1;
    while (lastColumn > 0 && isColumnHidden(lastColumn))
        --lastColumn;
    const QModelIndex current = currentIndex();
    return current.isValid() && current.row() == model_->rowCount() - 1 && current.column() == lastColumn;
}

void DataGrid::appendRowAndGoToItsStart()
{
    appendRow();
    // The append failed, after showing its message, or the table has no row, so the current cell
    // is left alone.
    if (model_->currentRow() < 0)
        return;
    // shownColumn(-1) gives the first column that is not hidden.
    setCurrentIndex(model_->index(model_->currentRow(), shownColumn(-1)));
}

int DataGrid::shownColumn(int column) const
{
    // The column itself is returned when it is in range and shown; otherwise the first shown
    // column, or 0 if all are hidden. For example, with columns 0 and 1 hidden, shownColumn(-1)
    // gives 2.
    const int count = model_->columnCount();
    if (column >= 0 && column < count && !isColumnHidden(column))
        return column;
    for (int c = 0; c < count; ++c)
        if (!isColumnHidden(c))
            return c;
    return 0;
}

void DataGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // The filter follows the grid into whatever window it is now shown in, so only that window's
    // hide is watched.
    if (window() == window_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window();
    window_->installEventFilter(this);
}

// The window's program-made hide closes an open editor with NoHint, without commitData, so its
// text is dropped and the link's flag is cleared.
bool DataGrid::eventFilter(QObject* object, QEvent* event)
{
    // Hidden by the program (closed), not minimised by the user.
    if (object == window_ && event->type() == QEvent::Hide && !event->spontaneous() &&
        state() == EditingState) {
        if (QWidget* editor = delegate_->openEditor())
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return QTableView::eventFilter(object, event);
}

void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    model_->setColumns(std::move(columns));
}

int DataGrid::fieldDisplayWidth(const db::Field& field)
{
    using paradox::FieldType;
    // An explicit display width is used up to MaxDefaultColumnChars. Otherwise a width in
    // characters is chosen by field type; for Alpha it is the field size, clamped to
    // 1..MaxDefaultColumnChars.
    if (field.displayWidth > 0)
        return std::min(field.displayWidth, MaxDefaultColumnChars);
    switch (field.dataType()) {
    case FieldType::Alpha:
        return std::clamp(field.size(), 1, MaxDefaultColumnChars);
    case FieldType::Short:
        return 6;
    case FieldType::Long:
    case FieldType::AutoInc:
        return 11;
    case FieldType::Logical:
        return 5;
    case FieldType::Timestamp:
        return 18;
    default:
        return 10;
    }
}

int DataGrid::defaultColumnWidth(int column) const
{
    const db::Field* field = model_->fieldAt(column);
    if (!field)
        return horizontalHeader()->defaultSectionSize();
    // As wide as the field's display width in digits of the grid's font,
    // and never narrower than its title.
    int width = fieldDisplayWidth(*field) * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
    if (!horizontalHeader()->isHidden()) {
        const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // This is the header margin on both sides of the title, plus 2 pixels.
        const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 2;
        width = std::max(width, horizontalHeader()->fontMetrics().horizontalAdvance(title) + margin);
    }
    return width;
}

void DataGrid::applyColumns()
{
    // A column's width is given in design pixels: it grows with the font,
    // and never leaves its title cut.
    const ui::FormScale scale = ui::FormScale::of(this);
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 2;
    // applying_ keeps the sectionResized handler from storing these widths as the user's.
    applying_ = true;
    for (int i = 0; i < model_->columnCount(); ++i) {
        const GridColumn* c = model_->column(i);
        setColumnHidden(i, c && !c->visible);
        int width = defaultColumnWidth(i);
        // A stored width is scaled from design pixels and still widened to fit the title. Without
        // one, defaultColumnWidth gives a width for the current font.
        if (c && c->width > 0) {
            width = scale.x(c->width);
            if (!horizontalHeader()->isHidden()) {
                const QString title = model_->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                width = std::max(width, horizontalHeader()->fontMetrics().horizontalAdvance(title) + margin);
            }
        }
        setColumnWidth(i, width);
    }
    applying_ = false;
    // sizeHint depends on the header's total length, so the layout must ask for it again.
    if (wideForColumns_)
        updateGeometry();
}

QSize DataGrid::sizeHint() const
{
    // With wideForColumns_, the hint is at least the frame on both sides, plus the row indicator,
    // all columns and a vertical scroll bar.
    QSize hint = QTableView::sizeHint();
    if (wideForColumns_) {
        const int header = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        hint.setWidth(std::max(hint.width(), 2 * frameWidth() + header + horizontalHeader()->length() + bar));
    }
    return hint;
}

void DataGrid::setReadOnly(bool readOnly)
{
    model_->setReadOnly(readOnly);
    // These are the same edit triggers the constructor sets.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

void DataGrid::setTitles(bool shown)
{
    horizontalHeader()->setVisible(shown);
}

void DataGrid::setIndicator(bool shown)
{
    verticalHeader()->setVisible(shown);
}

void DataGrid::setRowSelect(bool rowSelect)
{
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void DataGrid::followCursor(int row)
{
    // Calls made while following, or while the grid is disabled, are ignored; changeEvent calls
    // this again once the grid is enabled.
    if (following_ || !isEnabled())
        return;
    following_ = true;
    // The column stays where the user had it (a reset of the rows forgets
    // the current cell), and is never a hidden one.
    const int column = shownColumn(currentIndex().isValid() ? currentIndex().column() : lastColumn_);
    // A row outside the model, such as -1 for no cursor, leaves the view with no current cell.
    if (row >= 0 && row < model_->rowCount()) {
        const QModelIndex target = model_->index(row, column);
        // In row-select mode the whole row is selected. Otherwise NoUpdate adds nothing, and
        // ClearAndSelect selects only the one cell.
        if (currentIndex() != target)
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                          (selectionBehavior() == SelectRows
                                                               ? QItemSelectionModel::Rows
                                                               : QItemSelectionModel::NoUpdate));
        else
            selectionModel()->select(target,
                                     QItemSelectionModel::ClearAndSelect |
                                         (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                                            : QItemSelectionModel::NoUpdate));
        scrollTo(target);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    following_ = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The column is remembered so that followCursor can return to it after a reset.
    if (current.isValid())
        lastColumn_ = current.column();
    if (following_)
        return;
    // A cell the user moved to on another row moves the table there. If the move is refused or
    // lands on another row, the view goes back to the table's row and no column signals are sent.
    if (current.isValid() && current.row() != model_->currentRow()) {
        following_ = true;
        const bool moved = model_->moveTo(current.row());
        following_ = false;
        if (!moved || current.row() != model_->currentRow()) {
            followCursor(model_->currentRow());
            return;
        }
    }
    if (previous.isValid() && current.column() != previous.column())
        emit colExit(previous.column());
    if (current.isValid() && (!previous.isValid() || current.column() != previous.column()))
        emit colEnter(current.column());
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    db::Table* t = table();
    // Typing into an empty table in browse mode first appends a row, then opens the editor on row
    // 0, in the typed cell's column if that column is shown.
    if (trigger == AnyKeyPressed && t && t->active() && t->isEmpty() && t->state() == DataSetState::Browse &&
        !model_->readOnly()) {
        appendRow();
        return markEditing(QTableView::edit(model_->index(0, shownColumn(index.column())), trigger, event));
    }
    // What is typed never goes into a column the grid hides.
    if (index.isValid() && isColumnHidden(index.column()))
        return false;
    // A cell of another row than the table's (the move there was refused)
    // is not edited: what was typed would go to the row the table is on.
    if (index.isValid() && t && t->active() && model_->currentRow() >= 0 &&
        index.row() != model_->currentRow())
        return false;
    return markEditing(QTableView::edit(index, trigger, event));
}

bool DataGrid::markEditing(bool opened)
{
    // Only an editor that really opened marks the link modified, so commit and updateRecord then
    // write its text.
    if (opened && state() == EditingState)
        model_->link().setModified(true);
    return opened;
}

void DataGrid::appendRow()
{
    db::Table* t = table();
    if (!t || !t->active() || model_->readOnly())
        return;
    // A new row that is still untouched is not appended again, so repeated Down keys give one
    // blank row.
    if (t->state() == DataSetState::Insert && !t->modified())
        return;
    try {
        // The pending text of every control on this table is written before the table leaves its
        // row. expectInsertAt tells the model where the new row appears, and -1 withdraws that if
        // any step throws.
        DataLink::updateRecord(*t);
        t->checkBrowseMode();
        model_->expectInsertAt(t->recordCount());
        t->append();
    } catch (const zet::Error& e) {
        model_->expectInsertAt(-1);
        msg::error(e.message());
    }
}

void DataGrid::insertRow()
{
    db::Table* t = table();
    if (!t || !t->active() || model_->readOnly())
        return;
    try {
        DataLink::updateRecord(*t);
        t->checkBrowseMode();
        // The new row takes the current row's place, with recNo() - 1 as that row's index; an
        // empty table gets it at 0.
        model_->expectInsertAt(t->isEmpty() ? 0 : t->recNo() - 1);
        t->insert();
    } catch (const zet::Error& e) {
        model_->expectInsertAt(-1);
        msg::error(e.message());
    }
}

bool DataGrid::deleteRow()
{
    db::Table* t = table();
    if (!t || !t->active() || model_->readOnly())
        return false;
    // An empty table can still lose the row that is being inserted.
    if (t->state() != DataSetState::Insert && t->isEmpty())
        return false;
    if (confirmDelete_ && !msg::confirm(QStringLiteral("Delete record?")))
        return false;
    // An open editor goes with its row, unwritten.
    if (QWidget* editor = delegate_->openEditor(); editor && state() == EditingState)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    try {
        t->deleteRecord();
        return true;
    } catch (const zet::Error& e) {
        msg::error(e.message());
        return false;
    }
}

void DataGrid::leave()
{
    db::Table* t = table();
    // A blank inserted row is dropped when the grid is left; a row with any change stays.
    if (t && t->active() && t->state() == DataSetState::Insert && !t->modified())
        t->cancel();
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    db::Table* t = table();
    // The key that closed the editor counts for this key press only.
    const int leftByKey = std::exchange(editorLeftByKey_, 0);
    // Enter that wrote a cell goes on to the window (a dialog's OK).
    if (leftByKey == Qt::Key_Return && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    // Grid keys act only when no editor is open; otherwise the editor's own keys come first.
    const bool editable = t && t->active() && !model_->readOnly() && state() != EditingState;
    const bool lastRow = currentIndex().row() == model_->rowCount() - 1;
    if (editable) {
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            deleteRow();
            return;
        }
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            insertRow();
            return;
        }
        if (event->key() == Qt::Key_Escape &&
            (t->state() == DataSetState::Edit || t->state() == DataSetState::Insert)) {
            t->cancel();
            return;
        }
        // Down on the last row, or in an empty grid, appends a row instead of moving.
        if (event->key() == Qt::Key_Down && (lastRow || model_->rowCount() == 0)) {
            appendRow();
            return;
        }
        if (event->key() == Qt::Key_Tab && atLastCell()) {
            appendRowAndGoToItsStart();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    emit keyReleased(event->key(), event->modifiers());
}

void DataGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now))
        return; // into the cell editor
    // A box or list put up over the window (a delete's question, say) does
    // not leave the grid: the row being inserted stays what the question is
    // about, and the grid has the focus again when the box closes.
    if (!window()->isHidden() && (!now || now->window() != window()))
        return;
    if (state() != EditingState)
        leave();
}

void DataGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Enabling the grid catches up with cursor moves that were ignored while it was disabled.
    if (event->type() == QEvent::EnabledChange && isEnabled())
        followCursor(model_->currentRow());
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) + 8);
        applyColumns();
    }
}

} // namespace zet::dbcontrols
