/*
 * Reads one field of a row by name and converts the stored value into a variant, text, number,
 * flag or date with the ValueConvert helpers. The field's position comes from the owning table's
 * field list and indexes the record the row points at.
 */
#include "ValueConvert.h"

#include <zet/db/DbError.h>
#include <zet/db/Row.h>
#include <zet/db/Table.h>

namespace zet::db {

const paradox::Value& Row::value(const QString& field) const
{
    // fieldIndex() gives -1 for a name the table does not know. An index at or past the record's
    // end also throws, so a record shorter than the field list never reads out of range.
    const int i = table_->fieldIndex(field);
    if (i < 0 || std::size_t(i) >= record_->size())
        throw DbError(QStringLiteral("%1: Field '%2' not found.").arg(table_->label(), field));
    return (*record_)[std::size_t(i)];
}

bool Row::isNull(const QString& field) const
{
    return paradox::isNull(value(field));
}

QVariant Row::asVariant(const QString& field) const
{
    return toVariant(value(field));
}

QString Row::asString(const QString& field) const
{
    return storedToText(value(field));
}

double Row::asFloat(const QString& field) const
{
    return storedToFloat(value(field));
}

int Row::asInteger(const QString& field) const
{
    // Truncates toward zero through the double: a stored 2.9 gives 2, and -2.9 gives -2.
    return int(storedToFloat(value(field)));
}

bool Row::asBoolean(const QString& field) const
{
    const auto& v = value(field);
    // A stored boolean is returned as it is. Any other value counts as true when its numeric form
    // is non-zero.
    if (auto b = std::get_if<bool>(&v))
        return *b;
    return storedToFloat(v) != 0.0;
}

QDateTime Row::asDateTime(const QString& field) const
{
    return toVariant(value(field)).toDateTime();
}

double FieldValues::asFloat(int i) const
{
    return storedToFloat(value(i));
}

QDateTime FieldValues::asDateTime(int i) const
{
    return toVariant(value(i)).toDateTime();
}

} // namespace zet::db
