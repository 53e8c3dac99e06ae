/*
 * Maps a COM number to a Linux serial device. An environment override wins; otherwise the present
 * devices are taken in natural order, and a ttyS name is used beyond them. The one-argument form
 * gathers the present devices from QSerialPortInfo.
 */
#include "zet/serialtool/ComPortMap.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

namespace zet::serialtool {

namespace {

// Natural order: runs of digits compare by their value, so ttyS2 < ttyS10.
bool naturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Leading zeros go but the last digit stays, so "007" and "7" compare equal and "0"
            // stays "0". After that, a longer digit run is the larger number.
            const QString na = a.mid(i, ei - i).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
            const QString nb = b.mid(j, ej - j).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the shorter one is less.
    return a.size() - i < b.size() - j;
}

} // namespace

QString ComPortDevice(int comNumber, const QProcessEnvironment& environment, QStringList presentDevices)
{
    if (comNumber < 1)
        return {};
    const QString overridden = environment.value(QStringLiteral("LINEPROBE_COM%1").arg(comNumber));
    if (!overridden.isEmpty())
        return overridden;
    // The list is a by-value copy, so sorting leaves the caller's list untouched.
    std::sort(presentDevices.begin(), presentDevices.end(), naturalLess);
    if (comNumber <= presentDevices.size())
        return presentDevices.at(comNumber - 1);
    // Beyond the present devices, COM n is /dev/ttyS(n-1); COM 3 with two present devices gives
    // /dev/ttyS2.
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
