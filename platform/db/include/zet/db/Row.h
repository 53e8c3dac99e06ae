#pragma once

#include <zet/paradox/TableDef.h>

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zet::db {

class Table;

// Read access to one stored row by field name, without moving any cursor.
// Filters receive the candidate row this way. Valid only during the call
// (or, from Table::rowAt, until the table changes).
class Row {
public:
    Row(const Table& table, const paradox::Record& record) : table_(&table), record_(&record) {}

    // Each throws DbError("<table>: Field '<name>' not found.").
    const paradox::Value& value(const QString& field) const;
    bool isNull(const QString& field) const;
    QVariant asVariant(const QString& field) const;
    QString asString(const QString& field) const;
    double asFloat(const QString& field) const;
    int asInteger(const QString& field) const;
    bool asBoolean(const QString& field) const;
    QDateTime asDateTime(const QString& field) const;

    const paradox::Record& record() const { return *record_; }

private:
    const Table* table_;
    const paradox::Record* record_;
};

// The values of a few fields of one stored row, in the order they were asked
// for (Table::readKeyRange); each reads as a Field of that value reads.
class FieldValues {
public:
    explicit FieldValues(const paradox::Record& values) : values_(&values) {}

    const paradox::Value& value(int i) const { return (*values_)[std::size_t(i)]; }
    bool isNull(int i) const { return paradox::isNull(value(i)); }
    double asFloat(int i) const; // null reads 0
    QDateTime asDateTime(int i) const;

private:
    const paradox::Record* values_;
};

} // namespace zet::db
