// Sets the administrator password values in any settings text: the password
// must then be accepted, every other value of the program's key must read as
// before, and setting the same values again must change nothing.
#include "zet/common/Error.h"
#include "zet/data/AdministratorPassword.h"
#include "zet/data/RegistrySettings.h"
#include "zet/data/RegistryWriter.h"

#include <QCryptographicHash>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Aborts so that libFuzzer records the input as a crash whenever a property fails.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zet::data;
    const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto before = RegistrySettings::parse(text);
    (void)IsAdministratorPassword(before, QStringLiteral("word"));

    // A fixed salt and the minimum iteration count give the same digest for every input, so only
    // the settings text around the written values varies.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray digest =
        Pbkdf2HmacSha256(QByteArrayLiteral("word"), salt, AdminPasswordMinIterations, 32).toHex();
    const QString key = QString::fromLatin1(ProgramModeKey);
    // The four values written under the program's key: the derivation name, the iteration count,
    // the salt in hex and the hex digest of "word".
    const std::vector<std::pair<QString, QString>> values = {
        {QString::fromLatin1(AdminPasswordKdfValue), QString::fromLatin1(AdminPasswordKdfName)},
        {QString::fromLatin1(AdminPasswordIterationsValue), QString::number(AdminPasswordMinIterations)},
        {QString::fromLatin1(AdminPasswordSaltValue), QString::fromLatin1(salt.toHex())},
        {QString::fromLatin1(AdminPasswordHashesValue), QString::fromLatin1(digest)}};

    const QByteArray written = WithRegistryValues(text, key, values);
    const auto after = RegistrySettings::parse(written);
    check(IsAdministratorPassword(after, QStringLiteral("word")));
    // A password that differs only in letter case must be refused, so accepting any password would
    // fail here.
    check(!IsAdministratorPassword(after, QStringLiteral("Word")));
    // The same lookup before and after the write must give the same result.
    check(before.value(key, QString::fromLatin1(ProgramModeValue)) ==
          after.value(key, QString::fromLatin1(ProgramModeValue)));
    // A lookup under "Other" must also be unchanged by the write.
    check(before.value(QStringLiteral("Other"), QStringLiteral("x")) ==
          after.value(QStringLiteral("Other"), QStringLiteral("x")));
    // Writing the same values into already written text must return it byte for byte; a second
    // write that added, moved or reformatted lines would fail here.
    check(WithRegistryValues(written, key, values) == written);
    return 0;
}
