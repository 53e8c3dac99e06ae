#pragma once

#include <zet/dbcontrols/GridDelegate.h>
#include <zet/dbcontrols/GridModel.h>

#include <QPointer>
#include <QTableView>

namespace zet::dbcontrols {

// A grid over one table cursor (see GridModel): titles, the row indicator,
// columns with titles, widths, pick lists and look-up lists, read-only or
// editable. The grid and the cursor move together: selecting a row moves
// the cursor (posting a changed row it leaves, dropping an unchanged new
// one), and moves made by code or other controls select the row.
//
// Keys of an editable grid: Down on the last row and Tab from the last cell
// append a row, Insert inserts one before the current row, Ctrl+Delete
// deletes the current row (after "Delete record?" when confirmDelete is
// set), Esc cancels the row's pending changes. When the grid is left (it
// loses the focus, or leave() is called) an unchanged new row is dropped.
//
// An open cell editor is a pending value of the grid's link: every
// DataLink::updateRecord() of the table (which a dialog's OK calls before it
// posts) writes and closes it, whichever way OK was reached (a click, Enter,
// its accelerator). Enter in a cell editor writes the cell and goes on to the
// window (a dialog's OK); Esc in a cell editor drops the typed text and
// closes the editor only (a second Esc cancels the row's pending changes, a
// third is the dialog's Cancel). Ctrl+Delete in a look-up editor (which has
// no text to delete in) is the grid's Ctrl+Delete. When the grid's window is
// hidden an open editor is dropped unwritten.
//
// colEnter()/colExit() follow the current column; cellClicked() a click on
// a cell; keyReleased() every key released in the grid.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { model_->link().setDataSource(source); }
    void setTable(db::Table* table) { model_->link().setTable(table); }
    db::Table* table() const { return model_->table(); }
    GridModel* gridModel() const { return model_; }
    GridDelegate* gridDelegate() const { return delegate_; }

    void setColumns(std::vector<GridColumn> columns);
    void setReadOnly(bool readOnly);
    bool readOnly() const { return model_->readOnly(); }
    void setTitles(bool shown);
    void setIndicator(bool shown);
    void setRowSelect(bool rowSelect);
    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    // The grid wishes to be wide enough for all its columns (a window that
    // takes its layout's wish opens showing every column).
    void setWideForColumns(bool wide)
    {
        wideForColumns_ = wide;
        updateGeometry();
    }
    QSize sizeHint() const override;

    // A column without a width of its own is as wide as its field's display
    // width in characters (Field::displayWidth, else by type: an alpha
    // field's size, capped at MaxDefaultColumnChars) in the grid's font, and
    // at least as wide as its title.
    static constexpr int MaxDefaultColumnChars = 64;
    static int fieldDisplayWidth(const db::Field& field);
    int defaultColumnWidth(int column) const;

    // The actions of the keys above, for buttons and tests.
    void appendRow();
    void insertRow();
    bool deleteRow();
    // The grid is left: an unchanged new row is dropped.
    void leave();

signals:
    void colEnter(int column);
    void colExit(int column);
    void cellClicked(int row, int column);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void commitEditor();
    bool markEditing(bool opened);
    // The current cell is the last visible one of the last row of an
    // editable table: Tab there begins a new row.
    bool atLastCell() const;
    void appendRowAndGoToItsStart();
    // `column` when it is shown, else the first shown column.
    int shownColumn(int column) const;

    void applyColumns();
    bool applying_ = false;
    void followCursor(int row);

    GridModel* model_;
    GridDelegate* delegate_;
    QPointer<QWidget> window_; // watched for its hiding
    bool confirmDelete_ = true;
    bool wideForColumns_ = false;
    bool following_ = false;
    int lastColumn_ = -1;     // the column of the last current cell
    int editorLeftByKey_ = 0; // Enter that just closed a cell editor
};

} // namespace zet::dbcontrols
