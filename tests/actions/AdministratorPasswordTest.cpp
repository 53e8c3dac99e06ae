/*
 * Tests administrator password checks on settings read from INI-style text. They cover which
 * spellings of a stored word are accepted, that missing or malformed salt and digest values accept
 * nothing, and that writing the password keeps the file's other values. They also cover the
 * command-line setup tool reading the word from its input, and the password dialog answering true
 * only for OK with a matching word. The fixture supplies the registry file and a temporary folder.
 */
#include "ActionsFixture.h"

#include "zet/common/Error.h"
#include "zet/data/AdministratorPassword.h"
#include "zet/data/RegistrySettings.h"
#include "zet/data/RegistryWriter.h"
#include "zet/trials/TFrm_PasswordDlg.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zet;

namespace {

struct TypedCase {
    const char* typed;
    bool accepted;
};

class AdministratorPassword : public test::ActionsFixture {};

TEST_F(AdministratorPassword, OnlyTheThreeSpellingsExactlyAsTypedAreAccepted)
{
    // Only the three spellings marked true match; a case change at another position, a space on
    // either side, a trailing newline, or a shorter or longer word is refused.
    const TypedCase cases[] = {
        {"kelvin", true},  {"Kelvin", true},   {"KELVIN", true},   {"kElvin", false},
        {"KELVIn", false}, {" kelvin", false}, {"kelvin ", false}, {"kelvin\n", false},
        {"", false},       {"kelvi", false},   {"kelvinn", false},
    };
    const auto settings = data::RegistrySettings::load(registryFile());
    for (const auto& c : cases)
        EXPECT_EQ(data::IsAdministratorPassword(settings, QString::fromUtf8(c.typed)), c.accepted) << c.typed;
}

TEST_F(AdministratorPassword, NothingIsAcceptedWithoutAUsablePassword)
{
    // Each text lacks a usable salt or digest, so neither the empty word nor a word accepted above
    // may match.
    const char* files[] = {
        "",
        "[Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=0\n",
        // a digest without a salt, and a salt that is no hexadecimal text
        "[Software\\Orvel\\Orvel Steam Analyzer]\nAdminPasswordHashes=00\n",
        "[Software\\Orvel\\Orvel Steam Analyzer]\nAdminPasswordSalt=xyz\nAdminPasswordHashes=00\n",
        "[Software\\Orvel\\Orvel Steam Analyzer]\nAdminPasswordSalt=00000000000000000000000000000000\n"
        "AdminPasswordHashes=,,\n",
    };
    for (const char* text : files) {
        const auto settings = data::RegistrySettings::parse(QByteArray(text));
        EXPECT_FALSE(data::IsAdministratorPassword(settings, QString())) << text;
        EXPECT_FALSE(data::IsAdministratorPassword(settings, QStringLiteral("kelvin"))) << text;
    }
}

TEST_F(AdministratorPassword, StoredAsSaltedDigestsBesideTheOtherValues)
{
    const QString path = folder.file("other.ini");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A comment line and a salt value under another section must come through the write
        // untouched.
        file.write("; kept\n[HKEY_LOCAL_MACHINE\\Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=2\n"
                   "[Other]\nAdminPasswordSalt=keep\n");
    }
    data::WriteAdministratorPassword(path, data::AdministratorPasswordSpellings("Kelvin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    // The file must not hold the word in any of its spellings; "elvin" occurs in all three.
    EXPECT_FALSE(first.contains("elvin")) << first.toStdString();
    EXPECT_TRUE(first.startsWith("; kept\n"));

    auto settings = data::RegistrySettings::parse(first);
    EXPECT_EQ(data::ReadProgramMode(settings), 2);
    EXPECT_EQ(settings.value("Other", "AdminPasswordSalt"), QStringLiteral("keep"));
    EXPECT_TRUE(data::IsAdministratorPassword(settings, "KELVIN"));

    // Writing again replaces the password and draws a new salt.
    data::WriteAdministratorPassword(path, {QStringLiteral("other word")});
    settings = data::RegistrySettings::load(path);
    EXPECT_FALSE(data::IsAdministratorPassword(settings, "kelvin"));
    EXPECT_TRUE(data::IsAdministratorPassword(settings, "other word"));
    // The salt under the program's key must differ between the two writes.
    EXPECT_NE(settings.value(data::ProgramModeKey, data::AdminPasswordSaltValue),
              data::RegistrySettings::parse(first).value(data::ProgramModeKey, data::AdminPasswordSaltValue));
    EXPECT_EQ(data::ReadProgramMode(settings), 2);

    // An empty word is refused with Error.
    EXPECT_THROW(data::WriteAdministratorPassword(path, {QString()}), Error);
    // A folder that is a file: the settings cannot be written.
    EXPECT_THROW(data::WriteAdministratorPassword(path + QStringLiteral("/registry.ini"), {"x"}), Error);
}

TEST_F(AdministratorPassword, SetUpCommandReadsTheWordFromItsInput)
{
    const QString path = folder.file("setup.ini");
    QProcess command;
    // The command path comes from a macro; the word is piped in with a newline that must not
    // become part of the password, and each wait allows ten seconds.
    command.start(QStringLiteral(ZET_SET_ADMIN_PASSWORD), {path});
    ASSERT_TRUE(command.waitForStarted(10000));
    command.write("kelvin\n");
    command.closeWriteChannel();
    ASSERT_TRUE(command.waitForFinished(10000));
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    const auto settings = data::RegistrySettings::load(path);
    for (const char* spelling : {"kelvin", "Kelvin", "KELVIN"})
        EXPECT_TRUE(data::IsAdministratorPassword(settings, spelling)) << spelling;
    EXPECT_FALSE(data::IsAdministratorPassword(settings, "kelvin\n"));
}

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
        // WhenShown runs the callback once the dialog appears, which drives the modal
        // RunPasswordDialog below by filling the field and leaving by OK, Cancel or the close box.
        test::WhenShown([] { return trials::Frm_PasswordDlg.data(); },
                        [c](QWidget* widget) {
                            auto* dialog = static_cast<trials::TFrm_PasswordDlg*>(widget);
                            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Password Dialog"));
                            EXPECT_EQ(dialog->Password->echoMode(), QLineEdit::Password);
                            dialog->Password->setText(QString::fromUtf8(c.typed));
                            if (c.how == DialogCase::Ok)
                                dialog->OKBtn->click();
                            else if (c.how == DialogCase::Cancel)
                                dialog->CancelBtn->click();
                            else
                                dialog->close();
                        });
        EXPECT_EQ(trials::RunPasswordDialog(nullptr), c.accepted) << c.typed << " " << int(c.how);
        // After each run the shared acceptance flag is clear and the dialog pointer is null, so
        // nothing carries over to the next case.
        EXPECT_FALSE(trials::PasswordAccepted);
        EXPECT_TRUE(trials::Frm_PasswordDlg.isNull());
    }
}

} // namespace
