/*
 * Tests ListDLLExports, which reads a shared object's dynamic symbol table from the file without
 * loading it. It hands each defined exported symbol and its address to a callback, along with a
 * context pointer, until the callback returns false. Synthetic ELF images from buildElfImage cover
 * both classes and byte orders, very large tables, and headers damaged on purpose with patchElf.
 * The demo and partial libraries are compared with readelf output and with copies stripped of
 * section headers. Every failure must throw DLLToolsError with a message that starts
 * "ListDLLExports: " and contains the file name.
 */
#include "ElfImageBuilder.h"
#include "TempFolder.h"

#include "zet/calclib/CalcLibrary.h"
#include "zet/calclib/DLLTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using zet::calclib::DLLToolsError;
using zet::calclib::ListDLLExports;
using zet::test::ElfImage;
using zet::test::ElfSymbol;

namespace {

const QString DemoLibrary = QStringLiteral(DEMO_LIBRARY_DIR "/ZETLibShip.dll");
const QString PartialLibrary = QStringLiteral(PARTIAL_LIBRARY_DIR "/ZETLibShip.dll");

// One delivery from the callback. The defaulted == lets whole lists be compared in one step.
struct Export {
    QString name;
    std::uint64_t address;
    bool operator==(const Export&) const = default;
};

// The vector travels as the context pointer. The callback always answers true, so the walk runs to
// the end, and any DLLToolsError reaches the caller.
std::vector<Export> listAll(const QString& file)
{
    std::vector<Export> result;
    ListDLLExports(
        file,
        [](void* context, const QString& name, std::uint64_t address) {
            static_cast<std::vector<Export>*>(context)->push_back({name, address});
            return true;
        },
        &result);
    return result;
}

QStringList names(const std::vector<Export>& exports)
{
    QStringList list;
    for (const Export& e : exports)
        list << e.name;
    return list;
}

// The message of the DLLToolsError thrown while listing, or empty when the listing succeeds.
QString errorOf(const QString& file)
{
    try {
        listAll(file);
    } catch (const DLLToolsError& e) {
        return e.message();
    }
    return QString();
}

// Symbols in an order no sorting would give, mixed with entries that are not
// exports.
const std::vector<ElfSymbol> MixedSymbols = {
    {"REF_Zeta", 0x1230},
    {"undefined_import", 0, zet::test::GlobalFunction, 0, 0},
    {"InitiateArrays", 0x1100},
    {"local_helper", 0x1400, zet::test::LocalFunction},
    {"hidden_helper", 0x1500, zet::test::GlobalFunction, zet::test::HiddenVisibility},
    {"", 0x1600, zet::test::SectionSymbol},
    {"ShipTable", 0x2000, zet::test::GlobalObject},
    {"REF_alpha", 0xfffffffff0ULL, zet::test::WeakFunction},
};
// Table order is kept. The undefined import, the local, hidden and section symbols are dropped,
// while the global object and the weak function count as exports. REF_alpha's address needs more
// than 32 bits, so the 64-bit variants check the full width.
const std::vector<Export> MixedExports = {
    {"REF_Zeta", 0x1230}, {"InitiateArrays", 0x1100}, {"ShipTable", 0x2000}, {"REF_alpha", 0xfffffffff0ULL}};

} // namespace

TEST(ListDLLExports, DeliversDefinedExportsInTableOrderForEveryClassAndByteOrder)
{
    zet::test::TempFolder folder;
    // Each pair is {is64, bigEndian}.
    const std::pair<bool, bool> variants[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& [is64, bigEndian] : variants) {
        std::vector<Export> expected = MixedExports;
        // A 32-bit image cannot hold 0xfffffffff0, so the symbol and the expected value both use
        // 0xfffffff0, which is still near the top of the 32-bit range.
        if (!is64)
            expected.back().address = 0xfffffff0; // 32-bit values
        std::vector<ElfSymbol> symbols = MixedSymbols;
        if (!is64)
            symbols.back().value = 0xfffffff0;
        const ElfImage image = zet::test::buildElfImage(symbols, {is64, bigEndian});
        const QString file =
            folder.write(QStringLiteral("lib%1%2.dll").arg(is64).arg(bigEndian), image.bytes);
        EXPECT_EQ(listAll(file), expected) << "64-bit " << is64 << ", big-endian " << bigEndian;
    }
}

TEST(ListDLLExports, MatchesTheSystemsSymbolReaderOnARealLibrary)
{
    // The test is skipped when readelf is not installed.
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        GTEST_SKIP() << "readelf is not installed";
    QProcess process;
    // --dyn-syms lists the dynamic symbol table, and -W keeps long names from being cut.
    process.start(readelf, {QStringLiteral("--dyn-syms"), QStringLiteral("-W"), DemoLibrary});
    ASSERT_TRUE(process.waitForFinished());
    QStringList expected;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // simplified collapses runs of spaces so the fields split cleanly by position. Lines with
        // fewer than eight fields, or without "N:" first, are headings.
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        // Num: Value Size Type Bind Vis Ndx Name
        if (f.size() < 8 || !f[0].endsWith(QLatin1Char(':')) || f[6] == QLatin1String("UND"))
            continue;
        // Only what ListDLLExports counts as an export is kept: defined, with global or weak
        // binding and default or protected visibility. section drops any version suffix, so
        // "name@@V1" becomes "name".
        if ((f[4] == QLatin1String("GLOBAL") || f[4] == QLatin1String("WEAK")) &&
            (f[5] == QLatin1String("DEFAULT") || f[5] == QLatin1String("PROTECTED")))
            expected << f[7].section(QLatin1Char('@'), 0, 0);
    }
    const QStringList listed = names(listAll(DemoLibrary));
    // Same names in the same order, which shows that table order is kept.
    EXPECT_EQ(listed, expected);
    for (const char* name : {"InitiateArrays", "PutAValueIntoArray", "ReturnAValueFromArray", "ZETCalcs",
                             "BoilerCalc", "SteamPlantCalc", "ShowArrays", "REF_PropellerLaw"})
        EXPECT_TRUE(listed.contains(QString::fromLatin1(name))) << name;
}

// The library as the loader sees it: without section headers.
QByteArray withoutSectionHeaders(const QString& file)
{
    // An unreadable file gives empty bytes.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // These positions are those of the 64-bit header layout.
    for (int at :
         {40, 41, 42, 43, 44, 45, 46, 47, 58, 59, 60, 61, 62, 63}) // e_shoff, e_shentsize .. e_shstrndx
        bytes[at] = 0;
    return bytes;
}

// File offset of the dynamic segment of a 64-bit little-endian library.
qsizetype dynamicSegmentOffset(const QByteArray& elf)
{
    // Reads width bytes little-endian. Bytes are taken from the highest address down, each shifted
    // in below the previous ones, so the byte at `at` ends up least significant.
    const auto number = [&](qsizetype at, int width) {
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(elf[at + i]);
        return static_cast<qsizetype>(v);
    };
    // In the 64-bit header, e_phoff sits at 32 and e_phnum at 56. Each program header is 56 bytes,
    // with p_type first (2 for PT_DYNAMIC) and p_offset at +8. The result is 0 when there is no
    // dynamic segment.
    const qsizetype phoff = number(32, 8);
    for (qsizetype i = 0; i < number(56, 2); ++i)
        if (number(phoff + i * 56, 4) == 2)
            return number(phoff + i * 56 + 8, 8);
    return 0;
}

TEST(ListDLLExports, ReadsTheDynamicSegmentWhenSectionHeadersAreRemoved)
{
    zet::test::TempFolder folder;
    for (const QString& library : {DemoLibrary, PartialLibrary}) { // newer and older hash table
        const QString stripped =
            folder.write(QStringLiteral("ZETLibShip.dll"), withoutSectionHeaders(library));
        const std::vector<Export> listed = listAll(stripped);
        // With no section headers, the list read through the dynamic segment must equal the full
        // file's list.
        EXPECT_EQ(listed, listAll(library)) << library.toStdString();
        EXPECT_TRUE(names(listed).contains(QStringLiteral("ZETCalcs")));
    }
}

// calls counts deliveries; the first false answer ends the walk.
TEST(ListDLLExports, CallbackAnsweringFalseEndsTheWalkAfterOneCall)
{
    int calls = 0;
    ListDLLExports(
        DemoLibrary,
        [](void* context, const QString&, std::uint64_t) {
            ++*static_cast<int*>(context);
            return false;
        },
        &calls);
    EXPECT_EQ(calls, 1);
}

TEST(ListDLLExports, ListsMoreThanSixteenThousandNames)
{
    std::vector<ElfSymbol> symbols;
    // Each symbol's value equals its number, so the last one must arrive as REF_Curve19999 at
    // 19999 with nothing lost or reordered.
    for (int i = 0; i < 20000; ++i)
        symbols.push_back({"REF_Curve" + std::to_string(i), static_cast<std::uint64_t>(i)});
    zet::test::TempFolder folder;
    const QString file = folder.write(QStringLiteral("many.dll"), zet::test::buildElfImage(symbols).bytes);
    const std::vector<Export> listed = listAll(file);
    ASSERT_EQ(listed.size(), 20000u);
    EXPECT_EQ(listed.back(), (Export{QStringLiteral("REF_Curve19999"), 19999}));
}

TEST(ListDLLExports, MissingFileGivesTheFixedMessageWithTheNameAsPassed)
{
    zet::test::TempFolder folder;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // The message quotes the name exactly as passed, without turning it into a full path.
    EXPECT_EQ(errorOf(QStringLiteral("ZETLibShip.dll")),
              QStringLiteral("ListDLLExports: DLL ZETLibShip.dll does not exist!"));

    // A bare name is taken from the current folder.
    ASSERT_TRUE(QFile::copy(DemoLibrary, folder.file(QStringLiteral("ZETLibShip.dll"))));
    // After the copy, the same bare name is found in the current folder.
    EXPECT_TRUE(names(listAll(QStringLiteral("ZETLibShip.dll"))).contains(QStringLiteral("ZETCalcs")));
    QDir::setCurrent(previous);
}

TEST(ListDLLExports, UnreadableFilesGiveAClearError)
{
    zet::test::TempFolder folder;
    QFile demo(DemoLibrary);
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QByteArray library = demo.readAll();
    // A small synthetic image, cut short in one of the cases below.
    const QByteArray tiny = zet::test::buildElfImage(MixedSymbols).bytes;

    const QByteArray stripped = withoutSectionHeaders(DemoLibrary);
    // The third build option gives the "executable" case, which must be rejected.
    ElfImage executable = zet::test::buildElfImage(MixedSymbols, {true, false, 2});
    ElfImage noSymbols = zet::test::buildElfImage(MixedSymbols);
    // Offset 4 in a 64-bit section header is sh_type. Changing section 2's type leaves the image
    // with no dynamic symbol table.
    patchElf(noSymbols, noSymbols.sectionsOffset + 2 * noSymbols.sectionHeaderSize + 4, 4, 2); // SYMTAB
    ElfImage badName = zet::test::buildElfImage(MixedSymbols);
    // The first four bytes of the second symbol are its st_name, pointed here far past the string
    // table.
    patchElf(badName, badName.symbolsOffset + badName.symbolSize, 4, 0x7fffffff);
    ElfImage unterminated = zet::test::buildElfImage(MixedSymbols);
    // Offset 32 is sh_size. Section 1's size shrinks by 2 so that the last name's terminating zero
    // falls outside it.
    patchElf(unterminated, unterminated.sectionsOffset + unterminated.sectionHeaderSize + 32, 8,
             static_cast<std::uint64_t>(unterminated.stringsSize - 2)); // the last name loses its end
    ElfImage badLink = zet::test::buildElfImage(MixedSymbols);
    // Offset 40 is sh_link. Section 2 is made to name a string table section the image does not
    // have.
    patchElf(badLink, badLink.sectionsOffset + 2 * badLink.sectionHeaderSize + 40, 4, 9);
    ElfImage hugeTable = zet::test::buildElfImage(MixedSymbols);
    // Section 2's sh_size is made far larger than the file.
    patchElf(hugeTable, hugeTable.sectionsOffset + 2 * hugeTable.sectionHeaderSize + 32, 8,
             0xffffffffffffff00ULL);
    ElfImage hugeSectionCount = zet::test::buildElfImage(MixedSymbols);
    // Offset 60 of the 64-bit header is e_shnum, set to its largest value.
    patchElf(hugeSectionCount, 60, 2, 0xffff);
    ElfImage smallEntries = zet::test::buildElfImage(MixedSymbols);
    // Offset 56 is sh_entsize; 3 bytes is smaller than any symbol entry.
    patchElf(smallEntries, smallEntries.sectionsOffset + 2 * smallEntries.sectionHeaderSize + 56, 8, 3);

    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("This is no library at all.\n")},
        {"windows image", QByteArray("MZ\x90\0\3\0\0\0", 8) + QByteArray(200, '\0')},
        {"elf magic only", QByteArray("\x7f"
                                      "ELF",
                                      4)},
        {"unknown class", QByteArray("\x7f"
                                     "ELF\x05\x01\x01",
                                     7) +
                              QByteArray(80, '\0')},
        {"cut in the header", library.left(40)},
        {"cut before the section headers", library.left(library.size() / 2)},
        {"cut in the last section header", library.left(library.size() - 1)},
        {"cut synthetic", tiny.left(tiny.size() - 10)},
        {"executable", executable.bytes},
        {"no dynamic symbol table", noSymbols.bytes},
        {"name offset outside the strings", badName.bytes},
        {"strings cut short", unterminated.bytes},
        {"string table link outside", badLink.bytes},
        {"symbol table larger than the file", hugeTable.bytes},
        {"more section headers than the file holds", hugeSectionCount.bytes},
        {"symbol entries too small", smallEntries.bytes},
        {"no section headers, cut in the dynamic segment",
         stripped.left(dynamicSegmentOffset(stripped) + 24)},
        {"no section headers, cut in the symbols", stripped.left(0x400)},
        {"no section headers, no program headers", stripped.left(64)},
    };
    // Every case reuses one file name. The error must start with the prefix and contain the full
    // path as passed.
    for (const auto& [label, bytes] : cases) {
        const QString file = folder.write(QStringLiteral("ZETLibShip.dll"), bytes);
        const QString message = errorOf(file);
        EXPECT_TRUE(message.startsWith(QStringLiteral("ListDLLExports: ")) && message.contains(file))
            << label << ": " << message.toStdString();
    }

    // A folder is reported as not a file.
    EXPECT_TRUE(errorOf(folder.path()).contains(QStringLiteral("not a file")));
}

TEST(ListDLLExports, DoesNotRunTheLibrarysConstructors)
{
    zet::test::TempFolder folder;
    const QString marker = folder.file(QStringLiteral("loaded"));
    // The partial library's constructors create the file named by ZET_FIXTURE_MARKER, as the load
    // at the end of the test shows.
    qputenv("ZET_FIXTURE_MARKER", QFile::encodeName(marker));

    const QStringList listed = names(listAll(PartialLibrary));
    for (const char* name :
         {"InitiateArrays", "PutAValueIntoArray", "ReturnAValueFromArray", "ZETCalcs", "REF_Line"})
        EXPECT_TRUE(listed.contains(QString::fromLatin1(name))) << name;
    // The partial library has no BoilerCalc.
    EXPECT_FALSE(listed.contains(QStringLiteral("BoilerCalc")));
    // Listing alone must not create the marker.
    EXPECT_FALSE(QFile::exists(marker));

    // Loading the library does run them: the marker is a working witness.
    zet::calclib::CalcLibrary library;
    ASSERT_TRUE(library.load(QStringLiteral(PARTIAL_LIBRARY_DIR)));
    EXPECT_TRUE(QFile::exists(marker));
    // Unset so that later tests loading the library write no markers.
    qunsetenv("ZET_FIXTURE_MARKER");
}
