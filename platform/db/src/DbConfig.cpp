/*
 * Reads and writes the alias file: text of [name] headings, each followed by TYPE= and PATH=
 * lines. parse checks every line and throws a DbError naming the line; load gives an empty
 * configuration when the file is missing; save writes the whole file atomically. global() loads
 * the process's copy on first use from filePath(), and reloadGlobal() replaces it. Alias names are
 * compared ignoring case throughout.
 */
#include <zet/db/DbConfig.h>
#include <zet/db/DbError.h>

#include "zet/common/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace zet::db {

namespace {
// 1 MiB; checked on the file's size before reading and again on the text in parse.
constexpr qint64 MaxConfigSize = 1 << 20;

std::optional<DbConfig>& globalSlot()
{
    static std::optional<DbConfig> config;
    return config;
}

DbError lineError(const QString& fileName, int line, const QString& what)
{
    const QString where = fileName.isEmpty() ? QStringLiteral("the database configuration") : fileName;
    return DbError(QStringLiteral("Line %1 of %2 %3.").arg(line).arg(where, what));
}
} // namespace

QString DbConfig::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ZET/dbconfig.ini");
}

QString DbConfig::filePath()
{
    const QString fromEnv = qEnvironmentVariable("ZET_DBCONFIG");
    // A non-empty ZET_DBCONFIG overrides the default location.
    return fromEnv.isEmpty() ? defaultFilePath() : fromEnv;
}

DbConfig DbConfig::parse(const QByteArray& text, const QString& fileName)
{
    if (text.size() > MaxConfigSize)
        throw DbError(QStringLiteral("The database configuration %1 is too large.").arg(fileName));
    DbConfig config;
    Alias* current = nullptr;
    // Lines are split on '\n' and trimmed below, so a '\r' from CRLF endings drops out too.
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const int lineNo = i + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                throw lineError(fileName, lineNo, QStringLiteral("has an alias heading without ']'"));
            // "[ Main ]" gives the name "Main".
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name.isEmpty())
                throw lineError(fileName, lineNo, QStringLiteral("has an empty alias name"));
            // Duplicates are found ignoring case, so "[main]" after "[Main]" is refused.
            if (config.find(name))
                throw lineError(fileName, lineNo, QStringLiteral("repeats the alias \"%1\"").arg(name));
            // A new alias starts as TYPE STANDARD with an empty PATH; current points at it until
            // the next heading.
            config.aliases_.push_back(Alias{name, QStringLiteral("STANDARD"), {}});
            current = &config.aliases_.back();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Catches a line without '=' and one starting with '=' (an empty key).
        if (eq <= 0)
            throw lineError(fileName, lineNo, QStringLiteral("is neither an alias heading nor KEY=VALUE"));
        if (!current)
            throw lineError(fileName, lineNo, QStringLiteral("comes before the first alias heading"));
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1).trimmed();
        // Unknown keys are ignored; TYPE is upper-cased, PATH kept as written; a repeated key
        // keeps its last value.
        if (key == QLatin1String("TYPE"))
            current->type = value.toUpper();
        else if (key == QLatin1String("PATH"))
            current->path = value;
    }
    return config;
}

DbConfig DbConfig::load(const QString& path)
{
    QFile file(path);
    // A missing file is not an error: it gives a configuration with no aliases.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The database configuration %1 cannot be read: %2.")
                          .arg(path, file.errorString()));
    if (file.size() > MaxConfigSize)
        throw DbError(QStringLiteral("The database configuration %1 is too large.").arg(path));
    return parse(file.readAll(), path);
}

QByteArray DbConfig::toText() const
{
    // Only names, types and paths are written back; comments and unknown keys of a loaded file are
    // not kept.
    QString text = QStringLiteral("; ZET database aliases\n");
    for (const Alias& a : aliases_)
        text += QStringLiteral("\n[%1]\nTYPE=%2\nPATH=%3\n").arg(a.name, a.type, a.path);
    return text.toUtf8();
}

void DbConfig::save(const QString& path) const
{
    // The folder is created first, so saving to a new location works.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString why;
    if (!WriteFileAtomically(path, toText(), &why))
        throw DbError(QStringLiteral("The database configuration %1 cannot be written: %2.").arg(path, why));
}

QStringList DbConfig::aliasNames() const
{
    QStringList names;
    for (const Alias& a : aliases_)
        names << a.name;
    return names;
}

const Alias* DbConfig::find(const QString& name) const
{
    // find trims the name it is given; setAlias and removeAlias compare the name untrimmed.
    const QString wanted = name.trimmed();
    for (const Alias& a : aliases_)
        if (a.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

void DbConfig::setAlias(const Alias& alias)
{
    for (Alias& a : aliases_)
        if (a.name.compare(alias.name, Qt::CaseInsensitive) == 0) {
            // Replaces the whole entry, the name's spelling included.
            a = alias;
            return;
        }
    aliases_.push_back(alias);
}

bool DbConfig::removeAlias(const QString& name)
{
    for (auto it = aliases_.begin(); it != aliases_.end(); ++it)
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            aliases_.erase(it);
            return true;
        }
    return false;
}

DbConfig& DbConfig::global()
{
    auto& slot = globalSlot();
    // Loaded on first use; when load throws, the slot stays empty and the next call tries again.
    if (!slot)
        slot = load(filePath());
    return *slot;
}

void DbConfig::reloadGlobal()
{
    // load runs before the assignment, so a failing reload leaves the previous configuration in
    // place.
    globalSlot() = load(filePath());
}

} // namespace zet::db
