#pragma once

#include "zet/serialtool/IniFile.h"
#include "zet/serialtool/LineprobeSettings.h"

#include <QString>

namespace zet::serialtool {

// Reads and writes Lineprobe's settings file "Lineprobe.ini".
class SettingsFile {
public:
    static QString fileName() { return QStringLiteral("Lineprobe.ini"); }

    // The file in the program's folder when it exists and it and its folder
    // can be written (a copy kept beside the program). Otherwise the file in
    // the per-user configuration folder ($XDG_CONFIG_HOME/Lineprobe/, usually
    // ~/.config/Lineprobe/), so that an installed program writes nothing
    // into its own folder; until that file exists, the settings are read
    // from the program folder's file where there is one.
    static SettingsFile locate(const QString& programDir);

    // Reads and writes the file at path.
    explicit SettingsFile(QString path, QString readPath = {});

    const QString& path() const { return path_; }
    const QString& readPath() const { return readPath_; }

    // Missing keys and a missing or unreadable file give the defaults.
    LineprobeSettings read() const;
    // Writes every value into the file, keeping whatever else it holds.
    // Throws zet::Error("Writing to .ini file failed"); the file is then left
    // as it was.
    void write(const LineprobeSettings& settings) const;

    static LineprobeSettings fromIni(const IniFile& ini);
    static void toIni(const LineprobeSettings& settings, IniFile& ini);

private:
    QString path_;
    QString readPath_;
};

} // namespace zet::serialtool
