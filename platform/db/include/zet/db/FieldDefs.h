#pragma once

#include <zet/paradox/TableDef.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace zet::db {

using paradox::FieldType;

// One field of a table to be created.
struct FieldDefinition {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0; // text length (20 when 0), memo part kept in the record, BCD decimals
    bool required = false;
};

// The field definitions of a table, in field order, filled before
// Table::createTable().
class FieldDefs {
public:
    void clear() { defs_.clear(); }
    void add(const QString& name, FieldType type, int size = 0, bool required = false)
    {
        defs_.push_back(FieldDefinition{name, type, size, required});
    }
    int count() const { return int(defs_.size()); }
    const FieldDefinition& operator[](int i) const { return defs_.at(std::size_t(i)); }
    const std::vector<FieldDefinition>& items() const { return defs_; }

private:
    std::vector<FieldDefinition> defs_;
};

// One index of a table to be created. Only a primary index is kept in the
// files; its fields (separated by ';') must be the table's leading fields.
struct IndexDefinition {
    QString name;
    QString fields;
    bool primary = true;
};

class IndexDefs {
public:
    void clear() { defs_.clear(); }
    void add(const QString& name, const QString& fields, bool primary = true)
    {
        defs_.push_back(IndexDefinition{name, fields, primary});
    }
    int count() const { return int(defs_.size()); }
    const std::vector<IndexDefinition>& items() const { return defs_; }

private:
    std::vector<IndexDefinition> defs_;
};

} // namespace zet::db
