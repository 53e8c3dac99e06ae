#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zet::serialtool {

// The device that "COM n" stands for:
// 1. the environment variable LINEPROBE_COM<n> when it is set and not empty
//    (for example LINEPROBE_COM1=/dev/ttyUSB0, or one end of a pseudo-terminal pair);
// 2. otherwise the n-th of the serial devices present, in natural name order
//    (ttyACM0, ttyS0, ttyS1, ttyUSB0 ...), given as paths;
// 3. otherwise /dev/ttyS<n-1>.
// n below 1 gives an empty path.
QString ComPortDevice(int comNumber, const QProcessEnvironment& environment, QStringList presentDevices);

// The same with the process environment and the serial devices present now.
QString ComPortDevice(int comNumber);

} // namespace zet::serialtool
