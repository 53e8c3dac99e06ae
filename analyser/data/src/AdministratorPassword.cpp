/*
 * Stores and checks the administrator password as PBKDF2-HMAC-SHA256 keys in the registry settings
 * under the program-mode key, as four values: a KDF name, an iteration count, a hex salt and a
 * comma-separated list of hex keys. WriteAdministratorPassword draws a random salt, derives one
 * key for each non-empty spelling and writes all four values. IsAdministratorPassword reads them
 * back, derives the typed text's key with the same salt and count, and accepts it when any stored
 * key matches. The libcrypto functions are resolved on first use and kept for the life of the
 * process.
 */
#include "zet/data/AdministratorPassword.h"

#include "zet/common/Error.h"
#include "zet/data/RegistryWriter.h"

#include <QRandomGenerator>

// Only the prototypes: libcrypto is opened when a password is first checked
// or stored, never at start (loading it costs every start of the program
// time and more than a megabyte of memory).
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <array>
#include <dlfcn.h>

namespace zet::data {

namespace {

// Written as 32 hex digits; four random 32-bit words fill it.
constexpr qsizetype SaltBytes = 16;
// The SHA-256 output size, so each stored key is 64 hex digits.
constexpr int KeyBytes = 32;

// Gives the bytes only when the trimmed text is exactly twice `expectedBytes` digits. For a
// 16-byte salt, 31 or 33 digits, or a 'g' anywhere, give nullopt.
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

// A missing value, a non-numeric value or a count outside
// AdminPasswordMinIterations..AdminPasswordMaxIterations gives nullopt, and the check then refuses
// every password.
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

// The few functions of libcrypto the password needs, from the library of the
// major version the program was built against, opened once.
struct Crypto {
    decltype(&PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&CRYPTO_memcmp) memcmp = nullptr;
    QString error;
};

// The two levels make OPENSSL_VERSION_MAJOR expand before it is stringified, so a major version of
// 3 names "libcrypto.so.3".
#define ZET_STRINGIFY2(x) #x
#define ZET_STRINGIFY(x) ZET_STRINGIFY2(x)
constexpr const char* CryptoLibraryName = "libcrypto.so." ZET_STRINGIFY(OPENSSL_VERSION_MAJOR);
#undef ZET_STRINGIFY
#undef ZET_STRINGIFY2

// error stays empty only when the library opened and all three symbols were found. RTLD_LOCAL
// keeps the library's symbols out of the global lookup used by libraries loaded later.
Crypto openCrypto()
{
    Crypto crypto;
    // Never closed: the functions stay valid for the life of the process.
    void* module = ::dlopen(CryptoLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = ::dlerror();
        crypto.error = reason != nullptr ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown error");
        return crypto;
    }
    const auto find = [module](const char* name) { return ::dlsym(module, name); };
    crypto.pbkdf2 = reinterpret_cast<decltype(crypto.pbkdf2)>(find("PKCS5_PBKDF2_HMAC"));
    crypto.sha256 = reinterpret_cast<decltype(crypto.sha256)>(find("EVP_sha256"));
    crypto.memcmp = reinterpret_cast<decltype(crypto.memcmp)>(find("CRYPTO_memcmp"));
    if (!crypto.pbkdf2 || !crypto.sha256 || !crypto.memcmp)
        crypto.error = QStringLiteral("a function is missing");
    return crypto;
}

const Crypto& crypto()
{
    // The function-local static runs openCrypto once, on the first call. A failed load is not
    // retried, so every later call throws the same Error.
    static const Crypto opened = openCrypto();
    if (!opened.error.isEmpty())
        throw Error(QStringLiteral("The administrator password cannot be checked or stored: the library %1 could not be "
                                       "loaded (%2).")
                        .arg(QString::fromLatin1(CryptoLibraryName), opened.error));
    return opened;
}

} // namespace

// The arguments are checked before the library is loaded. PKCS5_PBKDF2_HMAC returns 1 on success,
// and any other result becomes an Error.
QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyBytes)
{
    if (iterations < 1 || keyBytes < 1 || keyBytes > 1024)
        throw Error(QStringLiteral("Invalid key derivation arguments"));
    const Crypto& lib = crypto();
    QByteArray key(keyBytes, '\0');
    if (lib.pbkdf2(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), iterations, lib.sha256(), keyBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw Error(QStringLiteral("The password key could not be derived"));
    return key;
}

// Returns false without loading the library when a value is missing, the KDF name differs (case
// and surrounding spaces ignored), the count is out of range or the salt is not 16 bytes of hex.
// Malformed hash entries are skipped.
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
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so the time taken does not show
    // how much of a key matched.
    const auto equal = crypto().memcmp;
    bool accepted = false;
    for (const QString& entry : hashesText->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto stored = hexBytes(entry, KeyBytes);
        // Every entry is compared in full, whatever an earlier one gave.
        if (stored && equal(stored->constData(), typedKey.constData(), KeyBytes) == 0)
            accepted = true;
    }
    return accepted;
}

bool IsAdministratorPassword(const QString& typed)
{
    return IsAdministratorPassword(RegistrySettings::load(RegistryFilePath()), typed);
}

// Returns the lower-case, capitalised and upper-case forms with duplicates dropped. "Admin" gives
// "admin", "Admin" and "ADMIN"; "x" gives only "x" and "X".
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

// Each call draws a new salt, so rewriting the same spellings stores different values. Empty
// spellings are skipped, and if none is left it throws before anything is written.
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
