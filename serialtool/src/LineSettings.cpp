/*
 * Supplies the texts for the line-setting choice lists and turns the chosen texts back into
 * LineSettings.
 */
#include "zet/serialtool/LineSettings.h"

#include "zet/common/NumberFormat.h"

namespace zet::serialtool {

QStringList ComPortItems()
{
    QStringList items;
    // Index 0 is "COM 1", matching comNumber = index + 1 below.
    for (int n = 1; n <= 8; ++n)
        items.append(QStringLiteral("COM %1").arg(n));
    return items;
}

QStringList BaudRateItems()
{
    return {"150", "300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
}

QStringList ParityItems()
{
    return {"None", "Odd", "Even", "Mark", "Space"};
}
QStringList DataBitsItems()
{
    return {"5", "6", "7", "8"};
}
QStringList StopBitsItems()
{
    return {"1", "2"};
}
QStringList ModeItems()
{
    return {"RS-232", "RS-485"};
}

LineSettings LineSettingsFromChoices(int comPortIndex, const QString& baudText, const QString& parityText,
                                     const QString& dataBitsText, const QString& stopBitsText,
                                     const QString& modeText)
{
    LineSettings s;
    s.comNumber = comPortIndex + 1;
    s.baud = StrToInt(baudText);
    s.dataBits = StrToInt(dataBitsText);
    s.stopBits = StrToInt(stopBitsText);
    const QStringList parities = ParityItems();
    const qsizetype p = parities.indexOf(parityText);
    // The list position becomes the enum value, so ParityItems must list the parities in the
    // enum's order. An unknown text gives None.
    s.parity = p < 0 ? Parity::None : static_cast<Parity>(p);
    // Any text other than exactly "RS-485" selects RS-232.
    s.rs485 = modeText == QStringLiteral("RS-485");
    return s;
}

} // namespace zet::serialtool
