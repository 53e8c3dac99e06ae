/*
 * Builds inputs and runs external tools for the archive tests. A seeded generator drives both data
 * makers, so the same seed always gives the same bytes. rawZip lays out a stored-only archive
 * field by field in little-endian order. It writes each member's local header and data at once,
 * gathers the matching central entry in a second buffer, and appends that buffer and the end
 * record after the last member.
 */
#include "ArchiveFixtures.h"

#include <QFile>
#include <QProcess>

#include <zlib.h>

namespace zet::test {

namespace {

// Linear congruential step that wraps modulo 2^32 through unsigned overflow; it returns the top 24
// bits because the low bits of such a generator repeat with short periods.
std::uint32_t next(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Little-endian, as every ZIP integer field is stored: 0x01020304 through put32 comes out as the
// bytes 04 03 02 01.
void put16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xFFFF));
    put16(out, std::uint16_t(v >> 16));
}

} // namespace

// Each 64-byte record holds a day counter at offset 0, four doubles at 8 to 39 and one word from
// the list at 40, with the rest left zero. The loop may overshoot by up to 63 bytes, which the
// reserve covers and the truncate removes: size 3000 makes 47 records, 3008 bytes, cut to 3000.
// Size 0 gives an empty array.
QByteArray tableLikeBytes(qsizetype size, std::uint32_t seed)
{
    static const char* const words[] = {"Boiler", "Turbine", "Condenser", "Feed pump", "Deaerator",
                                        "Trial",  "Manual",  "HP heater", "LP heater", "Economiser"};
    QByteArray out;
    out.reserve(size + 64);
    std::uint32_t state = seed;
    double value = 100.0;
    while (out.size() < size) {
        QByteArray record(64, '\0');
        // Counts whole records written so far, so consecutive records get consecutive days; memcpy
        // stores the value in host byte order.
        const std::uint32_t day = 730000 + out.size() / 64;
        std::memcpy(record.data(), &day, sizeof day);
        for (int i = 0; i < 4; ++i) {
            // Readings in steps of 1/8, as a table holds them: exact in binary.
            value += double(int(next(state) % 17) - 8) / 8.0;
            std::memcpy(record.data() + 8 + i * 8, &value, sizeof value);
        }
        const QByteArray word = words[next(state) % 10];
        // The longest word, Economiser, is 10 bytes and ends at offset 49; no terminator is
        // copied, and the zeros already in the record follow it.
        std::memcpy(record.data() + 40, word.constData(), size_t(word.size()));
        out.append(record);
    }
    out.truncate(size);
    return out;
}

QByteArray noiseBytes(qsizetype size, std::uint32_t seed)
{
    // Each byte is bits 8 to 15 of the generator state, which leaves a compressor nothing to use.
    QByteArray out(size, Qt::Uninitialized);
    std::uint32_t state = seed;
    for (char& c : out)
        c = char(next(state) & 0xFF);
    return out;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, just like an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

int runTool(const QString& program, const QStringList& arguments, const QString& workDir, QString* output)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to two minutes; failing to start or timing out returns -1 and leaves *output
    // untouched.
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    // A crash also gives -1, so only a tool that ran to its end reports its own exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray rawZip(const std::vector<RawMember>& members)
{
    QByteArray zip;
    QByteArray central;
    for (const RawMember& m : members) {
        std::uint32_t crc =
            std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(m.data.constData()), uInt(m.data.size())));
        // Flipping the lowest bit makes the stored checksum disagree with the data while the
        // layout stays valid, so only the check made during extraction can notice it.
        if (m.wrongCrc)
            crc ^= 1;
        const auto offset = std::uint32_t(zip.size());
        // These 24 bytes are shared verbatim by the local header and the central entry; equal
        // compressed and uncompressed sizes go with the stored method. With no extra field, a
        // local header is 30 bytes plus name and a central entry 46 plus name.
        QByteArray common;
        put16(common, 0);    // flags
        put16(common, 0);    // stored
        put16(common, 0);    // time
        put16(common, 0x21); // 1980-01-01
        put32(common, crc);
        put32(common, std::uint32_t(m.data.size()));
        put32(common, std::uint32_t(m.data.size()));
        put16(common, std::uint16_t(m.name.size()));
        put16(common, 0);
        put32(zip, 0x04034b50);
        put16(zip, 20);
        zip.append(common);
        zip.append(m.name);
        zip.append(m.data);
        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        central.append(common);
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.append(m.name);
    }
    const auto centralOffset = std::uint32_t(zip.size());
    zip.append(central);
    // End record, 22 bytes, so the tests find it as the last 22 bytes: both disk numbers 0, the
    // entry counts, the directory size and offset, then the comment length.
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, std::uint16_t(members.size()));
    put16(zip, std::uint16_t(members.size()));
    put32(zip, std::uint32_t(central.size()));
    put32(zip, centralOffset);
    put16(zip, 0);
    return zip;
}

} // namespace zet::test
