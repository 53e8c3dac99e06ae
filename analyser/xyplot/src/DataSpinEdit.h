#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QSpinBox>

namespace zet::xyplot {

// A numeric field with a spinner over an integer field: shows the value
// stored, also one outside the steps' range, and nothing where the field is
// empty; writes each value the user sets at once. The spinner steps through
// setSteps' range (wrapping when set); from an empty field or a value
// outside it, Up gives the lowest step and Down the highest.
class DataSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit DataSpinEdit(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    dbcontrols::DataLink& link() { return link_; }
    void setSteps(int lowest, int highest);
    // The field is empty and the box shows nothing.
    bool showsEmpty() const { return empty_; }

    void stepBy(int steps) override;

private:
    void load();
    void show(int value, bool empty);
    void onChanged(int value);
    void store();

    dbcontrols::DataLink link_;
    bool loading_ = false;
    bool empty_ = false;
    int lowest_ = 0;
    int highest_ = 99;
};

} // namespace zet::xyplot
