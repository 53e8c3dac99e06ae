#pragma once

#include <QString>
#include <QStringList>

namespace zet::serialtool {

enum class Parity { None, Odd, Even, Mark, Space };

// What the port is opened with.
struct LineSettings {
    int comNumber = 1;
    int baud = 1200;
    int dataBits = 8;
    int stopBits = 1;
    Parity parity = Parity::None;
    bool rs485 = false;
    bool operator==(const LineSettings&) const = default;
};

// The items of the main window's port lists, in their order; the settings
// file stores indices into these lists.
QStringList ComPortItems();
QStringList BaudRateItems();
QStringList ParityItems();
QStringList DataBitsItems();
QStringList StopBitsItems();
QStringList ModeItems();

// The line settings for the chosen items: the port number is the index + 1;
// baud rate, data bits and stop bits are the integers the texts hold (a text
// that holds none, such as the empty text of a list without a choice, throws
// zet::ConvertError); parity "None" .. "Space" (none for any other text);
// RS-485 for the mode "RS-485".
LineSettings LineSettingsFromChoices(int comPortIndex, const QString& baudText, const QString& parityText,
                                     const QString& dataBitsText, const QString& stopBitsText,
                                     const QString& modeText);

} // namespace zet::serialtool
