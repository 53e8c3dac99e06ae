/*
 * Reads and writes one column of its table's active row. A stored field reads the table's active
 * record at its index and, only in edit or insert state, writes the table's edit buffer, marks it
 * modified and emits fieldChanged. A look-up field has no slot of its own: reading finds the row
 * of the look-up table named by the key fields' values, and writing finds the look-up row by its
 * result and copies that row's key values into the key fields. Typed getters and setters convert
 * through the stored Value; text, displayText and setText go through onGetText and onSetText when
 * those are set.
 */
#include "ValueConvert.h"

#include <zet/common/DateTimeFormat.h>
#include <zet/common/NumberFormat.h>
#include <zet/db/DbError.h>
#include <zet/db/Field.h>
#include <zet/db/Table.h>

namespace zet::db {

using paradox::FieldType;
using paradox::Value;

Field::Field(Table& table, const QString& name, FieldType type, int size, int index)
    : table_(&table), name_(name), type_(type), size_(size), index_(index)
{
}

Value Field::lookupValue() const
{
    // A missing or closed look-up table reads as null.
    if (!lookupTable_ || !lookupTable_->active())
        return Value{};
    QVariantList keys;
    for (const QString& k : keyFields_)
        keys << table_->fieldByName(k).asVariant();
    // Any null key makes the whole look-up null without searching.
    for (const QVariant& k : keys)
        if (k.isNull())
            return Value{};
    // The row a key names, whatever rows the look-up table shows now: a
    // filter narrows what can be chosen, not what was chosen.
    const QVariant result = lookupTable_->lookupIn(lookupKeyFields_, keys, lookupResultField_, true);
    if (result.isNull())
        return Value{};
    Field* target = lookupTable_->findField(lookupResultField_);
    // The result is stored as the type of the look-up's result field, or as Alpha when that field
    // is not found.
    return toStored(result, target ? target->dataType() : FieldType::Alpha, 0);
}

Value Field::value() const
{
    if (isLookup())
        return lookupValue();
    const paradox::Record* rec = table_->activeRecord();
    // No active row, or an index outside it, reads as null.
    if (!rec || index_ < 0 || std::size_t(index_) >= rec->size())
        return Value{};
    return (*rec)[std::size_t(index_)];
}

void Field::checkWritable() const
{
    if (table_->state() != DataSetState::Edit && table_->state() != DataSetState::Insert)
        throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode.").arg(table_->label()));
}

void Field::setValue(const Value& value)
{
    checkWritable();
    if (isLookup()) {
        // choose the look-up row by its result and copy its key values over
        if (!lookupTable_)
            throw DbError(
                QStringLiteral("%1: The look-up table of '%2' is gone.").arg(table_->label(), name_));
        const QVariant wanted = toVariant(value);
        if (wanted.isNull()) {
            // Setting null clears every key field rather than searching.
            for (const QString& k : keyFields_)
                table_->fieldByName(k).clear();
            return;
        }
        for (int i = 0; i < keyFields_.size(); ++i) {
            // Each key field is searched separately: the first row in the look-up cursor's view
            // whose result equals the wanted value gives that key. Unlike reading, this search
            // honours the look-up table's filter.
            const QVariant key = lookupTable_->lookup({lookupResultField_}, {wanted}, lookupKeyFields_[i]);
            if (key.isNull())
                throw DbError(QStringLiteral("%1: '%2' is not a value of the look-up list.")
                                  .arg(table_->label(), wanted.toString()));
            table_->fieldByName(keyFields_[i]).setAsVariant(key);
        }
        return;
    }
    // Stored fields write straight into the table's edit buffer; index_ is a stored field's
    // position in it.
    table_->buffer_[std::size_t(index_)] = value;
    table_->modified_ = true;
    emit table_->fieldChanged();
}

bool Field::isNull() const
{
    return paradox::isNull(value());
}

void Field::clear()
{
    setValue(Value{});
}

QVariant Field::asVariant() const
{
    return toVariant(value());
}

void Field::setAsVariant(const QVariant& v)
{
    checkWritable();
    // A look-up field takes the value as text and setValue resolves it to key values; others
    // convert to their own type and size.
    setValue(isLookup() ? Value{v.toString()} : toStored(v, type_, size_));
}

QString Field::asString() const
{
    return storedToText(value());
}

void Field::setAsString(const QString& text)
{
    checkWritable();
    setValue(isLookup() ? (text.isEmpty() ? Value{} : Value{text}) : textToStored(text, type_, size_));
}

double Field::asFloat() const
{
    return storedToFloat(value());
}

void Field::setAsFloat(double v)
{
    setAsVariant(QVariant(v));
}

int Field::asInteger() const
{
    // Truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    const double d = asFloat();
    return int(d);
}

void Field::setAsInteger(int v)
{
    setAsVariant(QVariant(v));
}

bool Field::asBoolean() const
{
    const Value v = value();
    // Text is parsed as a Logical value; any other value is true when its number is not zero.
    if (auto b = std::get_if<bool>(&v))
        return *b;
    if (auto s = std::get_if<QString>(&v))
        return std::get<bool>(textToStored(*s, FieldType::Logical, 0));
    return storedToFloat(v) != 0.0;
}

void Field::setAsBoolean(bool v)
{
    setAsVariant(QVariant(v));
}

QDateTime Field::asDateTime() const
{
    const Value v = value();
    // A double is read as a date-time number; text is parsed as a Timestamp.
    if (auto d = std::get_if<double>(&v))
        return DoubleToDateTime(*d);
    if (auto s = std::get_if<QString>(&v))
        return toVariant(textToStored(*s, FieldType::Timestamp, 0)).toDateTime();
    return toVariant(v).toDateTime();
}

void Field::setAsDateTime(const QDateTime& v)
{
    // A Number field keeps a date-time as its double form.
    if (type_ == FieldType::Number)
        setAsFloat(DateTimeToDouble(v));
    else
        setAsVariant(QVariant(v));
}

QByteArray Field::asBytes() const
{
    return toVariant(value()).toByteArray();
}

void Field::setAsBytes(const QByteArray& v)
{
    setAsVariant(QVariant(v));
}

QString Field::text() const
{
    QString t;
    // onGetText fills t; its last argument is true for display text and false for edit text.
    if (onGetText) {
        onGetText(const_cast<Field&>(*this), t, false);
        return t;
    }
    return asString();
}

QString Field::displayText() const
{
    QString t;
    if (onGetText) {
        onGetText(const_cast<Field&>(*this), t, true);
        return t;
    }
    const Value v = value();
    // displayFormat applies only to non-null numbers, timestamps and dates; everything else shows
    // as plain text.
    if (!displayFormat.isEmpty() && !paradox::isNull(v)) {
        if (std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v))
            return FormatFloat(displayFormat, storedToFloat(v));
        if (auto dt = std::get_if<QDateTime>(&v))
            return FormatDateTime(displayFormat, *dt);
        if (auto d = std::get_if<QDate>(&v))
            return FormatDateTime(displayFormat, QDateTime(*d, QTime(0, 0)));
    }
    return storedToText(v);
}

void Field::setText(const QString& t)
{
    // onSetText replaces the conversion entirely, but the edit or insert state is still checked
    // first.
    if (onSetText) {
        checkWritable();
        onSetText(*this, t);
        return;
    }
    setAsString(t);
}

} // namespace zet::db
