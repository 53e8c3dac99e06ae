#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QComboBox>

#include <vector>

namespace zet::dbcontrols {

class PopupChoice;

// A look-up list: offers the listField values of the rows of another table
// (the list source, as its filter and master link show them at the moment
// the list opens) and stores the chosen row's keyField value in the bound
// field (through setText). The list source's cursor moves to the chosen
// row. A stored key that the list does not hold is shown as it is when key
// and list field are the same, else as no choice.
//
// dropDown() is emitted before the items are read, so a handler may filter
// the list table first; closeUp() after the list closed, the choice stored.
// A user's change of the entry on the closed box (Up, Down, Page Up, Home,
// a typed letter, the wheel) is a choice as one made in the open list: it is
// stored and closeUp() follows, closedByChoice() true.
class DataLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DataLookupComboBox(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setTable(db::Table* table) { link_.setTable(table); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    db::Field* field() const { return link_.field(); }
    void setListSource(db::DataSource* source) { list_.setDataSource(source); }
    void setListTable(db::Table* table) { list_.setTable(table); }
    // keyField: the list table's field whose value is stored; listField:
    // the one shown (the key field when empty).
    void setKeyField(const QString& name);
    void setListField(const QString& name);
    void setReadOnlyData(bool readOnly);
    DataLink& link() { return link_; }

    // The shown text of the stored key.
    QString displayedText() const;
    // The offered keys and texts, in list order.
    QStringList keys() const;
    // Chooses the row with this key as the user does; false when the list
    // does not offer it or the field refused it.
    bool choose(const QString& key);

    // The list last closed by taking a row (a click on it, Enter), or the
    // entry was changed on the closed box; not by Esc or a click elsewhere:
    // a close-up handler acts on a choice only.
    bool closedByChoice() const { return closedByChoice_; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void dropDown();
    void closeUp();

private:
    void fillItems();
    void load();
    void onChosen(int index);
    void takeChoice(int index);
    QString listFieldName() const { return listField_.isEmpty() ? keyField_ : listField_; }

    DataLink link_;
    DataLink list_;
    QString keyField_;
    QString listField_;
    bool loading_ = false;
    bool popupShown_ = false;
    bool closedByChoice_ = false;
    int shownIndex_ = -1;
    std::vector<QMetaObject::Connection> listConnections_;
    PopupChoice* choice_;
};

} // namespace zet::dbcontrols
