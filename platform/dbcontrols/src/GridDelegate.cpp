#include <zet/common/Error.h>
#include <zet/db/Table.h>
#include <zet/dbcontrols/GridDelegate.h>
#include <zet/dbcontrols/GridModel.h>

#include <QComboBox>
#include <QKeyEvent>

namespace zet::dbcontrols {

GridDelegate::GridDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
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
    // A window being hidden takes the focus from its editor before it says
    // it is hidden.
    if (event->type() == QEvent::FocusOut && editor->window()->isHidden())
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (key->key() == Qt::Key_Escape && plain) {
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit editorLeftByKey(Qt::Key_Escape);
            return false;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain) {
            // Written now, before the key reaches the window's default button.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit editorLeftByKey(Qt::Key_Return);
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

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentText() != index.data(Qt::EditRole).toString())
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace zet::dbcontrols
