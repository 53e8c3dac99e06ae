#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QCheckBox>

namespace zet::dbcontrols {

// A check box of one field: checked when the field's text equals the
// checked value (default "True"), compared ignoring case, so Boolean fields
// and text fields holding "True"/"False" work alike. Changing the state, by
// a click or by setChecked() from code, puts the table into edit state and
// writes the checked or unchecked value at once (through setText), then
// emits changed().
class DataCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DataCheckBox(QWidget* parent = nullptr);
    explicit DataCheckBox(const QString& text, QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setTable(db::Table* table) { link_.setTable(table); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    db::Field* field() const { return link_.field(); }
    void setValueChecked(const QString& value) { checkedValue_ = value; }
    void setValueUnchecked(const QString& value) { uncheckedValue_ = value; }
    void setReadOnlyData(bool readOnly);
    DataLink& link() { return link_; }

signals:
    void changed();

private:
    void load();
    void onToggled(bool on);

    DataLink link_;
    QString checkedValue_ = QStringLiteral("True");
    QString uncheckedValue_ = QStringLiteral("False");
    bool loading_ = false;
};

} // namespace zet::dbcontrols
