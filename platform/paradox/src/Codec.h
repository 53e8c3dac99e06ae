#pragma once

#include <zet/paradox/TableDef.h>

#include <QString>

namespace zet::paradox::codec {

enum class Decoded {
    Valid,
    // Read as other Paradox readers read it, but not as this layer writes
    // it (a BCD value with nibbles that are no digits): verify reports it.
    Unusual,
    // No valid value of the type (a damaged record).
    Invalid,
};

// Decodes one non-blob field of `size` record bytes; texts are in the
// table's code page.
Decoded decode(FieldType type, int size, int decimals, int codePage, const char* p, Value& out);

// Encodes v into `size` record bytes. Throws ParadoxError naming the field
// when the value does not fit the type. Blob types are not handled here.
void encode(FieldType type, int size, int decimals, int codePage, const Value& v, char* p,
            const QString& field);

// The 8 bytes other Paradox programs put in front of a picture in a graphic
// blob: count 1, type 0x0100 (bitmap), the picture's length.
constexpr int GraphicHeaderSize = 8;
// The picture of a stored graphic blob: the header taken off when it is
// there and fits, else the bytes as they are.
QByteArray graphicFromBlob(const QByteArray& blob);
// A picture as it goes into a graphic blob, behind the header (bytes that
// hold the header and a picture of its length already go in as they are).
QByteArray graphicToBlob(const QByteArray& picture);

// Days from 1 January of year 1 (that day being 1), as dates are stored.
qint64 dateToDays(const QDate& d);
QDate daysToDate(qint64 days);

} // namespace zet::paradox::codec
