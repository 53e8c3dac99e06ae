#include "zet/data/AdministratorPassword.h"

#include "zet/common/Error.h"
#include "zet/data/RegistryWriter.h"

#include <QRandomGenerator>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>

namespace zet::data {

namespace {

constexpr qsizetype SaltBytes = 16;
constexpr int KeyBytes = 32;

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

std::optional<int> storedIterations(const RegistrySettings& settings, const QString& key)
{
    const auto text = settings.value(key, QString::fromLatin1(AdminPasswordIterationsValue));
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int count = text->trimmed().toInt(&ok);
    if (!ok || count < AdminPasswordMinIterations || count > AdminPasswordMaxIterations)
        return std::nullopt;
    return count;
}

} // namespace

QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyBytes)
{
    if (iterations < 1 || keyBytes < 1 || keyBytes > 1024)
        throw Error(QStringLiteral("Invalid key derivation arguments"));
    QByteArray key(keyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), keyBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw Error(QStringLiteral("The password key could not be derived"));
    return key;
}

bool IsAdministratorPassword(const RegistrySettings& settings, const QString& typed)
{
    const QString key = QString::fromLatin1(ProgramModeKey);
    const auto kdf = settings.value(key, QString::fromLatin1(AdminPasswordKdfValue));
    const auto iterations = storedIterations(settings, key);
    const auto saltText = settings.value(key, QString::fromLatin1(AdminPasswordSaltValue));
    const auto hashesText = settings.value(key, QString::fromLatin1(AdminPasswordHashesValue));
    if (!kdf || kdf->trimmed().compare(QLatin1String(AdminPasswordKdfName), Qt::CaseInsensitive) != 0 ||
        !iterations || !saltText || !hashesText)
        return false;
    const auto salt = hexBytes(*saltText, SaltBytes);
    if (!salt)
        return false;
    const QByteArray typedKey = Pbkdf2HmacSha256(typed.toUtf8(), *salt, *iterations, KeyBytes);
    bool accepted = false;
    for (const QString& entry : hashesText->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto stored = hexBytes(entry, KeyBytes);
        // Every entry is compared in full, whatever an earlier one gave.
        if (stored && CRYPTO_memcmp(stored->constData(), typedKey.constData(), KeyBytes) == 0)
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

void WriteAdministratorPassword(const QString& path, const QStringList& spellings, int iterations)
{
    if (iterations < AdminPasswordMinIterations || iterations > AdminPasswordMaxIterations)
        throw Error(QStringLiteral("The iteration count %1 is out of range").arg(iterations));
    std::array<quint32, SaltBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), SaltBytes);

    QStringList hashes;
    for (const QString& spelling : spellings) {
        if (!spelling.isEmpty())
            hashes << QString::fromLatin1(
                Pbkdf2HmacSha256(spelling.toUtf8(), salt, iterations, KeyBytes).toHex());
    }
    if (hashes.isEmpty())
        throw Error(QStringLiteral("No administrator password was given"));
    SetRegistryValues(
        path, QString::fromLatin1(ProgramModeKey),
        {{QString::fromLatin1(AdminPasswordKdfValue), QString::fromLatin1(AdminPasswordKdfName)},
         {QString::fromLatin1(AdminPasswordIterationsValue), QString::number(iterations)},
         {QString::fromLatin1(AdminPasswordSaltValue), QString::fromLatin1(salt.toHex())},
         {QString::fromLatin1(AdminPasswordHashesValue), hashes.join(QLatin1Char(','))}});
}

} // namespace zet::data
