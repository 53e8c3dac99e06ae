#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QSpinBox>

namespace zet::xyplot {

// A numeric field with a spinner over an integer field: shows the field's
// value (clamped to the range) and writes each value the user sets at once.
class DataSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit DataSpinEdit(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    dbcontrols::DataLink& link() { return link_; }

private:
    void load();
    void onChanged(int value);

    dbcontrols::DataLink link_;
    bool loading_ = false;
};

} // namespace zet::xyplot
