/*
 * Tests reading the program mode from settings text laid out like a registry export, and choosing
 * which settings file to read. The parameterised suite feeds each text through
 * RegistrySettings::parse and ReadProgramMode and expects either the value's low byte, 0 when the
 * key or value is absent, or a zet::Error for a value that cannot be read. The file tests point
 * the ZET_REGISTRY variable at temporary files through ScopedEnv, and check the order in which
 * ChooseRegistryFilePath prefers the override, the machine-wide file and the per-user file.
 */
#include "zet/data/RegistrySettings.h"
#include "zet/common/Error.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

using zet::data::ReadProgramMode;
using zet::data::RegistrySettings;

namespace {

struct ModeCase {
    const char* name;
    const char* text;
    // A value gives the expected mode; nullopt means reading must throw.
    std::optional<int> mode; // nullopt: the value is unreadable
};

// Makes gtest print the case's name instead of the raw struct bytes.
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramModeFromSettings : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ProgramModeFromSettings, KeepsTheLowByteOrFails)
{
    const auto settings = RegistrySettings::parse(GetParam().text);
    if (GetParam().mode) {
        // Only the low byte is kept: 258 is 0x102 and gives 2, -1 gives 255, and dword:00000101
        // gives 1.
        EXPECT_EQ(ReadProgramMode(settings), *GetParam().mode);
    } else {
        try {
            ReadProgramMode(settings);
            FAIL() << "no error";
        } catch (const zet::Error& e) {
            // Every unreadable value raises the same message, whatever went wrong with it.
            EXPECT_EQ(e.message(), QStringLiteral("Invalid data type for 'ProgramMode'"));
        }
    }
}

// Key names match case-insensitively, with or without a root or leading backslash; values before
// any key header, or under another key, are ignored, and a value past 32 bits fails.
INSTANTIATE_TEST_SUITE_P(
    Registry, ProgramModeFromSettings,
    ::testing::Values(
        ModeCase{"empty", "", 0},
        ModeCase{"office", "[Software\\Orvel\\Orvel Steam Analyzer]\r\nProgramMode=2\r\n", 2},
        ModeCase{"lowByteOnly", "[Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=258\n", 2},
        ModeCase{"aboveTwo", "[Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=3\n", 3},
        ModeCase{"negative", "[Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=-1\n", 255},
        ModeCase{"dword", "[\\Software\\Orvel\\Orvel Steam Analyzer]\n\"ProgramMode\"=dword:00000101\n", 1},
        ModeCase{"caseAndRoot",
                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\orvel\\ORVEL STEAM ANALYZER]\nprogrammode = 1\n", 1},
        ModeCase{"valueMissing", "[Software\\Orvel\\Orvel Steam Analyzer]\nOther=2\n", 0},
        ModeCase{"otherKey", "[Software\\Orvel\\Other]\nProgramMode=2\n", 0},
        ModeCase{"valueBeforeAnyKey", "ProgramMode=2\n[Software\\Orvel\\Orvel Steam Analyzer]\n", 0},
        ModeCase{"notANumber", "[Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=two\n", std::nullopt},
        ModeCase{"empty value", "[Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=\n", std::nullopt},
        ModeCase{"tooLarge", "[Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=4294967296\n",
                 std::nullopt},
        ModeCase{"dwordTooLong", "[Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=dword:100000002\n",
                 std::nullopt}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Parameter names must be plain identifiers, so spaces go: "empty value" becomes
        // "emptyvalue".
        std::erase(name, ' ');
        return name;
    });

// Sets an environment variable for one scope, then restores the old value or unsets it if it was
// not set before.
class ScopedEnv {
public:
    // The old value and whether it was set are read in the initialiser list, before qputenv
    // changes them.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

TEST(RegistryFile, EnvironmentVariableChoosesTheFileAndAMissingFileGivesNormalMode)
{
    zet::test::TempFolder folder;
    const QString path =
        folder.write("registry.ini", "[Software\\Orvel\\Orvel Steam Analyzer]\r\nProgramMode=258\r\n");
    {
        ScopedEnv env("ZET_REGISTRY", path.toLocal8Bit());
        EXPECT_EQ(zet::data::RegistryFilePath(), path);
        // The file holds 258, so the low byte gives mode 2.
        EXPECT_EQ(ReadProgramMode(), 2);
    }
    {
        ScopedEnv env("ZET_REGISTRY", folder.file("missing.ini").toLocal8Bit());
        // A missing settings file gives normal mode, not an error.
        EXPECT_EQ(ReadProgramMode(), 0);
    }
    {
        // An empty value counts as no override, so the default per-user path is used.
        ScopedEnv env("ZET_REGISTRY", QByteArray());
        EXPECT_TRUE(zet::data::RegistryFilePath().endsWith(QStringLiteral("/Orvel/registry.ini")));
    }
}

TEST(RegistryFile, OverrideThenMachineWideFileThenPerUserFile)
{
    zet::test::TempFolder folder;
    const QString machine = folder.write("machine.ini", "[Software\\Orvel\\Orvel Steam Analyzer]\n");
    const QString user = folder.file("user.ini");
    const QString absent = folder.file("absent.ini");
    // Each case gives the override and the machine-wide path, with the path that must be chosen;
    // the per-user path is always the last resort.
    const struct {
        QString overridden, machineFile;
        QString chosen;
    } cases[] = {
        {folder.file("env.ini"), machine, folder.file("env.ini")},
        {QString(), machine, machine},
        {QString(), absent, user},
        // a folder where the file should be is no settings file
        {QString(), folder.path(), user},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zet::data::ChooseRegistryFilePath(c.overridden, c.machineFile, user), c.chosen)
            << c.overridden.toStdString() << " " << c.machineFile.toStdString();
    EXPECT_EQ(QString::fromLatin1(zet::data::MachineRegistryFile), QStringLiteral("/etc/Orvel/registry.ini"));
}

} // namespace
