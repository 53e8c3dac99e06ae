#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace zet::data {

// The small settings file that stands for the machine-wide registry key of the
// program. It is an INI-like text file: a line "[key path]" opens a key, the
// lines "name=value" below it are its values. Key paths and value names
// compare without regard to letter case, as the registry does; a key path may
// carry a leading "HKEY_LOCAL_MACHINE\" or "\". Values are kept as text; an
// integer value is a decimal number or "dword:" followed by hexadecimal digits.
// The program itself only reads this file; set-up tools write it through
// SetRegistryValues.
class RegistrySettings {
public:
    // Parses the text of a settings file. Never throws: lines that are neither
    // a key nor a value are skipped.
    static RegistrySettings parse(QByteArrayView text);

    // Reads the file at `path`. A missing, unreadable or oversized file gives
    // empty settings (as a key that cannot be opened).
    static RegistrySettings load(const QString& path);

    bool hasKey(const QString& keyPath) const;
    std::optional<QString> value(const QString& keyPath, const QString& name) const;

    // The value as a 32-bit registry integer; nullopt when the key or value is
    // missing. Throws zet::Error when the value exists but holds no integer.
    std::optional<std::int32_t> integerValue(const QString& keyPath, const QString& name) const;

    // A key path as compared: lower case, without the root and outer separators.
    static QString normalisedKey(const QString& keyPath);

private:
    std::map<QString, std::map<QString, QString>> keys_; // both levels lower case
};

// Registry key and value of the program mode.
inline constexpr const char* ProgramModeKey = "\\Software\\Orvel\\Orvel Steam Analyzer";
inline constexpr const char* ProgramModeValue = "ProgramMode";

// The machine-wide settings file, writable only by an administrator.
inline constexpr const char* MachineRegistryFile = "/etc/Orvel/registry.ini";

// Location of the settings file: the environment variable ZET_REGISTRY when it
// is set and not empty; otherwise the machine-wide file when it exists;
// otherwise "Orvel/registry.ini" under the per-user configuration folder.
// Every program and set-up tool of the installation finds the file here.
QString RegistryFilePath();
// The same choice among given candidates.
QString ChooseRegistryFilePath(const QString& overridden, const QString& machineFile,
                               const QString& userFile);

// The program mode as stored: the low byte of the integer value "ProgramMode";
// 0 when the file, key or value is missing. Throws zet::Error when the value
// is not an integer.
std::uint8_t ReadProgramMode(const RegistrySettings& settings);
std::uint8_t ReadProgramMode();

} // namespace zet::data
