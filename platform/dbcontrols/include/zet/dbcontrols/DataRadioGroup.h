#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

namespace zet::dbcontrols {

// A group of radio buttons for one field. Button i stores values()[i], by
// default its index ("0", "1", ...), through setText; the button whose
// value equals the field's text is checked, none when no value matches (an
// empty field). A click puts the table into edit state and writes the
// value at once. changed() follows every change of the shown choice, by a
// click or by the row.
class DataRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DataRadioGroup(QWidget* parent = nullptr);
    explicit DataRadioGroup(const QString& title, QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setTable(db::Table* table) { link_.setTable(table); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    db::Field* field() const { return link_.field(); }
    void setItems(const QStringList& captions);
    // Stored values of the buttons, in order; missing ones are the index.
    void setValues(const QStringList& values);
    QStringList values() const;
    void setReadOnlyData(bool readOnly);
    DataLink& link() { return link_; }

    int itemIndex() const { return index_; } // -1: no choice
    // Chooses button `index` as a click does.
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

signals:
    void changed();

private:
    void load();
    void showIndex(int index);

    DataLink link_;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
    QStringList values_;
    int index_ = -1;
    bool loading_ = false;
};

} // namespace zet::dbcontrols
