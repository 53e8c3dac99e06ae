#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QLabel>

namespace zet::dbcontrols {

// A label showing one field's display text (through its text handlers).
class DataLabel : public QLabel {
    Q_OBJECT
public:
    explicit DataLabel(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setTable(db::Table* table) { link_.setTable(table); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    db::Field* field() const { return link_.field(); }
    DataLink& link() { return link_; }

private:
    void load();

    DataLink link_;
};

} // namespace zet::dbcontrols
