#pragma once

#include <QStyledItemDelegate>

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

private:
    GridModel* model_;
};

} // namespace zet::dbcontrols
