/*
 * Checks the administrator password rules: which typed strings the settings accept, the
 * PBKDF2-HMAC-SHA256 derivation that stored keys come from, which stored values make a password
 * usable, how writing a password rewrites a settings file, the command that sets one from its
 * standard input, and the dialog that asks for it. Settings come from the fixture's registry file,
 * from text given to RegistrySettings::parse, or from a file written by WriteAdministratorPassword
 * and read back with RegistrySettings::load. Most tests judge acceptance through
 * IsAdministratorPassword, each from a different side.
 */
#include "ActionsFixture.h"

#include "zet/common/Error.h"
#include "zet/data/AdministratorPassword.h"
#include "zet/data/RegistrySettings.h"
#include "zet/data/RegistryWriter.h"
#include "zet/mainwindow/TFrm_PasswordDlg.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zet;

namespace {

// One typed string, read as UTF-8, and whether the settings from the fixture's registry file
// should accept it.
struct TypedCase {
    const char* typed;
    bool accepted;
};

// Empty subclass that gives these tests the ActionsFixture setup, including its registry file and
// temporary folder.
class AdministratorPassword : public test::ActionsFixture {};

TEST_F(AdministratorPassword, OnlyTheThreeSpellingsExactlyAsTypedAreAccepted)
{
    // Only three exact spellings pass: lower case, capitalised and all upper case. Mixed case, a
    // leading or trailing space, a trailing newline, the empty string, and one letter short or
    // long are all refused, so no trimming or case folding happens.
    const TypedCase cases[] = {
        {"kelvin", true},  {"Kelvin", true},   {"KELVIN", true},   {"kElvin", false},
        {"KELVIn", false}, {" kelvin", false}, {"kelvin ", false}, {"kelvin\n", false},
        {"", false},       {"kelvi", false},   {"kelvinn", false},
    };
    // Loaded once and reused for every case; the streamed typed string names a failing case.
    const auto settings = data::RegistrySettings::load(registryFile());
    for (const auto& c : cases)
        EXPECT_EQ(data::IsAdministratorPassword(settings, QString::fromUtf8(c.typed)), c.accepted) << c.typed;
}

// Compares derived keys with a 64-byte output against fixed vectors, then checks that an iteration
// count of zero throws Error instead of returning a key.
TEST(Pbkdf2HmacSha256, KnownVectors)
{
    // The PBKDF2-HMAC-SHA256 test vectors published with scrypt.
    const struct {
        const char* password;
        const char* salt;
        int iterations;
        const char* key;
    } vectors[] = {
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    // The result is compared as lower-case hex text, so toHex output must match the vector string
    // byte for byte.
    for (const auto& v : vectors)
        EXPECT_EQ(data::Pbkdf2HmacSha256(v.password, v.salt, v.iterations, 64).toHex(), QByteArray(v.key))
            << v.password;
    EXPECT_THROW(data::Pbkdf2HmacSha256("x", "salt", 0, 32), Error);
}

// Builds one usable settings text, then breaks it one value at a time; every broken variant must
// refuse both the empty string and the word the usable text accepts.
TEST_F(AdministratorPassword, NothingIsAcceptedWithoutAUsablePassword)
{
    // Section header prepended to each variant so its values land in the program's own section.
    const QByteArray key = "[Software\\Orvel\\Orvel Steam Analyzer]\n";
    const QByteArray salt = "00000000000000000000000000000000";
    // Derived with the minimum count while the text states 1000, so the first assertion holds only
    // while that minimum is 1000; the 999 variant then sits one below it.
    const QByteArray derived =
        data::Pbkdf2HmacSha256("kelvin", QByteArray::fromHex(salt), data::AdminPasswordMinIterations, 32)
            .toHex();
    const QByteArray usable = "AdminPasswordKdf=PBKDF2-HMAC-SHA256\nAdminPasswordIterations=1000\n"
                              "AdminPasswordSalt=" +
                              salt + "\nAdminPasswordHashes=" + derived + "\n";
    // Proves the unbroken text passes, so each failure in the loop comes from the single change
    // its variant makes.
    ASSERT_TRUE(data::IsAdministratorPassword(data::RegistrySettings::parse(key + usable), "kelvin"));
    // One round of salted SHA-256, as stored before, is no longer a password.
    const QByteArray oneRound =
        QCryptographicHash::hash(QByteArray::fromHex(salt) + "kelvin", QCryptographicHash::Sha256).toHex();

    // Variants: no text, a section without password values, the old one-round hash, another KDF
    // name, no KDF line, counts of 999, 10000001 and a non-number, a salt that is not hex, a hash
    // list of empty entries, and a key cut from 64 hex digits to 62, which is 31 bytes instead of
    // 32.
    const QByteArray files[] = {
        "",
        key + "ProgramMode=0\n",
        key + "AdminPasswordSalt=" + salt + "\nAdminPasswordHashes=" + oneRound + "\n",
        // each value of a usable password missing or unusable in turn
        QByteArray(usable).replace("PBKDF2-HMAC-SHA256", "SHA-256").prepend(key),
        QByteArray(usable).replace("AdminPasswordKdf=PBKDF2-HMAC-SHA256\n", "").prepend(key),
        QByteArray(usable).replace("Iterations=1000", "Iterations=999").prepend(key),
        QByteArray(usable).replace("Iterations=1000", "Iterations=10000001").prepend(key),
        QByteArray(usable).replace("Iterations=1000", "Iterations=many").prepend(key),
        QByteArray(usable).replace("AdminPasswordSalt=" + salt, "AdminPasswordSalt=xyz").prepend(key),
        QByteArray(usable).replace(derived, ",,").prepend(key),
        QByteArray(usable).replace(derived, derived.left(62)).prepend(key),
    };
    for (const QByteArray& text : files) {
        const auto settings = data::RegistrySettings::parse(text);
        EXPECT_FALSE(data::IsAdministratorPassword(settings, QString())) << text.toStdString();
        EXPECT_FALSE(data::IsAdministratorPassword(settings, QStringLiteral("kelvin"))) << text.toStdString();
    }
}

// Writes a password into a file that already holds a comment, a program mode and an unrelated
// section, then checks that the other content survives and that only derived keys are stored.
TEST_F(AdministratorPassword, StoredAsSlowlyDerivedKeysBesideTheOtherValues)
{
    const QString path = folder.file("other.ini");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The Other section holds a value named like the salt, to show the writer changes only the
        // program's own section.
        file.write("; kept\n[HKEY_LOCAL_MACHINE\\Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=2\n"
                   "[Other]\nAdminPasswordSalt=keep\n");
    }
    // AdministratorPasswordSpellings turns one word into the list of spellings, and the writer
    // derives one key per entry; the third entry is checked below against the all-upper-case
    // spelling.
    data::WriteAdministratorPassword(path, data::AdministratorPasswordSpellings("Kelvin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    // A lower-case tail shared by two spellings must appear nowhere, so the word is not kept as
    // typed.
    EXPECT_FALSE(first.contains("elvin")) << first.toStdString();
    // The leading comment line is kept in first place.
    EXPECT_TRUE(first.startsWith("; kept\n"));

    auto settings = data::RegistrySettings::parse(first);
    const QString key = QString::fromLatin1(data::ProgramModeKey);
    EXPECT_EQ(data::ReadProgramMode(settings), 2);
    EXPECT_EQ(settings.value("Other", "AdminPasswordSalt"), QStringLiteral("keep"));
    EXPECT_EQ(settings.value(key, "AdminPasswordKdf"), QStringLiteral("PBKDF2-HMAC-SHA256"));
    // 200000 is the count written when the call passes none.
    EXPECT_EQ(settings.value(key, "AdminPasswordIterations"), QStringLiteral("200000"));
    // Each stored key is the slow derivation of one spelling with the stored salt.
    const QByteArray salt = QByteArray::fromHex(settings.value(key, "AdminPasswordSalt").value().toLatin1());
    // The salt is stored as hex and decodes to 16 bytes.
    ASSERT_EQ(salt.size(), 16);
    // One comma-separated value holds the keys, one per spelling, each 32 bytes written as 64 hex
    // digits.
    const QStringList keys = settings.value(key, "AdminPasswordHashes").value().split(',');
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[2].toLatin1(), data::Pbkdf2HmacSha256("KELVIN", salt, 200000, 32).toHex());
    EXPECT_TRUE(data::IsAdministratorPassword(settings, "KELVIN"));

    // Writing again replaces the password and draws a new salt; a count
    // raised or lowered later is read from the file.
    data::WriteAdministratorPassword(path, {QStringLiteral("other word")}, 4321);
    settings = data::RegistrySettings::load(path);
    EXPECT_EQ(settings.value(key, "AdminPasswordIterations"), QStringLiteral("4321"));
    EXPECT_FALSE(data::IsAdministratorPassword(settings, "kelvin"));
    EXPECT_TRUE(data::IsAdministratorPassword(settings, "other word"));
    // The salt must differ from the first write's, so each write draws a fresh one.
    EXPECT_NE(settings.value(data::ProgramModeKey, data::AdminPasswordSaltValue),
              data::RegistrySettings::parse(first).value(data::ProgramModeKey, data::AdminPasswordSaltValue));
    EXPECT_EQ(data::ReadProgramMode(settings), 2);

    // An empty spelling and a count of 10 are both refused with Error.
    EXPECT_THROW(data::WriteAdministratorPassword(path, {QString()}), Error);
    EXPECT_THROW(data::WriteAdministratorPassword(path, {"x"}, 10), Error);
    // A folder that is a file: the settings cannot be written.
    EXPECT_THROW(data::WriteAdministratorPassword(path + QStringLiteral("/registry.ini"), {"x"}), Error);
}

// Runs the set-password command built with the tests on a new settings file, feeds the word on
// standard input, and checks the file it leaves.
TEST_F(AdministratorPassword, SetUpCommandReadsTheWordFromItsInput)
{
    const QString path = folder.file("setup.ini");
    QProcess command;
    command.start(QStringLiteral(ZET_SET_ADMIN_PASSWORD), {path});
    ASSERT_TRUE(command.waitForStarted(10000));
    command.write("kelvin\n");
    // Closing the write channel ends the input, so the command does not wait for more.
    command.closeWriteChannel();
    // Deriving the keys is slow on purpose; a loaded machine may take a while.
    ASSERT_TRUE(command.waitForFinished(120000));
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    const auto settings = data::RegistrySettings::load(path);
    for (const char* spelling : {"kelvin", "Kelvin", "KELVIN"})
        EXPECT_TRUE(data::IsAdministratorPassword(settings, spelling)) << spelling;
    // The newline that ends the input line is not part of the stored word.
    EXPECT_FALSE(data::IsAdministratorPassword(settings, "kelvin\n"));
}

// How a dialog case ends: the OK or Cancel button, or closing the window; accepted is the expected
// result of RunPasswordDialog.
struct DialogCase {
    const char* typed;
    enum { Ok, Cancel, CloseBox } how;
    bool accepted;
};

TEST_F(AdministratorPassword, DialogAnswersOnlyOkWithThePassword)
{
    const DialogCase cases[] = {
        {"Kelvin", DialogCase::Ok, true},
        {"kelvin ", DialogCase::Ok, false},
        {"", DialogCase::Ok, false},
        {"kelvin", DialogCase::Cancel, false},
        {"kelvin", DialogCase::CloseBox, false},
    };
    for (const auto& c : cases) {
        // The answer is queued before RunPasswordDialog is called, because it has to arrive while
        // that call is running; the first lambda gives the dialog to wait for.
        test::WhenShown([] { return mainwindow::Frm_PasswordDlg.data(); },
                        [c](QWidget* widget) {
                            auto* dialog = static_cast<mainwindow::TFrm_PasswordDlg*>(widget);
                            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Password Dialog"));
                            // The field must hide what is typed.
                            EXPECT_EQ(dialog->Password->echoMode(), QLineEdit::Password);
                            dialog->Password->setText(QString::fromUtf8(c.typed));
                            if (c.how == DialogCase::Ok)
                                dialog->OKBtn->click();
                            else if (c.how == DialogCase::Cancel)
                                dialog->CancelBtn->click();
                            else
                                dialog->close();
                        });
        // Only OK with an accepted spelling returns true; a trailing space, an empty field, Cancel
        // and the close box all return false.
        EXPECT_EQ(mainwindow::RunPasswordDialog(nullptr), c.accepted) << c.typed << " " << int(c.how);
        // After every run the accepted flag is false again and the dialog pointer is null, so no
        // state carries into the next case.
        EXPECT_FALSE(mainwindow::PasswordAccepted);
        EXPECT_TRUE(mainwindow::Frm_PasswordDlg.isNull());
    }
}

} // namespace
