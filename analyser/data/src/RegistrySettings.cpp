/*
 * Reads a registry-style INI file into sections keyed by lower-case, backslash-separated paths,
 * each mapping lower-case value names to text. Lookups normalise their arguments in the same way,
 * so case, slashes and a leading HKEY_LOCAL_MACHINE do not matter. The file is the one named by an
 * environment override, else an existing machine-wide file, else a per-user file.
 */
#include "zet/data/RegistrySettings.h"

#include "zet/common/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>

namespace zet::data {

namespace {

// A file larger than 1 MiB is read as empty settings.
constexpr qint64 MaxFileSize = 1 << 20;

// Trims, then strips one pair of surrounding double quotes: ` "abc" ` gives abc, and a lone `"`
// stays as it is.
QString unquoted(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

} // namespace

// "HKEY_LOCAL_MACHINE/Software/App/" becomes "software\app". The root is stripped only at the
// start of the path.
QString RegistrySettings::normalisedKey(const QString& keyPath)
{
    QString key = keyPath.trimmed().toLower();
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString root = QStringLiteral("hkey_local_machine");
    if (key.startsWith(root))
        key = key.mid(root.size());
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key;
}

// Lines are split at '\n' and trimmed, so CRLF endings work. A "name=value" pair before any
// section, or on a line starting with '=', is ignored. A repeated section continues the same map,
// and a repeated name keeps its last value.
RegistrySettings RegistrySettings::parse(QByteArrayView text)
{
    RegistrySettings settings;
    std::map<QString, QString>* current = nullptr;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\n')
            ++end;
        QString line = QString::fromUtf8(text.sliced(pos, end - pos)).trimmed();
        pos = end + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = &settings.keys_[normalisedKey(line.mid(1, line.size() - 2))];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (current == nullptr || eq <= 0)
            continue;
        (*current)[unquoted(line.left(eq)).toLower()] = unquoted(line.mid(eq + 1));
    }
    return settings;
}

RegistrySettings RegistrySettings::load(const QString& path)
{
    QFile file(path);
    // A missing, unreadable or oversized file gives empty settings, so every lookup reports
    // nothing.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return {};
    return parse(file.read(MaxFileSize));
}

bool RegistrySettings::hasKey(const QString& keyPath) const
{
    return keys_.count(normalisedKey(keyPath)) != 0;
}

std::optional<QString> RegistrySettings::value(const QString& keyPath, const QString& name) const
{
    const auto key = keys_.find(normalisedKey(keyPath));
    if (key == keys_.end())
        return std::nullopt;
    const auto found = key->second.find(name.trimmed().toLower());
    if (found == key->second.end())
        return std::nullopt;
    return found->second;
}

// "dword:0000ffff" gives 65535, and "dword:ffffffff" gives -1 through the 32-bit cast. Decimal
// text must fit in int32. Bad text, an empty dword or more than 8 hex digits throws; nullopt means
// only that the value is missing.
std::optional<std::int32_t> RegistrySettings::integerValue(const QString& keyPath, const QString& name) const
{
    const auto text = value(keyPath, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    std::int64_t number = 0;
    if (text->startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = text->mid(6);
        if (digits.size() <= 8)
            number = static_cast<std::int32_t>(digits.toUInt(&ok, 16));
    } else {
        number = text->toLongLong(&ok, 10);
        ok = ok && number >= std::numeric_limits<std::int32_t>::min() &&
             number <= std::numeric_limits<std::int32_t>::max();
    }
    if (!ok)
        throw Error(QStringLiteral("Invalid data type for '%1'").arg(name));
    return static_cast<std::int32_t>(number);
}

// An override wins even when no file exists there. The machine file is used only when it is an
// existing regular file.
QString ChooseRegistryFilePath(const QString& overridden, const QString& machineFile, const QString& userFile)
{
    if (!overridden.isEmpty())
        return overridden;
    if (QFileInfo(machineFile).isFile())
        return machineFile;
    return userFile;
}

QString RegistryFilePath()
{
    return ChooseRegistryFilePath(qEnvironmentVariable("ZET_REGISTRY"),
                                  QString::fromLatin1(MachineRegistryFile),
                                  QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                      QStringLiteral("/Orvel/registry.ini"));
}

std::uint8_t ReadProgramMode(const RegistrySettings& settings)
{
    const auto stored =
        settings.integerValue(QString::fromLatin1(ProgramModeKey), QString::fromLatin1(ProgramModeValue));
    if (!stored)
        return 0;
    // Only the low byte is kept: a stored 257 gives mode 1, and a missing value gives 0.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(*stored) & 0xFFu);
}

std::uint8_t ReadProgramMode()
{
    return ReadProgramMode(RegistrySettings::load(RegistryFilePath()));
}

} // namespace zet::data
