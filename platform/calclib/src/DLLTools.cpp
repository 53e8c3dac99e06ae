/*
 * Lists the exports of an ELF shared library by reading its bytes, never loading it.
 * WalkExportNames checks the identification bytes, picks the Layout for the file's class and an
 * ImageReader for its byte order, then locates the dynamic symbol table. It tries findBySections
 * first and falls back to findByDynamicSegment, then filters each symbol and hands the kept ones
 * to the callback in table order. Every field goes through ImageReader's bounds checks, and any
 * inconsistency throws DLLToolsError. ListDLLExports maps the file read-only for the walk and
 * unmaps it on both normal and exceptional exit.
 */
#include "zet/calclib/DLLTools.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace zet::calclib {

namespace {

// ELF constants used here (System V ABI).
constexpr unsigned char ElfClass32 = 1;
constexpr unsigned char ElfClass64 = 2;
constexpr unsigned char ElfDataLittle = 1;
constexpr unsigned char ElfDataBig = 2;
constexpr std::uint16_t TypeShared = 3;
constexpr std::uint32_t SectionNoBits = 8;
constexpr std::uint32_t SectionDynSym = 11;
// Symbols with an undefined section, a local or other binding, section or file type, or hidden or
// internal visibility are not exports and are skipped by the walk.
constexpr std::uint16_t SymbolUndefined = 0;
constexpr unsigned BindGlobal = 1;
constexpr unsigned BindWeak = 2;
constexpr unsigned BindUnique = 10;
constexpr unsigned TypeSection = 3;
constexpr unsigned TypeFile = 4;
constexpr unsigned VisibilityDefault = 0;
constexpr unsigned VisibilityProtected = 3;

// One message is used for every field of the ELF header, because a single check of the header's
// full size covers them all.
constexpr const char* Header = "its ELF header is cut short";

// For example, a short symbol entry gives "ListDLLExports: lib.so is damaged: a symbol lies
// outside the file."
QString damaged(const QString& fileName, const char* what)
{
    return QStringLiteral("ListDLLExports: %1 is damaged: %2.").arg(fileName, QString::fromLatin1(what));
}

// Reads little- or big-endian fields of an image; every read is checked
// against the image's size.
class ImageReader {
public:
    ImageReader(std::span<const unsigned char> image, bool bigEndian, const QString& fileName)
        : image_(image), bigEndian_(bigEndian), fileName_(fileName)
    {
    }

    std::uint64_t size() const { return image_.size(); }

    // True when [offset, offset + length) lies inside the image.
    bool contains(std::uint64_t offset, std::uint64_t length) const
    {
        // Written with a subtraction so that offset + length can never wrap around. For example,
        // size 100, offset 90, length 20: 20 <= 10 fails and the range is rejected.
        return offset <= image_.size() && length <= image_.size() - offset;
    }

    void require(std::uint64_t offset, std::uint64_t length, const char* what) const
    {
        if (!contains(offset, length))
            throw DLLToolsError(damaged(fileName_, what));
    }

    std::uint64_t read(std::uint64_t offset, unsigned width, const char* what) const
    {
        require(offset, width, what);
        std::uint64_t value = 0;
        // Bytes are taken most significant first. For little-endian data that means from the
        // highest address down, so bytes 34 12 give 0x1234; big-endian 12 34 give the same value.
        for (unsigned i = 0; i < width; ++i) {
            const unsigned byte = image_[offset + (bigEndian_ ? i : width - 1 - i)];
            value = (value << 8) | byte;
        }
        return value;
    }

    std::uint8_t u8(std::uint64_t offset, const char* what) const
    {
        return static_cast<std::uint8_t>(read(offset, 1, what));
    }
    std::uint16_t u16(std::uint64_t offset, const char* what) const
    {
        return static_cast<std::uint16_t>(read(offset, 2, what));
    }
    std::uint32_t u32(std::uint64_t offset, const char* what) const
    {
        return static_cast<std::uint32_t>(read(offset, 4, what));
    }

    // at does no bounds check; callers must check the range first, as the walk does for names.
    const unsigned char* at(std::uint64_t offset) const { return image_.data() + offset; }

private:
    std::span<const unsigned char> image_;
    bool bigEndian_;
    // The reader keeps only a reference to the name, so it must not outlive the QString it was
    // given.
    const QString& fileName_;
};

// Holds the fields of one section header used here: sh_type, sh_offset, sh_size, sh_link and
// sh_entsize.
struct Section {
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
    std::uint64_t entrySize = 0;
};

// Field layout of the two ELF classes.
struct Layout {
    bool is64;
    unsigned word;             // size of an address or offset field
    std::uint64_t headerSize;  // ELF header
    std::uint64_t phoffAt;     // e_phoff
    std::uint64_t shoffAt;     // e_shoff
    std::uint64_t phentsizeAt; // e_phentsize, followed by e_phnum
    std::uint64_t shentsizeAt; // e_shentsize, followed by e_shnum
    std::uint64_t segmentSize; // one program header
    std::uint64_t sectionSize; // one section header
    std::uint64_t symbolSize;  // one symbol
    std::uint64_t dynamicSize; // one dynamic entry
};

// Byte offsets within the ELF32 and ELF64 headers. For example, e_shoff lies at 32 or 40, and a
// symbol takes 16 or 24 bytes.
constexpr Layout Layout32{false, 4, 52, 28, 32, 42, 46, 32, 40, 16, 8};
constexpr Layout Layout64{true, 8, 64, 32, 40, 54, 58, 56, 64, 24, 16};

constexpr std::uint32_t SegmentLoad = 1;
constexpr std::uint32_t SegmentDynamic = 2;
constexpr std::uint64_t DynamicNull = 0;
constexpr std::uint64_t DynamicHash = 4;
constexpr std::uint64_t DynamicStrTab = 5;
constexpr std::uint64_t DynamicSymTab = 6;
constexpr std::uint64_t DynamicStrSize = 10;
constexpr std::uint64_t DynamicSymEnt = 11;
constexpr std::uint64_t DynamicGnuHash = 0x6ffffef5;

// Where the dynamic symbols and their names lie in the file.
struct SymbolTable {
    std::uint64_t offset = 0;
    // This count includes entry 0, the null symbol; the walk skips it because its section index is
    // undefined.
    std::uint64_t count = 0;
    std::uint64_t entrySize = 0;
    std::uint64_t stringsOffset = 0;
    std::uint64_t stringsSize = 0;
};

// Reads the fixed offsets of Elf32_Shdr or Elf64_Shdr and widens 32-bit fields to 64 bits; each
// read is checked against the image.
Section readSection(const ImageReader& r, const Layout& l, std::uint64_t at)
{
    const char* what = "a section header lies outside the file";
    Section s;
    s.type = r.u32(at + 4, what);
    if (l.is64) {
        s.offset = r.read(at + 24, 8, what);
        s.size = r.read(at + 32, 8, what);
        s.link = r.u32(at + 40, what);
        s.entrySize = r.read(at + 56, 8, what);
    } else {
        s.offset = r.u32(at + 16, what);
        s.size = r.u32(at + 20, what);
        s.link = r.u32(at + 24, what);
        s.entrySize = r.u32(at + 36, what);
    }
    return s;
}

// The table named by the section headers; false when there are none or none
// is a dynamic symbol table.
bool findBySections(const ImageReader& r, const Layout& l, const QString& fileName, SymbolTable& table)
{
    const std::uint64_t shoff = r.read(l.shoffAt, l.word, Header);
    const std::uint64_t shentsize = r.u16(l.shentsizeAt, Header);
    std::uint64_t shnum = r.u16(l.shentsizeAt + 2, Header);
    // An e_shoff of zero means the file has no section headers, so the caller falls back to the
    // dynamic segment.
    if (shoff == 0)
        return false;
    // An entry at least as large as the layout keeps every field readSection reads inside one
    // entry; larger entries are allowed and stepped over.
    if (shentsize < l.sectionSize)
        throw DLLToolsError(damaged(fileName, "its section headers have an impossible size"));
    if (shnum == 0) // more sections than the header can count: the first one holds the number
        shnum = readSection(r, l, shoff).size;
    // The division avoids overflow in shnum * shentsize. For example, size 4096, shoff 4000 and
    // shentsize 64 leave room for just one header.
    if (shoff > r.size() || shnum > (r.size() - shoff) / shentsize)
        throw DLLToolsError(damaged(fileName, "its section headers lie outside the file"));

    // Only the first SHT_DYNSYM section is used.
    for (std::uint64_t i = 0; i < shnum; ++i) {
        const Section symbols = readSection(r, l, shoff + i * shentsize);
        if (symbols.type != SectionDynSym)
            continue;
        // An sh_entsize of 0 is taken as the class's own symbol size.
        table.entrySize = symbols.entrySize == 0 ? l.symbolSize : symbols.entrySize;
        if (table.entrySize < l.symbolSize)
            throw DLLToolsError(damaged(fileName, "its symbols have an impossible size"));
        if (!r.contains(symbols.offset, symbols.size))
            throw DLLToolsError(damaged(fileName, "its symbol table lies outside the file"));
        // Link 0 names no section, and a link of shnum or more would index past the headers.
        if (symbols.link == 0 || symbols.link >= shnum)
            throw DLLToolsError(damaged(fileName, "its symbol table names no string table"));
        const Section strings = readSection(r, l, shoff + symbols.link * shentsize);
        // A NOBITS section has no bytes in the file, so its offset and size describe nothing
        // there.
        if (strings.type == SectionNoBits || !r.contains(strings.offset, strings.size))
            throw DLLToolsError(damaged(fileName, "its string table lies outside the file"));
        table.offset = symbols.offset;
        // The count rounds down, so a partial trailing entry is ignored.
        table.count = symbols.size / table.entrySize;
        table.stringsOffset = strings.offset;
        table.stringsSize = strings.size;
        return true;
    }
    return false;
}

// Holds p_type, p_offset, p_vaddr and p_filesz of one program header.
struct Segment {
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t address = 0;
    std::uint64_t fileSize = 0;
};

// In Elf64_Phdr, p_flags follows p_type, which moves p_offset to 8; in Elf32_Phdr, p_offset
// follows p_type directly at 4.
Segment readSegment(const ImageReader& r, const Layout& l, std::uint64_t at)
{
    const char* what = "a program header lies outside the file";
    Segment s;
    s.type = r.u32(at, what);
    if (l.is64) {
        s.offset = r.read(at + 8, 8, what);
        s.address = r.read(at + 16, 8, what);
        s.fileSize = r.read(at + 32, 8, what);
    } else {
        s.offset = r.u32(at + 4, what);
        s.address = r.u32(at + 8, what);
        s.fileSize = r.u32(at + 16, what);
    }
    return s;
}

// The table named by the dynamic segment, as the loader finds it (a library
// whose section headers were removed); false when there is no dynamic segment.
bool findByDynamicSegment(const ImageReader& r, const Layout& l, const QString& fileName, SymbolTable& table)
{
    const std::uint64_t phoff = r.read(l.phoffAt, l.word, Header);
    const std::uint64_t phentsize = r.u16(l.phentsizeAt, Header);
    const std::uint64_t phnum = r.u16(l.phentsizeAt + 2, Header);
    if (phoff == 0 || phnum == 0)
        return false;
    if (phentsize < l.segmentSize)
        throw DLLToolsError(damaged(fileName, "its program headers have an impossible size"));
    if (phoff > r.size() || phnum > (r.size() - phoff) / phentsize)
        throw DLLToolsError(damaged(fileName, "its program headers lie outside the file"));

    std::vector<Segment> loads;
    Segment dynamic;
    bool haveDynamic = false;
    // PT_LOAD segments are kept to translate addresses into file offsets; only the first
    // PT_DYNAMIC is used.
    for (std::uint64_t i = 0; i < phnum; ++i) {
        const Segment s = readSegment(r, l, phoff + i * phentsize);
        if (s.type == SegmentLoad)
            loads.push_back(s);
        else if (s.type == SegmentDynamic && !haveDynamic) {
            dynamic = s;
            haveDynamic = true;
        }
    }
    if (!haveDynamic)
        return false;
    if (!r.contains(dynamic.offset, dynamic.fileSize))
        throw DLLToolsError(damaged(fileName, "its dynamic section lies outside the file"));

    // File offset of a load address; every result is checked when read.
    const auto fileOffset = [&](std::uint64_t address, const char* what) {
        // Only the file-backed part of a load segment maps. For example, a segment with vaddr
        // 0x1000, offset 0x800 and filesz 0x200 maps 0x1100 to 0x900, while 0x1300 matches no
        // segment and throws.
        for (const Segment& s : loads)
            if (address >= s.address && address - s.address < s.fileSize)
                return s.offset + (address - s.address);
        throw DLLToolsError(damaged(fileName, what));
    };

    // symEnt keeps the class's symbol size when DT_SYMENT is absent, and strSize stays 0 when
    // DT_STRSZ is absent.
    std::uint64_t symTab = 0, strTab = 0, strSize = 0, symEnt = l.symbolSize, hash = 0, gnuHash = 0;
    bool haveSymTab = false, haveStrTab = false;
    // Each dynamic entry is a tag followed by a value, each one word wide; a partial trailing
    // entry is not read.
    const std::uint64_t entries = dynamic.fileSize / l.dynamicSize;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t at = dynamic.offset + i * l.dynamicSize;
        const std::uint64_t tag = r.read(at, l.word, "its dynamic section lies outside the file");
        const std::uint64_t value = r.read(at + l.word, l.word, "its dynamic section lies outside the file");
        if (tag == DynamicNull)
            break;
        switch (tag) {
        case DynamicSymTab:
            symTab = value;
            haveSymTab = true;
            break;
        case DynamicStrTab:
            strTab = value;
            haveStrTab = true;
            break;
        case DynamicStrSize:
            strSize = value;
            break;
        case DynamicSymEnt:
            symEnt = value;
            break;
        case DynamicHash:
            hash = value;
            break;
        case DynamicGnuHash:
            gnuHash = value;
            break;
        default:
            break;
        }
    }
    // Without both tables there is nothing to list; returning false makes the caller report that
    // the file has no export table.
    if (!haveSymTab || !haveStrTab)
        return false;
    if (symEnt < l.symbolSize)
        throw DLLToolsError(damaged(fileName, "its symbols have an impossible size"));

    table.entrySize = symEnt;
    table.offset = fileOffset(symTab, "its symbol table lies outside the file");
    table.stringsOffset = fileOffset(strTab, "its string table lies outside the file");
    table.stringsSize = strSize;
    if (!r.contains(table.stringsOffset, table.stringsSize))
        throw DLLToolsError(damaged(fileName, "its string table lies outside the file"));

    // The number of symbols comes from a hash table.
    const char* what = "its symbol hash table lies outside the file";
    // The second word of a DT_HASH table, nchain, equals the number of symbol table entries.
    if (hash != 0) {
        table.count = r.u32(fileOffset(hash, what) + 4, what); // nchain
    } else if (gnuHash != 0) {
        // A GNU hash table holds nbuckets, symoffset, the bloom word count and a shift, then the
        // bloom words, 4-byte buckets and 4-byte chains. Symbols below symoffset are not hashed,
        // and each bucket holds the lowest symbol index of its chain.
        const std::uint64_t at = fileOffset(gnuHash, what);
        const std::uint64_t buckets = r.u32(at, what);
        const std::uint64_t first = r.u32(at + 4, what);
        const std::uint64_t bloomWords = r.u32(at + 8, what);
        const std::uint64_t bucketsAt = at + 16 + bloomWords * l.word;
        // The whole bucket array is checked before any bucket is read.
        r.require(bucketsAt, buckets * 4, what);
        std::uint64_t last = 0;
        for (std::uint64_t b = 0; b < buckets; ++b)
            last = std::max<std::uint64_t>(last, r.u32(bucketsAt + 4 * b, what));
        // When every bucket is below symoffset, no symbol is hashed, so the table holds exactly
        // symoffset entries.
        if (last < first) {
            table.count = first;
        } else {
            const std::uint64_t chainAt = bucketsAt + 4 * buckets;
            // The chain value of symbol i lies at chainAt + 4*(i - first), and a set low bit ends
            // a chain. For example, first 5 and last 9 with chain values ending at symbol 11 give
            // a count of 12.
            while ((r.u32(chainAt + 4 * (last - first), what) & 1) == 0)
                ++last;
            table.count = last + 1;
        }
    } else {
        return false;
    }
    // The same overflow-free division as for headers checks that count * entrySize fits in the
    // file.
    if (table.offset > r.size() || table.count > (r.size() - table.offset) / table.entrySize)
        throw DLLToolsError(damaged(fileName, "its symbol table lies outside the file"));
    return true;
}

} // namespace

void WalkExportNames(std::span<const unsigned char> image, const TDLLExportCallback& callback, void* context,
                     const QString& fileName)
{
    static constexpr unsigned char magic[4] = {0x7f, 'E', 'L', 'F'};
    // The 16 bytes of e_ident must be present before bytes 4 and 5 can be read.
    if (image.size() < 16 || std::memcmp(image.data(), magic, sizeof magic) != 0)
        throw DLLToolsError(
            QStringLiteral("ListDLLExports: %1 is not a library (it has no ELF header).").arg(fileName));
    // e_ident bytes 4 and 5 give the class (32 or 64 bit) and the byte order.
    const unsigned char elfClass = image[4];
    const unsigned char elfData = image[5];
    if ((elfClass != ElfClass32 && elfClass != ElfClass64) ||
        (elfData != ElfDataLittle && elfData != ElfDataBig))
        throw DLLToolsError(
            QStringLiteral("ListDLLExports: %1 is not a library this system can read (unknown ELF class "
                           "or byte order).")
                .arg(fileName));

    const Layout& l = elfClass == ElfClass64 ? Layout64 : Layout32;
    const ImageReader r(image, elfData == ElfDataBig, fileName);
    // The whole header is checked once here, so all later header reads stay in range; the field at
    // 16 is e_type.
    r.require(0, l.headerSize, Header);
    if (r.u16(16, Header) != TypeShared)
        throw DLLToolsError(QStringLiteral("ListDLLExports: %1 is not a shared library.").arg(fileName));

    SymbolTable table;
    // The section headers are preferred, and the dynamic segment is used only when they yield no
    // table; a damaged table throws instead of falling back.
    if (!findBySections(r, l, fileName, table) && !findByDynamicSegment(r, l, fileName, table))
        throw DLLToolsError(QStringLiteral("ListDLLExports: %1 has no export table.").arg(fileName));

    for (std::uint64_t k = 0; k < table.count; ++k) {
        const std::uint64_t at = table.offset + k * table.entrySize;
        const char* what = "a symbol lies outside the file";
        // st_name is an offset into the string table; 0 means the symbol has no name.
        const std::uint32_t nameOffset = r.u32(at, what);
        unsigned info = 0;
        unsigned other = 0;
        std::uint16_t sectionIndex = 0;
        std::uint64_t value = 0;
        // Elf64_Sym places st_info, st_other and st_shndx before st_value, while Elf32_Sym places
        // them after st_value and st_size.
        if (l.is64) {
            info = r.u8(at + 4, what);
            other = r.u8(at + 5, what);
            sectionIndex = r.u16(at + 6, what);
            value = r.read(at + 8, 8, what);
        } else {
            value = r.u32(at + 4, what);
            info = r.u8(at + 12, what);
            other = r.u8(at + 13, what);
            sectionIndex = r.u16(at + 14, what);
        }
        // The high nibble of st_info is the binding and the low nibble the type; the low two bits
        // of st_other are the visibility.
        const unsigned binding = info >> 4;
        const unsigned type = info & 0x0f;
        const unsigned visibility = other & 0x03;
        if (sectionIndex == SymbolUndefined || nameOffset == 0 ||
            (binding != BindGlobal && binding != BindWeak && binding != BindUnique) || type == TypeSection ||
            type == TypeFile || (visibility != VisibilityDefault && visibility != VisibilityProtected))
            continue;

        // With nameOffset below stringsSize, start lies inside the checked string table, and
        // memchr is bounded by the bytes left in it.
        if (nameOffset >= table.stringsSize)
            throw DLLToolsError(damaged(fileName, "a symbol's name lies outside its string table"));
        const auto* start = r.at(table.stringsOffset + nameOffset);
        const auto* end = static_cast<const unsigned char*>(
            std::memchr(start, 0, static_cast<std::size_t>(table.stringsSize - nameOffset)));
        if (end == nullptr)
            throw DLLToolsError(damaged(fileName, "a symbol's name is not terminated"));
        // The name is decoded as UTF-8 without its terminator.
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char*>(start), static_cast<qsizetype>(end - start));
        // The callback answering false ends the walk with no error.
        if (!callback(context, name, value))
            return;
    }
}

void ListDLLExports(const QString& fileName, const TDLLExportCallback& callback, void* context)
{
    const QFileInfo info(fileName);
    // A missing file gets its own message, before any attempt to open it.
    if (!info.exists())
        throw DLLToolsError(QStringLiteral("ListDLLExports: DLL %1 does not exist!").arg(fileName));

    QFile file(fileName);
    // Directories and files that cannot be opened are reported with the reason.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw DLLToolsError(
            QStringLiteral("ListDLLExports: cannot read %1: %2")
                .arg(fileName, info.isFile() ? file.errorString() : QStringLiteral("it is not a file")));
    const qint64 size = file.size();
    // An empty file is walked as an empty span, so it gets the "not a library" message.
    if (size <= 0) {
        WalkExportNames({}, callback, context, fileName);
        return;
    }
    // The span's size is a size_t, so a file larger than size_t can express is refused.
    if (static_cast<quint64>(size) > std::numeric_limits<std::size_t>::max())
        throw DLLToolsError(QStringLiteral("ListDLLExports: %1 is too large.").arg(fileName));
    // Mapping lets the walk read the file without copying it; the pointer stays valid until unmap.
    const uchar* mapped = file.map(0, size);
    if (mapped == nullptr)
        throw DLLToolsError(
            QStringLiteral("ListDLLExports: cannot read %1: %2").arg(fileName, file.errorString()));
    // Exceptions from the walk or the callback unmap the file first and are then rethrown
    // unchanged.
    try {
        WalkExportNames({mapped, static_cast<std::size_t>(size)}, callback, context, fileName);
    } catch (...) {
        file.unmap(const_cast<uchar*>(mapped));
        throw;
    }
    file.unmap(const_cast<uchar*>(mapped));
}

} // namespace zet::calclib
