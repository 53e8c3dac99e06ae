#pragma once

#include <zet/paradox/TableDef.h>

#include <QString>
#include <QVariant>

namespace zet::db {

// Conversions between stored values, QVariant and text for one field type.
// Text to number uses the user's decimal separator; dates read and write as
// "dd/mm/yyyy", times as "hh:nn:ss", time stamps as both joined by a blank.
// Each throws DbError (or zet::ConvertError for numbers) on a text that does
// not fit the type. An alpha text is cut to `size` and stored empty as null.
paradox::Value toStored(const QVariant& value, paradox::FieldType type, int size);
paradox::Value textToStored(const QString& text, paradox::FieldType type, int size);
QVariant toVariant(const paradox::Value& value);
QString storedToText(const paradox::Value& value);
double storedToFloat(const paradox::Value& value);
bool sameValue(const paradox::Value& a, const paradox::Value& b, bool caseInsensitive);

} // namespace zet::db
