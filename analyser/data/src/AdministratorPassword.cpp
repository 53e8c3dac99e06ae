#include "zet/data/AdministratorPassword.h"

#include "zet/common/Error.h"
#include "zet/data/RegistryWriter.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace zet::data {

namespace {

constexpr qsizetype SaltBytes = 16;

QByteArray digest(const QByteArray& salt, const QString& spelling)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(spelling.toUtf8());
    return hash.result();
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::optional<QByteArray> hexBytes(const QString& text, qsizetype expectedBytes)
{
    const QString t = text.trimmed();
    if (t.size() != expectedBytes * 2)
        return std::nullopt;
    for (const QChar c : t) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return std::nullopt;
    }
    return QByteArray::fromHex(t.toLatin1());
}

} // namespace

bool IsAdministratorPassword(const RegistrySettings& settings, const QString& typed)
{
    const QString key = QString::fromLatin1(ProgramModeKey);
    const auto saltText = settings.value(key, QString::fromLatin1(AdminPasswordSaltValue));
    const auto hashesText = settings.value(key, QString::fromLatin1(AdminPasswordHashesValue));
    if (!saltText || !hashesText)
        return false;
    const auto salt = hexBytes(*saltText, SaltBytes);
    if (!salt)
        return false;
    const QByteArray typedDigest = digest(*salt, typed);
    bool accepted = false;
    for (const QString& entry : hashesText->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto stored = hexBytes(entry, typedDigest.size());
        if (stored && sameBytes(*stored, typedDigest))
            accepted = true;
    }
    return accepted;
}

bool IsAdministratorPassword(const QString& typed)
{
    return IsAdministratorPassword(RegistrySettings::load(RegistryFilePath()), typed);
}

QStringList AdministratorPasswordSpellings(const QString& word)
{
    const QString lower = word.toLower();
    const QString capital = lower.isEmpty() ? lower : lower.left(1).toUpper() + lower.mid(1);
    QStringList spellings;
    for (const QString& s : {lower, capital, word.toUpper()}) {
        if (!spellings.contains(s))
            spellings << s;
    }
    return spellings;
}

void WriteAdministratorPassword(const QString& path, const QStringList& spellings)
{
    std::array<quint32, SaltBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), SaltBytes);

    QStringList hashes;
    for (const QString& spelling : spellings) {
        if (!spelling.isEmpty())
            hashes << QString::fromLatin1(digest(salt, spelling).toHex());
    }
    if (hashes.isEmpty())
        throw Error(QStringLiteral("No administrator password was given"));
    SetRegistryValues(path, QString::fromLatin1(ProgramModeKey),
                      {{QString::fromLatin1(AdminPasswordSaltValue), QString::fromLatin1(salt.toHex())},
                       {QString::fromLatin1(AdminPasswordHashesValue), hashes.join(QLatin1Char(','))}});
}

} // namespace zet::data
