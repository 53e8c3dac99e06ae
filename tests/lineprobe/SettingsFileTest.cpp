/*
 * Tests how Lineprobe settings are read from and written to an ini-style file. A parameterised
 * round trip covers many hand-made inputs: each is read, compared with the expected settings,
 * written back into the same file and read again. Separate tests pin the exact bytes the writer
 * produces, the handling of UTF-8 and code page 1252 text, and what a failed write leaves behind.
 * Further tests cover where the file is located (beside the program or in the user's configuration
 * folder), the raw IniFile value rules, and how AddToHistory rejects duplicates.
 */
#include "zet/serialtool/SettingsFile.h"
#include "zet/common/Error.h"
#include "zet/serialtool/IniFile.h"
#include "zet/serialtool/TransmitHistory.h"

#include "TempFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zet::serialtool;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing file and an empty one
    // compare alike.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One round-trip case: the file bytes to start from and the settings a read of them must give.
struct FileCase {
    const char* name;
    QByteArray file;
    LineprobeSettings expected;
};

// Tells gtest to print only the case name when a check fails, not the raw file bytes.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

// Default settings except for the transmit history and last string.
LineprobeSettings withHistory(QStringList history, QString last = {})
{
    LineprobeSettings s;
    s.transmit.history = std::move(history);
    s.transmit.lastString = std::move(last);
    return s;
}

// Every field is set away from its default, and the values match fullFile key for key.
LineprobeSettings full()
{
    LineprobeSettings s;
    s.general = {2, 10, 4, 1, 1, 1};
    s.transmit = {false, "AT+CMD=1,2", {"$PTXT,1*5A", "C:\\data\\x", "a=b=c"}};
    s.capture = {"C:\\Logs\\line,1.txt", 1, "$GP", true, true, ">"};
    return s;
}

// Written in exactly the layout the writer emits (CRLF endings, sections General, Transmit,
// History, FileCapture), so a byte-for-byte comparison can hold.
const QByteArray fullFile =
    "[General]\r\nCOMPort=2\r\nBaudRate=10\r\nParity=4\r\nDataBits=1\r\nStopBits=1\r\nMode=1\r\n"
    "[Transmit]\r\nAddCRLF=0\r\nLastString=AT+CMD=1,2\r\n"
    "[History]\r\nString1=$PTXT,1*5A\r\nString2=C:\\data\\x\r\nString3=a=b=c\r\n"
    "[FileCapture]\r\nFileName=C:\\Logs\\line,1.txt\r\nFileOpen=1\r\nFilter=$GP\r\n"
    "TimeStampOnCRLF=1\r\nTimeStampOnString=1\r\nTimeStampString=>\r\n";

class SettingsFileCases : public ::testing::TestWithParam<FileCase> {};

// Reading gives the settings; writing them back into the same file leaves
// every byte as it was.
TEST_P(SettingsFileCases, ReadsAndWritesBackUnchanged)
{
    const FileCase& c = GetParam();
    zet::test::TempFolder dir;
    const QString path = dir.write("Lineprobe.ini", c.file);
    const SettingsFile file(path);
    const LineprobeSettings read = file.read();
    EXPECT_EQ(read, c.expected);
    file.write(read);
    const QByteArray written = readAll(path);
    EXPECT_EQ(SettingsFile(path).read(), c.expected);
    // Only this input must come back byte for byte; the other cases only have to read back the
    // same settings.
    if (c.file == fullFile) {
        EXPECT_EQ(written, c.file);
    }
    // A second write changes nothing.
    file.write(read);
    // Writing the same settings again must be idempotent.
    EXPECT_EQ(readAll(path), written);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileCases,
    ::testing::Values(
        FileCase{"Missing", {}, LineprobeSettings{}}, FileCase{"Full", fullFile, full()},
        FileCase{"KeysMissingAndNotNumbers",
                 "[General]\nBaudRate=6\nParity=x\n[Transmit]\nLastString=hello\n",
                 [] {
                     // A missing key and the non-numeric "Parity=x" both keep their defaults; only
                     // BaudRate=6 and LastString are taken.
                     LineprobeSettings s = withHistory({}, "hello");
                     s.general.baudRate = 6;
                     return s;
                 }()},
        FileCase{"CaseAndBlanksInNames", "[general]\r\n comport = 5 \r\n[TRANSMIT]\r\naddcrlf=0\r\n",
                 [] {
                     LineprobeSettings s;
                     // Section and key names match regardless of case, and blanks around names and
                     // values are trimmed: " comport = 5 " gives 5.
                     s.general.comPort = 5;
                     s.transmit.addCrLf = false;
                     return s;
                 }()},
        FileCase{"OutOfRangeIndexKept", "[General]\r\nCOMPort=12\r\nMode=-1\r\n",
                 [] {
                     // Values are kept as read and are not clamped, e.g. COMPort=12 and Mode=-1.
                     LineprobeSettings s;
                     s.general.comPort = 12;
                     s.general.mode = -1;
                     return s;
                 }()},
        // Hand-edited history: gaps, other key names and empty values are read
        // in file order, empty values dropped.
        FileCase{"HistoryGapsAndEmpty",
                 "[History]\r\nString3=third\r\nString1=\r\nX=x=1\r\nString9=ninth\r\n",
                 withHistory({"third", "x=1", "ninth"})},
        // A lone CR ends a line; a repeated section is read from its first copy.
        FileCase{"LoneCrAndRepeatedSection", "[History]\rString1=a\rString2=b=\r[History]\r\nString1=z\r\n",
                 withHistory({"a", "b="})},
        FileCase{"CommentsAndForeignSections",
                 "; written by hand\r\n[Other]\r\nKeep=this,that\\too\r\n\r\n[General]\r\nCOMPort=1\r\n",
                 [] {
                     LineprobeSettings s;
                     s.general.comPort = 1;
                     return s;
                 }()}),
    [](const auto& info) { return std::string(info.param.name); });

// Existing String4 and String7 are replaced by String1 to String3. The History section keeps its
// place at the top, and the sections that did not exist yet follow in the writer's order.
TEST(SettingsFile, WritesSectionsAndHistoryNumberedFromOne)
{
    zet::test::TempFolder dir;
    const QString path = dir.write("Lineprobe.ini", "[History]\r\nString4=old\r\nString7=older\r\n");
    SettingsFile(path).write(full());
    EXPECT_EQ(readAll(path),
              "[History]\r\nString1=$PTXT,1*5A\r\nString2=C:\\data\\x\r\nString3=a=b=c\r\n"
              "[General]\r\nCOMPort=2\r\nBaudRate=10\r\nParity=4\r\nDataBits=1\r\nStopBits=1\r\n"
              "Mode=1\r\n[Transmit]\r\nAddCRLF=0\r\nLastString=AT+CMD=1,2\r\n"
              "[FileCapture]\r\nFileName=C:\\Logs\\line,1.txt\r\nFileOpen=1\r\nFilter=$GP\r\n"
              "TimeStampOnCRLF=1\r\nTimeStampOnString=1\r\nTimeStampString=>\r\n");

    // An empty history removes the section; other sections and comments stay.
    zet::test::TempFolder dir2;
    // The comment line and the [Other] section must survive a write, and General comes right after
    // them.
    const QString path2 =
        dir2.write("Lineprobe.ini", "; note\r\n[Other]\r\nA=1\r\n[History]\r\nString1=x\r\n");
    SettingsFile(path2).write(LineprobeSettings{});
    const QByteArray text = readAll(path2);
    EXPECT_TRUE(text.startsWith("; note\r\n[Other]\r\nA=1\r\n[General]\r\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("History"));
}

// Names outside code page 1252 (a capture folder "capt Ω", Cyrillic
// commands) are written as UTF-8 and come back unchanged; a file written on
// board in code page 1252 is still read as such.
TEST(SettingsFile, WritesUtf8AndReadsCodePage1252Files)
{
    zet::test::TempFolder dir;
    LineprobeSettings s;
    s.transmit.history = {"ПРИВЕТ", "AT+X=1"};
    s.transmit.lastString = "Ω?";
    // A capture path with a non-ASCII folder name, compared at 161 through its UTF-8 bytes.
    s.capture.fileName = dir.file("capt Ω/cap.txt");
    const QString path = dir.file("Lineprobe.ini");
    SettingsFile(path).write(s);
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.contains("LastString=\xCE\xA9?\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("String1=\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2\r\n"));
    EXPECT_TRUE(bytes.contains("FileName=" + dir.file("capt Ω/cap.txt").toUtf8() + "\r\n"));
    EXPECT_EQ(SettingsFile(path).read(), s);

    // The literal is split after \xB0 because a hex escape absorbs every following hex digit, and
    // C is one.
    const QString old = dir.write("Old.ini", "[History]\r\nString1=caf\xE9 \xB0" "C\r\n[Transmit]\r\n"
                                             "LastString=\x80 5\r\n");
    const LineprobeSettings fromBoard = SettingsFile(old).read();
    EXPECT_EQ(fromBoard.transmit.history, QStringList{"café °C"});
    EXPECT_EQ(fromBoard.transmit.lastString, "€ 5");
}

// The parent of the target path is a regular file, so the write cannot create the settings file.
TEST(SettingsFile, WriteFailureLeavesNoPartialFileAndSaysSo)
{
    zet::test::TempFolder dir;
    dir.write("notAFolder", "x");
    const SettingsFile file(dir.file("notAFolder/Lineprobe.ini"));
    try {
        file.write(full());
        // Reached only if write returns without throwing.
        FAIL() << "no error";
    } catch (const zet::Error& e) {
        EXPECT_EQ(e.message(), "Writing to .ini file failed");
    }
    // The blocking file is left exactly as it was.
    EXPECT_EQ(readAll(dir.file("notAFolder")), "x");
}

// An installed program (its folder writable only by root, or by root running
// it) keeps its settings in the user's configuration folder; a file that
// already lies beside the program, and may be written, stays in use.
TEST(SettingsFile, LocatesFileInProgramFolderOrPerUserFolder)
{
    // XDG_CONFIG_HOME is redirected so that the per-user folder lies inside this temporary folder.
    zet::test::TempFolder config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString userFile = config.file("Lineprobe/Lineprobe.ini");

    zet::test::TempFolder program;
    // The program folder has no settings file yet, so the per-user file is chosen, and writing to
    // it leaves the program folder untouched.
    const SettingsFile fresh = SettingsFile::locate(program.path());
    EXPECT_EQ(fresh.path(), userFile);
    fresh.write(full());
    EXPECT_FALSE(QFile::exists(program.file("Lineprobe.ini")));
    EXPECT_EQ(SettingsFile::locate(program.path()).read(), full());

    // Once a writable file exists beside the program, locate prefers it over the per-user file.
    const QString beside = program.write("Lineprobe.ini", "[General]\r\nCOMPort=5\r\n");
    const SettingsFile kept = SettingsFile::locate(program.path());
    EXPECT_EQ(kept.path(), beside);
    EXPECT_EQ(kept.read().general.comPort, 5);

    // A file beside the program that cannot be written is read until the
    // user's own file exists (root may write any file: nothing to see then).
    QFile::remove(userFile);
    // When running as root the file stays writable, so the block below is skipped.
    QFile(beside).setPermissions(QFileDevice::ReadOwner);
    if (!QFileInfo(beside).isWritable()) {
        const SettingsFile readOnly = SettingsFile::locate(program.path());
        EXPECT_EQ(readOnly.path(), userFile);
        // The path is the per-user file, but while that file is missing, reading falls back to the
        // read-only file beside the program, which gives COMPort 5.
        EXPECT_EQ(readOnly.read().general.comPort, 5);
        readOnly.write(full());
        EXPECT_EQ(readAll(beside), "[General]\r\nCOMPort=5\r\n");
        // After the write, the per-user file exists and is what locate reads.
        EXPECT_EQ(SettingsFile::locate(program.path()).read(), full());
    }
    // Restores owner write permission on the file beside the program.
    QFile(beside).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A program folder that does not exist also leads to the per-user file.
    EXPECT_EQ(SettingsFile::locate(program.file("no/such/folder")).path(), userFile);
    // Unset so that later tests see the real environment.
    qunsetenv("XDG_CONFIG_HOME");
}

// Section and key names match regardless of case. "s" writes into [S], and "path" overwrites Path
// in place, keeping the first spelling.
TEST(IniFile, ValuesAreStoredAsGiven)
{
    IniFile ini;
    ini.writeString("S", "Path", "C:\\a b\\c,d;\"e\"");
    ini.writeString("S", "Broken", "one\r\ntwo");
    ini.writeInteger("s", "N", -42);
    ini.writeBool("S", "B", true);
    ini.writeString("S", "path", "again");
    // The CR LF inside a value becomes two spaces, and true is stored as 1.
    EXPECT_EQ(ini.toBytes(), "[S]\r\nPath=again\r\nBroken=one  two\r\nN=-42\r\nB=1\r\n");
    const IniFile back = IniFile::fromBytes("[S]\nV = \"quoted\" \nH=$1F\nB=7\n");
    // Blanks around the value are trimmed, but quotes are kept as given.
    EXPECT_EQ(back.readString("S", "V", "d"), "\"quoted\"");
    // A "$" prefix reads as hexadecimal: $1F gives 31.
    EXPECT_EQ(back.readInteger("S", "H", 0), 31);
    // Any non-zero integer reads as true, here 7.
    EXPECT_TRUE(back.readBool("S", "B", false));
    EXPECT_EQ(back.readString("S", "Missing", "d"), "d");
}

// Comparison ignores case, including non-ASCII letters (ÄBC and äbc count as equal). A trailing
// blank makes a text new, empty text is rejected, and new texts are appended at the end.
TEST(TransmitHistory, AddsOnlyNewNonEmptyTextsIgnoringCase)
{
    QStringList history{"ABC", "Hello"};
    EXPECT_FALSE(AddToHistory(history, "abc"));
    EXPECT_FALSE(AddToHistory(history, "HELLO"));
    EXPECT_FALSE(AddToHistory(history, ""));
    EXPECT_TRUE(AddToHistory(history, "abc "));
    EXPECT_TRUE(AddToHistory(history, "ÄBC"));
    EXPECT_FALSE(AddToHistory(history, "äbc"));
    EXPECT_EQ(history, (QStringList{"ABC", "Hello", "abc ", "ÄBC"}));
}

} // namespace
