#include "zet/serialtool/ComPortMap.h"

#include <QCollator>
#include <QSerialPortInfo>

#include <algorithm>

namespace zet::serialtool {

QString ComPortDevice(int comNumber, const QProcessEnvironment& environment, QStringList presentDevices)
{
    if (comNumber < 1)
        return {};
    const QString overridden = environment.value(QStringLiteral("LINEPROBE_COM%1").arg(comNumber));
    if (!overridden.isEmpty())
        return overridden;
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(presentDevices.begin(), presentDevices.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    if (comNumber <= presentDevices.size())
        return presentDevices.at(comNumber - 1);
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}

QString ComPortDevice(int comNumber)
{
    QStringList present;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        present.append(info.systemLocation());
    return ComPortDevice(comNumber, QProcessEnvironment::systemEnvironment(), present);
}

} // namespace zet::serialtool
