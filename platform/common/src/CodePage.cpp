/*
 * Converts between byte texts and QString in the code pages named by number. Code page 1252 uses
 * the fixed kHigh table with no iconv. Other code pages get two tables, built once per number
 * through iconv and cached under a mutex. Texts then convert byte by byte through those tables,
 * while multi-byte code pages go through iconv for the whole text.
 */
#include "zet/common/CodePage.h"

#include <QHash>

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace zet {

namespace {

// 0x80..0x9F of code page 1252.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// Each byte gives one character: 0x80..0x9F index kHigh at b - 0x80, and every other byte is its
// own Unicode code point.
QString fromCp1252(const char* data, qsizetype size)
{
    QString out;
    out.resize(size);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QString fromCp1252(const QByteArray& bytes) { return fromCp1252(bytes.constData(), bytes.size()); }

// One byte per UTF-16 unit, so the output has the text's length. A surrogate pair gives two '?'.
// Units outside 0x00..0x7F and 0xA0..0xFF are searched in kHigh.
QByteArray toCp1252(const QString& text)
{
    QByteArray out;
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        char b = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = static_cast<char>(u);
        } else {
            for (size_t k = 0; k < kHigh.size(); ++k)
                if (kHigh[k] == u) {
                    b = static_cast<char>(0x80 + k);
                    break;
                }
        }
        out[i] = b;
    }
    return out;
}

} // namespace zet

// ---- other code pages ---------------------------------------------------------

namespace zet {

namespace {

// One code page as two tables, built once through iconv. Code pages with
// more than one byte per character keep `multiByte` and convert each text
// through iconv.
struct CodePageTables {
    bool known = false;
    bool multiByte = false;
    // Indexed by the byte value; U+FFFD where the byte alone has no character.
    std::array<char16_t, 256> toUnicode{};
    // When several bytes give the same character, the lowest byte is kept.
    QHash<char16_t, char> fromUnicode;
};

// For example, 437 gives "CP437".
QByteArray iconvName(int codePage)
{
    return "CP" + QByteArray::number(codePage);
}

// Converts `in` from one iconv encoding to another; false when iconv refuses
// the pair or stops at bytes it cannot convert.
bool convert(const char* to, const char* from, const QByteArray& in, QByteArray& out, int* error = nullptr)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    // Room for four output bytes per input byte plus 16, since the conversion is done in a single
    // iconv call.
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (error)
        *error = r == size_t(-1) ? errno : 0;
    // The call with null input flushes any shift state into the output.
    const bool ok = r != size_t(-1) && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    iconv_close(cd);
    // Trims the buffer to the bytes iconv actually wrote.
    out.resize(out.size() - qsizetype(dstLeft));
    return ok;
}

// When iconv cannot open the code page, the table comes back with known false. Otherwise each byte
// is converted on its own, and a result of exactly one UTF-16 unit fills both tables.
std::unique_ptr<CodePageTables> buildTables(int codePage)
{
    auto t = std::make_unique<CodePageTables>();
    const QByteArray name = iconvName(codePage);
    iconv_t probe = iconv_open("UTF-16LE", name.constData());
    if (probe == iconv_t(-1))
        return t;
    iconv_close(probe);
    t->known = true;
    for (int b = 0; b < 256; ++b) {
        QByteArray out;
        int error = 0;
        if (convert("UTF-16LE", name.constData(), QByteArray(1, char(b)), out, &error) && out.size() == 2) {
            const char16_t u = char16_t(std::uint8_t(out[0]) | std::uint8_t(out[1]) << 8);
            t->toUnicode[size_t(b)] = u;
            if (!t->fromUnicode.contains(u))
                t->fromUnicode.insert(u, char(b));
        } else if (b < 0x80) {
            t->toUnicode[size_t(b)] = char16_t(b);
        } else {
            // A lead byte of a two-byte character, or a byte with no character.
            t->toUnicode[size_t(b)] = 0xFFFD;
            if (error == EINVAL)
                t->multiByte = true;
        }
    }
    return t;
}

// Unknown numbers are cached as well, so iconv is probed once per number. The returned reference
// stays valid because map nodes and their unique_ptr contents never move.
const CodePageTables& tablesFor(int codePage)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePageTables>> cache;
    const std::lock_guard lock(mutex);
    auto& slot = cache[codePage];
    if (!slot)
        slot = buildTables(codePage);
    return *slot;
}

bool isCp1252(int codePage)
{
    // Zero and negative numbers count as 1252 as well.
    return codePage == 1252 || codePage <= 0;
}

} // namespace

QString fromCodePage(int codePage, const char* data, qsizetype size)
{
    if (isCp1252(codePage))
        return fromCp1252(data, size);
    const CodePageTables& t = tablesFor(codePage);
    if (!t.known)
        return fromCp1252(data, size);
    // When iconv stops at a bad sequence, the code falls through to the byte table, where lead
    // bytes become U+FFFD.
    if (t.multiByte) {
        QByteArray out;
        const QByteArray in(data, size);
        if (convert("UTF-16LE", iconvName(codePage).constData(), in, out))
            return QString(reinterpret_cast<const QChar*>(out.constData()), out.size() / 2);
    }
    QString out;
    out.resize(size);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = QChar(t.toUnicode[std::uint8_t(data[i])]);
    return out;
}

QString fromCodePage(int codePage, const QByteArray& bytes)
{
    return fromCodePage(codePage, bytes.constData(), bytes.size());
}

QByteArray toCodePage(int codePage, const QString& text)
{
    if (isCp1252(codePage))
        return toCp1252(text);
    const CodePageTables& t = tablesFor(codePage);
    if (!t.known)
        return toCp1252(text);
    if (t.multiByte) {
        QByteArray out;
        // The QString's UTF-16 units passed as bytes, two per unit.
        const QByteArray in(reinterpret_cast<const char*>(text.constData()), text.size() * 2);
        // //TRANSLIT lets iconv substitute an approximation for a character the code page lacks.
        // If the conversion still fails, the per-unit table below gives '?'.
        if (convert((iconvName(codePage) + "//TRANSLIT").constData(), "UTF-16LE", in, out))
            return out;
    }
    QByteArray out;
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = t.fromUnicode.value(text.at(i).unicode(), '?');
    return out;
}

} // namespace zet
