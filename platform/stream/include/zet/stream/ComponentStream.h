#pragma once

#include "zet/stream/ObjectRecord.h"
#include "zet/stream/StreamError.h"

#include <QByteArray>

namespace zet::stream {

// Limits that keep a hostile stream from exhausting memory or the call stack.
inline constexpr int MaxNestingDepth = 64;

// Binary encoding: the signature "TPF0" followed by the object record.
// Integers take the smallest type that holds them; strings longer than 255
// bytes become long strings. Text is code page 1252.
QByteArray writeComponent(const ObjectRecord& root);
void appendComponent(QByteArray& out, const ObjectRecord& root);

// Decodes one signature and object record starting at `offset` and moves
// `offset` past it. Every length and count is checked against the data;
// anything malformed throws StreamError with the offset. A wrong signature
// gives "Invalid stream format".
ObjectRecord readComponent(const QByteArray& data, qsizetype& offset);
ObjectRecord readComponent(const QByteArray& data);

// Resource file: $FF, type 10, the root's class name in capitals with a zero
// byte, flags $1030, the stream's size, then the component stream.
QByteArray writeResourceFile(const ObjectRecord& root);
// Checks the header ("Invalid stream format" when it is not one) and decodes
// the stream after it.
ObjectRecord readResourceFile(const QByteArray& data);

} // namespace zet::stream
