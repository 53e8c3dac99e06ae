// Feeds arbitrary bytes to the graphic-field reader as a stored picture; a
// picture it accepts must survive writing and reading again.
#include <zet/dbcontrols/GraphicBlob.h>

#include <cstddef>
#include <cstdint>

using namespace zet::dbcontrols;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray blob(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray payload = graphicPayload(blob);
    if (payload.size() > blob.size())
        __builtin_trap();
    const QImage image = decodeGraphic(blob);
    if (image.isNull())
        return 0;
    if (image.width() > 16384 || image.height() > 16384)
        __builtin_trap();
    if (image.width() <= 256 && image.height() <= 256 &&
        decodeGraphic(encodeBitmap(image)).size() != image.size())
        __builtin_trap();
    return 0;
}
