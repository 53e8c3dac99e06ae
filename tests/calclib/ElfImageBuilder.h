#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

namespace zet::test {

// A symbol of the dynamic symbol table of a synthetic ELF image.
struct ElfSymbol {
    std::string name;
    std::uint64_t value = 0;
    unsigned char info = 0x12; // global function
    unsigned char other = 0;   // default visibility
    std::uint16_t section = 1; // 0: undefined
};

inline constexpr unsigned char GlobalFunction = 0x12;
inline constexpr unsigned char WeakFunction = 0x22;
inline constexpr unsigned char GlobalObject = 0x11;
inline constexpr unsigned char LocalFunction = 0x02;
inline constexpr unsigned char SectionSymbol = 0x03;
inline constexpr unsigned char HiddenVisibility = 0x02;

struct ElfImageOptions {
    bool is64 = true;
    bool bigEndian = false;
    std::uint16_t type = 3; // shared object
};

// Where the parts of a built image lie.
struct ElfImage {
    QByteArray bytes;
    qsizetype stringsOffset = 0; // .dynstr contents
    qsizetype stringsSize = 0;
    qsizetype symbolsOffset = 0;  // .dynsym contents (the null symbol first)
    qsizetype sectionsOffset = 0; // section headers: null, .dynstr, .dynsym
    qsizetype sectionHeaderSize = 0;
    qsizetype symbolSize = 0;
};

// A minimal ELF file: header, .dynstr, .dynsym (the null symbol, then
// `symbols` in order) and three section headers. Nothing is loadable; it is
// meant for readers of the symbol table only.
ElfImage buildElfImage(const std::vector<ElfSymbol>& symbols, const ElfImageOptions& options = {});

// Writes an unsigned value of `width` bytes at `offset` in the image's byte order.
void patchElf(ElfImage& image, qsizetype offset, unsigned width, std::uint64_t value, bool bigEndian = false);

} // namespace zet::test
