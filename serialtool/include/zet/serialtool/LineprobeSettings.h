#pragma once

#include <QString>
#include <QStringList>

namespace zet::serialtool {

// The port choices of the main window as item indices of its lists
// (section General of the settings file).
struct PortSettings {
    int comPort = 0;  // "COM 1"
    int baudRate = 3; // "1200"
    int parity = 0;   // "None"
    int dataBits = 3; // "8"
    int stopBits = 0; // "1"
    int mode = 0;     // "RS-232"
    bool operator==(const PortSettings&) const = default;
};

// Sections Transmit and History.
struct TransmitSettings {
    bool addCrLf = true;
    QString lastString;
    QStringList history; // oldest first
    bool operator==(const TransmitSettings&) const = default;
};

enum class ExistingFileMode { Overwrite = 0, Append = 1 };

// Section FileCapture.
struct CaptureSettings {
    QString fileName;
    int openMode = 0; // ExistingFileMode as stored
    QString filter;
    bool stampOnCrLf = false;
    bool stampOnString = false;
    QString stampString;
    bool operator==(const CaptureSettings&) const = default;
};

struct LineprobeSettings {
    PortSettings general;
    TransmitSettings transmit;
    CaptureSettings capture;
    bool operator==(const LineprobeSettings&) const = default;
};

} // namespace zet::serialtool
