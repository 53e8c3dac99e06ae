#pragma once

#include <zet/paradox/TableDef.h>

#include <QString>

namespace zet::paradox::codec {

// Decodes one non-blob field of `size` record bytes. Returns false when the
// bytes hold no valid value of the type (a damaged record).
bool decode(FieldType type, int size, int decimals, const char* p, Value& out);

// Encodes v into `size` record bytes. Throws ParadoxError naming the field
// when the value does not fit the type. Blob types are not handled here.
void encode(FieldType type, int size, int decimals, const Value& v, char* p, const QString& field);

// Days from 1 January of year 1 (that day being 1), as dates are stored.
qint64 dateToDays(const QDate& d);
QDate daysToDate(qint64 days);

} // namespace zet::paradox::codec
