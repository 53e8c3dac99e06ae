/*
 * Builds a small ELF file in memory for tests of symbol-table readers. The file holds a header, a
 * string table, a symbol table and three section headers, in that order, and both tables start on
 * 8-byte boundaries. buildElfImage first lays out the name strings and works out every offset. It
 * then streams all fields through Writer, which writes each value in the chosen byte order and
 * zero-pads up to the offsets it computed. patchElf lets a test change any field of the finished
 * image afterwards, using the offsets returned in ElfImage.
 */
#include "ElfImageBuilder.h"

namespace zet::test {

namespace {

// Appends unsigned integers of a given byte width to bytes, least significant byte first unless
// big-endian: put(0x1234, 2) appends 34 12, or 12 34 when big-endian.
class Writer {
public:
    explicit Writer(bool bigEndian) : bigEndian_(bigEndian) {}
    void put(std::uint64_t value, unsigned width)
    {
        for (unsigned i = 0; i < width; ++i) {
            const unsigned shift = 8 * (bigEndian_ ? width - 1 - i : i);
            bytes.append(static_cast<char>((value >> shift) & 0xff));
        }
    }
    // Zero-fills up to an absolute size, and does nothing when bytes is already that long or
    // longer.
    void pad(qsizetype size)
    {
        while (bytes.size() < size)
            bytes.append('\0');
    }
    QByteArray bytes;

private:
    bool bigEndian_;
};

} // namespace

// Overwrites bytes in place using the same byte-order rule as Writer::put; offset + width must lie
// inside image.bytes.
void patchElf(ElfImage& image, qsizetype offset, unsigned width, std::uint64_t value, bool bigEndian)
{
    for (unsigned i = 0; i < width; ++i) {
        const unsigned shift = 8 * (bigEndian ? width - 1 - i : i);
        image.bytes[offset + i] = static_cast<char>((value >> shift) & 0xff);
    }
}

ElfImage buildElfImage(const std::vector<ElfSymbol>& symbols, const ElfImageOptions& options)
{
    const bool is64 = options.is64;
    const unsigned word = is64 ? 8 : 4;
    const qsizetype headerSize = is64 ? 64 : 52;
    ElfImage image;
    image.sectionHeaderSize = is64 ? 64 : 40;
    image.symbolSize = is64 ? 24 : 16;

    // The table starts with a NUL so that offset 0 names the empty string, which the null symbol
    // uses; a repeated name gets its own copy each time.
    QByteArray strings(1, '\0');
    std::vector<std::uint32_t> nameOffsets;
    for (const ElfSymbol& s : symbols) {
        nameOffsets.push_back(static_cast<std::uint32_t>(strings.size()));
        strings.append(s.name.c_str(), static_cast<qsizetype>(s.name.size()));
        strings.append('\0');
    }
    image.stringsOffset = headerSize;
    image.stringsSize = strings.size();
    // Worked layout for a 64-bit image with one symbol "f": the strings take 3 bytes at offset 64,
    // and symbols start at (64 + 3 + 7) / 8 * 8 = 72. They take 24 * 2 = 48 bytes, counting the
    // null symbol, so section headers start at (72 + 48 + 7) / 8 * 8 = 120 and the file ends at
    // 120 + 3 * 64 = 312.
    image.symbolsOffset = (headerSize + strings.size() + 7) / 8 * 8;
    const qsizetype symbolsSize = image.symbolSize * static_cast<qsizetype>(symbols.size() + 1);
    image.sectionsOffset = (image.symbolsOffset + symbolsSize + 7) / 8 * 8;

    Writer w(options.bigEndian);
    w.bytes.append("\x7f"
                   "ELF",
                   4);
    w.put(is64 ? 2 : 1, 1);
    w.put(options.bigEndian ? 2 : 1, 1);
    w.put(1, 1); // version
    w.pad(16);
    w.put(options.type, 2);
    w.put(is64 ? 62 : 3, 2); // machine
    w.put(1, 4);
    w.put(0, word);                    // entry
    w.put(0, word);                    // program headers: none
    w.put(image.sectionsOffset, word); // section headers
    w.put(0, 4);                       // flags
    w.put(headerSize, 2);
    w.put(is64 ? 56 : 32, 2); // program header size
    w.put(0, 2);              // program header count
    w.put(image.sectionHeaderSize, 2);
    w.put(3, 2); // section count
    w.put(0, 2); // section name table: none
    w.bytes.append(strings);
    w.pad(image.symbolsOffset);

    const auto putSymbol = [&](std::uint32_t name, const ElfSymbol& s) {
        // The 64-bit and 32-bit entries order their fields as the two ELF classes require; the
        // symbol size field is written as zero in both.
        if (is64) {
            w.put(name, 4);
            w.put(s.info, 1);
            w.put(s.other, 1);
            w.put(s.section, 2);
            w.put(s.value, 8);
            w.put(0, 8);
        } else {
            w.put(name, 4);
            w.put(s.value, 4);
            w.put(0, 4);
            w.put(s.info, 1);
            w.put(s.other, 1);
            w.put(s.section, 2);
        }
    };
    // Entry 0 is all zeros; the explicit zeros override ElfSymbol's defaults of a global function
    // in section 1.
    putSymbol(0, ElfSymbol{"", 0, 0, 0, 0});
    for (std::size_t i = 0; i < symbols.size(); ++i)
        putSymbol(nameOffsets[i], symbols[i]);
    w.pad(image.sectionsOffset);

    const auto putSection = [&](std::uint32_t type, std::uint64_t offset, std::uint64_t size,
                                std::uint32_t link, std::uint64_t entrySize) {
        w.put(0, 4); // name
        w.put(type, 4);
        w.put(0, word); // flags
        w.put(0, word); // address
        w.put(offset, word);
        w.put(size, word);
        w.put(link, 4);
        w.put(type == 11 ? 1 : 0, 4);
        w.put(8, word); // alignment
        w.put(entrySize, word);
    };
    putSection(0, 0, 0, 0, 0);
    putSection(3, image.stringsOffset, strings.size(), 0, 0);
    putSection(11, image.symbolsOffset, symbolsSize, 1, image.symbolSize);
    image.bytes = w.bytes;
    return image;
}

} // namespace zet::test
