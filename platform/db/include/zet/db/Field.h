#pragma once

#include <zet/paradox/TableDef.h>

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace zet::db {

class Table;

// One field of an open table, reading and writing the table's active row:
// the row being edited or inserted, else the current row. Setting a value
// needs the table in edit or insert state. A text assigned to a text field
// is cut to the field's size.
//
// A look-up field (Table::addLookupField) stores nothing: its value is the
// result field of the first row of the look-up table whose key fields equal
// this row's key fields, among all its rows whatever its filter or master
// shows. Assigning it a text sets this row's key fields from
// the look-up row whose result field holds that text.
class Field {
public:
    // Called for text() and displayText() when set; fills `text`. displayText
    // is true for display, false for editing.
    using GetTextHandler = std::function<void(Field& field, QString& text, bool displayText)>;
    // Called for setText() when set, in place of storing the text.
    using SetTextHandler = std::function<void(Field& field, const QString& text)>;

    const QString& fieldName() const { return name_; }
    paradox::FieldType dataType() const { return type_; }
    int size() const { return size_; }
    int index() const { return index_; } // position among the stored fields; -1 for look-ups
    bool isLookup() const { return lookup_; }
    bool required() const { return required_; }
    Table& dataSet() const { return *table_; }

    paradox::Value value() const;
    void setValue(const paradox::Value& value);
    bool isNull() const;
    void clear();

    QVariant asVariant() const;
    void setAsVariant(const QVariant& value);
    QString asString() const;
    void setAsString(const QString& text); // numbers in the user's decimal notation
    double asFloat() const;                // null reads 0
    void setAsFloat(double value);
    int asInteger() const;
    void setAsInteger(int value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& value);
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray& value);

    // Editing and display texts: the get-text handler when one is attached,
    // else the value as text (display: through displayFormat for numbers).
    QString text() const;
    QString displayText() const;
    // The set-text handler when one is attached, else setAsString (an empty
    // text clears the field).
    void setText(const QString& text);

    GetTextHandler onGetText;
    SetTextHandler onSetText;
    QString displayFormat; // FormatFloat pattern for numbers, FormatDateTime letters for dates
    QString displayLabel;  // column title; the field name when empty
    int displayWidth = 0;  // characters; 0 = the field's size
    bool readOnly = false;

private:
    friend class Table;
    Field(Table& table, const QString& name, paradox::FieldType type, int size, int index);
    paradox::Value lookupValue() const;
    void checkWritable() const;

    Table* table_;
    QString name_;
    paradox::FieldType type_;
    int size_;
    int index_;
    bool required_ = false;
    QPointer<Table> lookupTable_;
    bool lookup_ = false;
    QStringList keyFields_;
    QStringList lookupKeyFields_;
    QString lookupResultField_;
};

} // namespace zet::db
