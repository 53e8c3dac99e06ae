#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace zet::test {

// Bytes that look like a table file: fixed-size records of dates, numbers
// and short texts, so they compress like the real data.
QByteArray tableLikeBytes(qsizetype size, std::uint32_t seed);
// Bytes that do not compress.
QByteArray noiseBytes(qsizetype size, std::uint32_t seed);

QByteArray readAll(const QString& path);

// Runs a program, returns its exit code (-1 when it cannot start) and puts
// its merged output in *output.
int runTool(const QString& program, const QStringList& arguments, const QString& workDir,
            QString* output = nullptr);

// A single-volume archive with stored members written byte by byte, for
// names and faults that a correct writer never produces.
struct RawMember {
    QByteArray name;
    QByteArray data;
    bool wrongCrc = false;
};
QByteArray rawZip(const std::vector<RawMember>& members);

} // namespace zet::test
