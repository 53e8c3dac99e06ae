#include <zet/common/Error.h>
#include <zet/db/Table.h>
#include <zet/dbcontrols/GridDelegate.h>
#include <zet/dbcontrols/GridModel.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QPushButton>
#include <QTimer>

namespace zet::dbcontrols {

namespace {

// Takes the mouse press that is being delivered (the one that moved the
// focus), and goes at the next turn of the event loop in any case.
class PressTaker : public QObject {
public:
    PressTaker()
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        qApp->removeEventFilter(this);
        return true;
    }
};

} // namespace

GridDelegate::GridDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    editorIndex_ = index;
    const GridColumn* column = model_->column(index.column());
    if (!column || (column->pickList.isEmpty() && !column->lookupTable)) {
        editor_ = QStyledItemDelegate::createEditor(parent, option, index);
        return editor_;
    }
    auto* combo = new QComboBox(parent);
    editor_ = combo;
    combo->setMaxVisibleItems(std::max(1, column->dropDownRows));
    if (!column->pickList.isEmpty()) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(column->pickList);
    } else {
        db::Table* t = column->lookupTable;
        combo->addItem(QString());
        if (t->active()) {
            try {
                db::Field& shown = t->fieldByName(column->lookupField);
                const int n = t->recordCount();
                for (int i = 0; i < n; ++i)
                    t->withRow(i, [&] { combo->addItem(shown.displayText()); });
            } catch (const zet::Error&) {
            }
        }
    }
    return combo;
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::FocusOut) {
        // A window being hidden takes the focus from its editor before it
        // says it is hidden.
        if (editor->window()->isHidden())
            return false;
        // A box or list put up over the window (the refusal of this very
        // text, say) leaves the editor as it is: it has the focus again when
        // the box closes.
        QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != editor->window() || editor->isAncestorOf(now))
            return false;
        // Another control of the window: the text is written first. A text
        // refused on the way to the window's default button (OK) or to
        // another cell keeps its cell: the editor stays open with it and
        // takes the focus back, and the click does not reach its target.
        // On the way to any other control (Cancel, say) the refused text is
        // dropped and the cell keeps its value, so that control stays usable.
        refused_ = false;
        emit commitData(editor);
        const auto* button = qobject_cast<QPushButton*>(now);
        if (refused_ && ((button && button->isDefault()) || now->isAncestorOf(editor))) {
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                new PressTaker;
            QTimer::singleShot(0, editor, [editor] { editor->setFocus(Qt::OtherFocusReason); });
            return false;
        }
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (key->key() == Qt::Key_Escape && plain) {
            // Closes the editor, its text dropped, and nothing else: the key
            // is not the window's Cancel.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain) {
            // Written now, before the key reaches the window's default button.
            // A refused text (its message was shown) keeps the editor open and
            // the key goes no further.
            refused_ = false;
            emit commitData(editor);
            if (refused_)
                return true;
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit editorLeftByKey(Qt::Key_Return);
            return false;
        }
        const auto* combo = qobject_cast<QComboBox*>(editor);
        if (key->key() == Qt::Key_Delete && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier &&
            combo && !combo->isEditable()) {
            emit deleteRowAsked();
            return true;
        }
        const bool shiftOnly = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
        if ((key->key() == Qt::Key_Tab && plain) || (key->key() == Qt::Key_Backtab && (plain || shiftOnly))) {
            // To the next or previous cell, the text written first; a refused
            // text keeps its cell and its editor, as Enter does.
            refused_ = false;
            emit commitData(editor);
            if (refused_)
                return true;
            emit closeEditor(editor, key->key() == Qt::Key_Tab ? QAbstractItemDelegate::EditNextItem
                                                               : QAbstractItemDelegate::EditPreviousItem);
            return true;
        }
        const bool rowKey = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                            key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        if (rowKey && plain && !combo) {
            // To another row: the text is written here, before the grid moves,
            // as Enter and Tab do. A refused text (its message shown) keeps its
            // cell and editor and the key goes no further; a written one closes
            // the editor and the key moves the grid's cursor.
            refused_ = false;
            emit commitData(editor);
            if (refused_)
                return true;
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return false;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    if (!onDrawCell) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    onDrawCell(index.row(), index.column(), cell);
    QStyledItemDelegate::paint(painter, cell, index);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (editor == writing_)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        const int at = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (at >= 0)
            combo->setCurrentIndex(at);
        else if (combo->isEditable())
            combo->setEditText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

QString GridDelegate::editorText(QWidget* editor) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    const QByteArray name = editor->metaObject()->userProperty().name();
    return name.isEmpty() ? QString() : editor->property(name.constData()).toString();
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const Writing writing(*this, editor);
    if (qobject_cast<QComboBox*>(editor)) {
        const QString text = editorText(editor);
        if (text != index.data(Qt::EditRole).toString())
            refused_ = !model->setData(index, text, Qt::EditRole);
        return;
    }
    const QByteArray name = editor->metaObject()->userProperty().name();
    if (name.isEmpty()) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    refused_ = !model->setData(index, editor->property(name.constData()), Qt::EditRole);
}

} // namespace zet::dbcontrols
