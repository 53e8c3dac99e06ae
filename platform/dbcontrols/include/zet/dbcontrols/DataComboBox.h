#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QComboBox>
#include <QStringList>

namespace zet::dbcontrols {

class PopupChoice;

// A drop-down of one field with a fixed pick list (setItems). Editable by
// default, so another text can be typed; setEditable(false) allows only the
// items. Choosing an item puts the table into edit state and writes the
// item's text into the field at once (through setText); typed text is
// written as in DataEdit. A stored text that is not an item is shown as it
// is (editable) or as no choice. A user's change of the entry on the closed
// box (Up, Down, a typed letter on a box that is not editable, the wheel) is
// a choice as one made in the open list: changed() and then closeUp().
class DataComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DataComboBox(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setTable(db::Table* table) { link_.setTable(table); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    db::Field* field() const { return link_.field(); }
    void setItems(const QStringList& items);
    void setReadOnlyData(bool readOnly);
    DataLink& link() { return link_; }

    bool commit() { return link_.commit(); }

    void showPopup() override;
    void hidePopup() override;

signals:
    void dropDown(); // before the list opens
    void closeUp();  // after the list closed, or a choice on the closed box
    void changed();  // the user chose an item or typed

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();
    void onChosen(int index);
    void onEdited(const QString& text);

    DataLink link_;
    bool loading_ = false;
    bool popupShown_ = false;
    int shownIndex_ = -1;
    PopupChoice* choice_;
};

} // namespace zet::dbcontrols
