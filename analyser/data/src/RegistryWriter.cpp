/*
 * Rewrites an INI-style text so that one section holds given name=value pairs, then saves it to
 * disk. WithRegistryValues does the text work in memory. It walks the lines, tracks whether the
 * current section is the wanted one, replaces matching value lines in place, and appends the
 * remaining values where that section ends. If the section never appears, it is added at the end
 * of the text. SetRegistryValues reads the existing file (a missing file counts as empty), runs
 * that rewrite, and stores the result through WriteFileAtomically.
 */
#include "zet/common/AtomicFile.h"
#include "zet/data/RegistryWriter.h"

#include "zet/common/Error.h"
#include "zet/data/RegistrySettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zet::data {

namespace {

// Settings files above 1 MiB (1 << 20 bytes) are refused with an Error instead of being read.
constexpr qint64 MaxFileSize = 1 << 20;

// A section header is any line that, once trimmed, starts with '[' and ends with ']', so indented
// headers count too.
bool isKeyLine(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

// Strips the brackets and normalises the key the same way as the wanted key path, so the two
// compare equal regardless of RegistrySettings' normalisation rules.
QString keyOf(const QString& line)
{
    const QString t = line.trimmed();
    return RegistrySettings::normalisedKey(t.mid(1, t.size() - 2));
}

// Returns the lower-cased value name, or empty for comment lines (';' or '#'), lines without '=',
// and lines starting with '='. For example, `  "Path" = /x` gives "path": surrounding quotes are
// removed only when both are present.
QString nameOf(const QString& line)
{
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0 || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return {};
    QString name = t.left(eq).trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name.toLower();
}

} // namespace

// Example: text "[A]\nx=1\n[B]\n", key "A", values {x=2, y=3}. "[A]" opens the wanted section.
// "x=1" matches values[0] and becomes "x=2". "[B]" first closes A, which appends "y=3", so the
// result is "[A]\nx=2\ny=3\n[B]\n".
QByteArray WithRegistryValues(QByteArrayView text, const QString& keyPath,
                              const std::vector<std::pair<QString, QString>>& values)
{
    // Lines are kept as they are, with a carriage return of their own; new
    // lines follow the file's first line.
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    // Text ending in '\n' splits into a trailing empty element; dropping it stops an extra blank
    // line, since the join below adds the final newline again. Empty text leaves an empty list,
    // and lineEnd stays empty.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A first line ending in '\r' marks the file as CRLF, so the new lines get '\r' too and the
    // whole file keeps one line-end style.
    const QString lineEnd =
        !lines.isEmpty() && lines.first().endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString();

    const QString wanted = RegistrySettings::normalisedKey(keyPath);
    // One flag per value; once set, that value is never written again, so a repeated name line (or
    // a repeat of the same section) is dropped rather than duplicated.
    std::vector<bool> written(values.size(), false);
    const auto valueLine = [&](std::size_t i) {
        return values[i].first + QLatin1Char('=') + values[i].second + lineEnd;
    };

    QStringList out;
    bool inKey = false;
    bool keySeen = false;
    // Runs at each new header and at the end of the text. It appends every value not yet written,
    // so new names go at the end of the wanted section, before the next header.
    const auto closeKey = [&] {
        if (!inKey)
            return;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!written[i]) {
                out << valueLine(i);
                written[i] = true;
            }
        }
        inKey = false;
    };
    for (const QString& line : lines) {
        if (isKeyLine(line)) {
            closeKey();
            inKey = keyOf(line) == wanted;
            // keySeen stays true once any header matched, which decides below whether a new
            // section must be appended.
            keySeen = keySeen || inKey;
            out << line;
            continue;
        }
        if (inKey) {
            const QString name = nameOf(line);
            bool replaced = false;
            // Names compare case-insensitively, since nameOf lower-cases the line's name. The loop
            // stops at the first value with that name.
            for (std::size_t i = 0; i < values.size() && !name.isEmpty(); ++i) {
                if (values[i].first.toLower() == name) {
                    if (!written[i])
                        out << valueLine(i);
                    written[i] = true;
                    replaced = true;
                    break;
                }
            }
            // A replaced line is not copied; lines of other names, comments and blank lines pass
            // through unchanged.
            if (replaced)
                continue;
        }
        out << line;
    }
    closeKey();
    // The section was absent: a header using keyPath as given (not normalised) is appended,
    // followed by all values.
    if (!keySeen) {
        out << QLatin1Char('[') + keyPath + QLatin1Char(']') + lineEnd;
        inKey = true;
        closeKey();
    }

    // The result always ends with one '\n' and is encoded as UTF-8.
    return (out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Throws Error when an existing file cannot be opened, is over the size limit, or cannot be
// written. The text is only read, never repaired.
void SetRegistryValues(const QString& path, const QString& keyPath,
                       const std::vector<std::pair<QString, QString>>& values)
{
    QByteArray text;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly) || existing.size() > MaxFileSize)
            throw Error(QStringLiteral("Cannot read the settings file %1").arg(path));
        text = existing.readAll();
    }
    const QByteArray result = WithRegistryValues(text, keyPath, values);

    const QFileInfo info(path);
    // Creates missing parent folders so a first save into a new folder can succeed; a failure here
    // shows up as the write error below.
    QDir().mkpath(info.absolutePath());
    if (!WriteFileAtomically(path, result))
        throw Error(QStringLiteral("Cannot write the settings file %1").arg(path));
}

} // namespace zet::data
