/*
 * Finds the program's settings file and maps LineprobeSettings to and from its General, Transmit,
 * History and FileCapture sections. A write loads the current file, changes only the keys it knows
 * and saves the whole file, so other keys, comments and layout survive. Reading may use a
 * different file than writing: a new per-user file is first filled from the file beside the
 * program.
 */
#include "zet/serialtool/SettingsFile.h"

#include "zet/common/Error.h"
#include "zet/serialtool/TransmitHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zet::serialtool {

namespace {
const QString General = QStringLiteral("General");
const QString Transmit = QStringLiteral("Transmit");
const QString History = QStringLiteral("History");
const QString FileCapture = QStringLiteral("FileCapture");
} // namespace

SettingsFile SettingsFile::locate(const QString& programDir)
{
    const QString inProgramDir = QDir(programDir).filePath(fileName());
    const QFileInfo dirInfo(programDir);
    const QFileInfo fileInfo(inProgramDir);
    // The whole file is replaced through a rename, so its folder must be
    // writable too.
    if (fileInfo.isFile() && fileInfo.isWritable() && dirInfo.isWritable())
        return SettingsFile(inProgramDir);
    // Otherwise the file lives under Lineprobe in the user's configuration folder.
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString inUserDir = QDir(userDir).filePath(QStringLiteral("Lineprobe/") + fileName());
    // Until the user file exists, the program-folder file, if there is one, supplies the values,
    // and the first write carries them into the user file.
    const bool readProgramFile = !QFileInfo::exists(inUserDir) && fileInfo.isFile();
    return SettingsFile(inUserDir, readProgramFile ? inProgramDir : inUserDir);
}

// An empty readPath means the file that is written is also the one read.
SettingsFile::SettingsFile(QString path, QString readPath)
    : path_(std::move(path)), readPath_(readPath.isEmpty() ? path_ : std::move(readPath))
{
}

LineprobeSettings SettingsFile::read() const
{
    // A missing file gives all defaults.
    return fromIni(IniFile::load(readPath_));
}

void SettingsFile::write(const LineprobeSettings& settings) const
{
    // The file is loaded from readPath_ but saved to path_, so the first save of a user file takes
    // over the program-folder file's content.
    IniFile ini = IniFile::load(readPath_);
    toIni(settings, ini);
    try {
        ini.save(path_);
    } catch (const Error&) {
        // The detail of the save error is replaced by this single message.
        throw Error(QStringLiteral("Writing to .ini file failed"));
    }
}

LineprobeSettings SettingsFile::fromIni(const IniFile& ini)
{
    // Each value falls back on its own default when its key is missing or, for numbers and flags,
    // not an integer.
    const LineprobeSettings d;
    LineprobeSettings s;
    s.general.comPort = ini.readInteger(General, QStringLiteral("COMPort"), d.general.comPort);
    s.general.baudRate = ini.readInteger(General, QStringLiteral("BaudRate"), d.general.baudRate);
    s.general.parity = ini.readInteger(General, QStringLiteral("Parity"), d.general.parity);
    s.general.dataBits = ini.readInteger(General, QStringLiteral("DataBits"), d.general.dataBits);
    s.general.stopBits = ini.readInteger(General, QStringLiteral("StopBits"), d.general.stopBits);
    s.general.mode = ini.readInteger(General, QStringLiteral("Mode"), d.general.mode);

    s.transmit.addCrLf = ini.readBool(Transmit, QStringLiteral("AddCRLF"), d.transmit.addCrLf);
    s.transmit.lastString = ini.readString(Transmit, QStringLiteral("LastString"), d.transmit.lastString);
    // History entries keep the file's order, not their String numbers, and empty values are
    // skipped.
    s.transmit.history = HistoryFromSectionValues(ini.readSectionValues(History));

    s.capture.fileName = ini.readString(FileCapture, QStringLiteral("FileName"), d.capture.fileName);
    s.capture.openMode = ini.readInteger(FileCapture, QStringLiteral("FileOpen"), d.capture.openMode);
    s.capture.filter = ini.readString(FileCapture, QStringLiteral("Filter"), d.capture.filter);
    s.capture.stampOnCrLf =
        ini.readBool(FileCapture, QStringLiteral("TimeStampOnCRLF"), d.capture.stampOnCrLf);
    s.capture.stampOnString =
        ini.readBool(FileCapture, QStringLiteral("TimeStampOnString"), d.capture.stampOnString);
    s.capture.stampString =
        ini.readString(FileCapture, QStringLiteral("TimeStampString"), d.capture.stampString);
    return s;
}

void SettingsFile::toIni(const LineprobeSettings& s, IniFile& ini)
{
    // Sections absent from the file are added at its end, in the order of these first writes.
    ini.writeInteger(General, QStringLiteral("COMPort"), s.general.comPort);
    ini.writeInteger(General, QStringLiteral("BaudRate"), s.general.baudRate);
    ini.writeInteger(General, QStringLiteral("Parity"), s.general.parity);
    ini.writeInteger(General, QStringLiteral("DataBits"), s.general.dataBits);
    ini.writeInteger(General, QStringLiteral("StopBits"), s.general.stopBits);
    ini.writeInteger(General, QStringLiteral("Mode"), s.general.mode);

    ini.writeBool(Transmit, QStringLiteral("AddCRLF"), s.transmit.addCrLf);
    ini.writeString(Transmit, QStringLiteral("LastString"), s.transmit.lastString);

    // The section is rewritten as a whole and numbered from 1 again; it keeps
    // its place in the file so a file read and written back stays the same.
    QList<QPair<QString, QString>> history;
    for (qsizetype i = 0; i < s.transmit.history.size(); ++i)
        history.append({QStringLiteral("String%1").arg(i + 1), s.transmit.history.at(i)});
    // The list ["a", "b"] becomes String1=a and String2=b, and any older, higher-numbered entries
    // are gone. An empty history removes the section.
    ini.replaceSection(History, history);

    ini.writeString(FileCapture, QStringLiteral("FileName"), s.capture.fileName);
    ini.writeInteger(FileCapture, QStringLiteral("FileOpen"), s.capture.openMode);
    ini.writeString(FileCapture, QStringLiteral("Filter"), s.capture.filter);
    ini.writeBool(FileCapture, QStringLiteral("TimeStampOnCRLF"), s.capture.stampOnCrLf);
    ini.writeBool(FileCapture, QStringLiteral("TimeStampOnString"), s.capture.stampOnString);
    ini.writeString(FileCapture, QStringLiteral("TimeStampString"), s.capture.stampString);
}

} // namespace zet::serialtool
