/*
 * Decodes a BMP from a stored blob, which may sit behind an 8-byte wrapper, and encodes images
 * back as plain BMP. Before Qt loads anything, the picture's sides are read from the header and
 * refused when out of bounds. loadBitmapFile() throws when the file cannot be read or does not
 * decode.
 */
#include <zet/common/Error.h>
#include <zet/dbcontrols/GraphicBlob.h>

#include <QBuffer>
#include <QFile>

#include <cstdint>

namespace zet::dbcontrols {

namespace {
constexpr int headerSize = 8;
constexpr std::int64_t maxSide = 16384;

// Reads bytes little-endian: bytes 0x34 0x12 with bytes=2 give 0x1234.
std::uint32_t readLE(const QByteArray& b, int offset, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[offset + i]);
    return v;
}

// Width and height from a BMP's info header, refused when out of bounds.
bool plausibleBitmap(const QByteArray& bmp)
{
    // 26 bytes cover the 32-bit width and height at offsets 18..25.
    if (bmp.size() < 26 || bmp[0] != 'B' || bmp[1] != 'M')
        return false;
    const std::uint32_t infoSize = readLE(bmp, 14, 4);
    std::int64_t width = 0;
    std::int64_t height = 0;
    // A 12-byte info header holds 16-bit sides at offsets 18 and 20; other sizes hold 32-bit sides
    // at 18 and 22.
    if (infoSize == 12) {
        width = std::int16_t(readLE(bmp, 18, 2));
        height = std::int16_t(readLE(bmp, 20, 2));
    } else {
        width = std::int32_t(readLE(bmp, 18, 4));
        height = std::int32_t(readLE(bmp, 22, 4));
    }
    // A negative height marks top-down rows; only its size counts.
    if (height < 0)
        height = -height;
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide;
}
} // namespace

QByteArray graphicPayload(const QByteArray& blob)
{
    // Example: a 108-byte wrapped blob stating 100 gives bytes 8..107. If it states 101, the whole
    // blob is returned as it is.
    if (blob.size() >= headerSize && readLE(blob, 0, 2) == 1 && readLE(blob, 2, 2) == 0x0100) {
        const std::uint32_t size = readLE(blob, 4, 4);
        if (size <= std::uint32_t(blob.size() - headerSize))
            return blob.mid(headerSize, int(size));
    }
    return blob;
}

QImage decodeGraphic(const QByteArray& blob)
{
    const QByteArray bytes = graphicPayload(blob);
    if (!plausibleBitmap(bytes))
        return {};
    QImage image;
    if (!image.loadFromData(bytes, "BMP"))
        return {};
    return image;
}

QByteArray encodeBitmap(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QImage loadBitmapFile(const QString& path)
{
    QFile file(path);
    QImage image;
    if (file.open(QIODevice::ReadOnly))
        image = decodeGraphic(file.readAll());
    // An unreadable file and invalid content both give this one error.
    if (image.isNull())
        throw zet::Error(QStringLiteral("Bitmap image is not valid"));
    return image;
}

} // namespace zet::dbcontrols
