#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zet::dbcontrols {

// Pictures kept in graphic fields. Stored as plain BMP bytes; reading also
// accepts the 8-byte graphic-field header some writers put in front
// (count 1, type 0x0100, payload size, all little-endian).

// The picture bytes of a stored blob: without the header when it has one.
QByteArray graphicPayload(const QByteArray& blob);
// The stored picture; a null image when the bytes hold none (or a bitmap
// larger than 16384 pixels either way).
QImage decodeGraphic(const QByteArray& blob);
// The image as BMP bytes, as written into graphic fields.
QByteArray encodeBitmap(const QImage& image);
// Reads a bitmap file; throws zet::Error("Bitmap image is not valid") when
// the file is missing or holds no bitmap.
QImage loadBitmapFile(const QString& path);

} // namespace zet::dbcontrols
