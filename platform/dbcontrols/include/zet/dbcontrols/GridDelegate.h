#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace zet::dbcontrols {

class GridModel;

// Cell editors of a DataGrid: a drop-down for columns with a pick list
// (editable) or a look-up list (choice only), the plain edit otherwise.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(GridModel* model, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Called for every cell before it is drawn; may change the colours and
    // font of the option (the grid's cell drawing event).
    std::function<void(int row, int column, QStyleOptionViewItem& option)> onDrawCell;

    // The editor made last; null once it is gone.
    QWidget* openEditor() const { return editor_; }
    // The cell of the editor made last.
    QModelIndex editorIndex() const { return editorIndex_; }
    // The text an editor holds, as it is written into its cell.
    QString editorText(QWidget* editor) const;

    // For its life an editor's text is being written into its cell: what the
    // write sets off on the row (its edit begun, a refusal) does not put the
    // stored value back into that editor, so a refused text stays in it.
    class Writing {
    public:
        Writing(const GridDelegate& delegate, QWidget* editor)
            : delegate_(delegate), previous_(delegate.writing_)
        {
            delegate_.writing_ = editor;
        }
        ~Writing() { delegate_.writing_ = previous_; }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;

    private:
        const GridDelegate& delegate_;
        QPointer<QWidget> previous_;
    };

signals:
    // Enter was pressed in an editor (written and closed); the key goes on
    // to the grid. Esc closes an editor unwritten and goes no further.
    void editorLeftByKey(int key);
    // Ctrl+Delete in a look-up editor, which has no text to delete in: the
    // grid's row delete.
    void deleteRowAsked();

protected:
    // An editor whose window is being hidden is not written when it loses
    // the focus: a dialog that was cancelled or closed stores nothing it held.
    // A text the cell refuses (Enter, or the focus moved to another control)
    // keeps the editor open on its cell with the text.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    GridModel* model_;
    mutable QPointer<QWidget> editor_;
    mutable QPersistentModelIndex editorIndex_;
    // The last write of an editor into its cell was refused.
    mutable bool refused_ = false;
    mutable QPointer<QWidget> writing_;
};

} // namespace zet::dbcontrols
