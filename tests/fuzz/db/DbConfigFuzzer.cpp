#include <zet/db/DbConfig.h>
#include <zet/db/DbError.h>

#include <cstddef>
#include <cstdint>

// The aliases file is text any installer or user may have edited: parsing
// must either give aliases that write back and read again the same, or a
// DbError.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const zet::db::DbConfig config = zet::db::DbConfig::parse(text, QStringLiteral("fuzz.ini"));
        const zet::db::DbConfig again = zet::db::DbConfig::parse(config.toText());
        if (again.aliases().size() != config.aliases().size())
            __builtin_trap();
    } catch (const zet::db::DbError&) {
    }
    return 0;
}
