/*
 * Keeps a settings file as sections of lines, each holding its original text next to the parsed
 * key and value, so writing back keeps comments, blank lines and layout. The first section has no
 * header and holds the lines before any header. Section and key lookups ignore case and take the
 * first match. Writes replace only the matching line or add new ones, and toBytes rebuilds the
 * file from the kept texts. save writes the result as UTF-8 with CRLF endings through
 * WriteFileAtomically.
 */
#include "zet/serialtool/IniFile.h"

#include "zet/common/AtomicFile.h"
#include "zet/common/CodePage.h"
#include "zet/common/Error.h"
#include "zet/common/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zet::serialtool {

namespace {

// Only spaces and tabs count as blanks here, not other white space.
QString trimmedBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin) == ' ' || text.at(begin) == '\t'))
        ++begin;
    while (end > begin && (text.at(end - 1) == ' ' || text.at(end - 1) == '\t'))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// UTF-8 when the bytes are valid UTF-8 (leading byte order marks are
// dropped), else Windows-1252, the code page of files written on board.
QString decodeSettingsText(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    while (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return fromCp1252(bytes);
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    // Lines before the first header land in this headerless section, so last() below always has a
    // section to append to.
    ini.sections_.append(Section{});
    // CR LF, LF and a lone CR each end a line.
    const QString all = decodeSettingsText(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i) != '\r' && all.at(i) != '\n')
            continue;
        lines.append(all.mid(start, i - start));
        if (all.at(i) == '\r' && i + 1 < all.size() && all.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a terminator still counts, and a final terminator adds no empty line.
    if (start < all.size())
        lines.append(all.mid(start));
    for (const QString& text : lines) {
        const QString trimmed = trimmedBlanks(text);
        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            Section s;
            // The name runs to the first ']', or to the end of the line if there is none; "[ Main
            // ]" gives "Main".
            s.name = trimmedBlanks(trimmed.mid(1, close < 0 ? -1 : close - 1));
            s.header = true;
            s.headerText = text;
            ini.sections_.append(s);
            continue;
        }
        Line line{text, {}, {}};
        const qsizetype eq = text.indexOf('=');
        // A line is an entry only if it has '=' after its first character and is not a ';'
        // comment. Every other line keeps an empty key, which every lookup passes over.
        if (eq > 0 && !trimmed.startsWith(';')) {
            line.key = trimmedBlanks(text.left(eq));
            line.value = trimmedBlanks(text.mid(eq + 1));
        }
        ini.sections_.last().lines.append(line);
    }
    return ini;
}

IniFile IniFile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fromBytes({});
    return fromBytes(file.readAll());
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const Section& s : sections_) {
        if (s.header)
            text += s.headerText + QStringLiteral("\r\n");
        for (const Line& line : s.lines)
            text += line.text + QStringLiteral("\r\n");
    }
    // The output is always UTF-8, so a file read as Windows-1252 is converted when saved.
    return text.toUtf8();
}

void IniFile::save(const QString& path) const
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Cannot create the folder %1.").arg(folder));
    QString why;
    if (!WriteFileAtomically(path, toBytes(), &why))
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, why));
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& s : sections_)
        if (s.header && sameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    for (Section& s : sections_)
        if (s.header && sameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section& IniFile::sectionForWriting(const QString& name)
{
    // A missing section is added at the end of the file. The returned reference points into
    // sections_ and is good only until that list next changes size.
    if (Section* s = findSection(name))
        return *s;
    if (sections_.isEmpty())
        sections_.append(Section{});
    Section s;
    s.name = name;
    s.header = true;
    s.headerText = QLatin1Char('[') + name + QLatin1Char(']');
    sections_.append(s);
    return sections_.last();
}

IniFile::Line IniFile::entryLine(const QString& key, const QString& value)
{
    QString clean = value;
    clean.replace('\r', ' ').replace('\n', ' ');
    // CR and LF become spaces, so the value stays on one line and reads back the same. The value
    // is stored trimmed, just as fromBytes would parse it.
    return Line{key + QLatin1Char('=') + clean, key, trimmedBlanks(clean)};
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    if (const Section* s = findSection(section))
        for (const Line& line : s->lines)
            if (!line.key.isEmpty() && sameName(line.key, key))
                return true;
    return false;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    if (const Section* s = findSection(section))
        for (const Line& line : s->lines)
            if (!line.key.isEmpty() && sameName(line.key, key))
                return line.value;
    return defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    int value = 0;
    // A missing key gives the default, and so does a value that TryStrToInt refuses.
    if (hasKey(section, key) && TryStrToInt(readString(section, key, {}), value))
        return value;
    return defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Any nonzero integer is true; a value that is no integer gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::readSectionValues(const QString& section) const
{
    QStringList result;
    if (const Section* s = findSection(section))
        for (const Line& line : s->lines)
            if (!line.key.isEmpty())
                result.append(line.key + QLatin1Char('=') + line.value);
    return result;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Section& s = sectionForWriting(section);
    for (Line& line : s.lines) {
        if (!line.key.isEmpty() && sameName(line.key, key)) {
            // The existing key's spelling is kept; only the value changes.
            line = entryLine(line.key, value);
            return;
        }
    }
    // A new key goes behind the section's last entry, before trailing blank lines.
    qsizetype at = s.lines.size();
    // Comment lines count as content. With lines "a=1", ";x", "" the new entry goes after ";x".
    while (at > 0 && s.lines.at(at - 1).key.isEmpty() && trimmedBlanks(s.lines.at(at - 1).text).isEmpty())
        --at;
    s.lines.insert(at, entryLine(key, value));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseSection(const QString& section)
{
    // Every section of that name goes, together with all its lines.
    sections_.removeIf([&](const Section& s) { return s.header && sameName(s.name, section); });
}

void IniFile::replaceSection(const QString& section, const QList<QPair<QString, QString>>& entries)
{
    if (entries.isEmpty()) {
        eraseSection(section);
        return;
    }
    // Later sections of the same name go, the first keeps its place.
    bool first = true;
    sections_.removeIf([&](const Section& s) {
        if (!s.header || !sameName(s.name, section))
            return false;
        const bool drop = !first;
        first = false;
        return drop;
    });
    Section& s = sectionForWriting(section);
    QList<Line> kept;
    for (const Line& line : s.lines)
        if (line.key.isEmpty() && !line.text.startsWith(';') && trimmedBlanks(line.text).isEmpty())
            kept.append(line);
    s.lines.clear();
    for (const auto& [key, value] : entries)
        s.lines.append(entryLine(key, value));
    s.lines.append(kept);
}

} // namespace zet::serialtool
