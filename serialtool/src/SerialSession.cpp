/*
 * Runs one serial port through QSerialPort on Linux. open maps the COM number to a device, applies
 * the line settings, DTR, RTS and the RS-485 mode, then resets the ReceiveScanner. Each read is
 * emitted raw and then fed to the scanner; its trigger and line events are emitted in the
 * scanner's order, and chunkHandled ends the chunk. A port error closes the port, sets the Error
 * state and emits failed. Data triggers are held by the scanner, whose reset keeps them across
 * reopening.
 */
#include "zet/serialtool/SerialSession.h"

#include "zet/common/Error.h"
#include "zet/serialtool/ComPortMap.h"

#include <QFileInfo>

#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

namespace zet::serialtool {

namespace {

QSerialPort::Parity toQt(Parity parity)
{
    switch (parity) {
    case Parity::Odd:
        return QSerialPort::OddParity;
    case Parity::Even:
        return QSerialPort::EvenParity;
    case Parity::Mark:
        return QSerialPort::MarkParity;
    case Parity::Space:
        return QSerialPort::SpaceParity;
    case Parity::None:
        break;
    }
    // None, and any value outside the enum, give no parity.
    return QSerialPort::NoParity;
}

} // namespace

SerialSession::SerialSession(QObject* parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, &SerialSession::readAvailable);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialSession::portError);
}

SerialSession::~SerialSession()
{
    close();
}

QString SerialSession::portLabel() const
{
    // For example "COM 3 (/dev/ttyS2)".
    return QStringLiteral("COM %1 (%2)")
        .arg(comNumber_)
        .arg(devicePath_.isEmpty() ? QStringLiteral("no device") : devicePath_);
}

void SerialSession::open(const LineSettings& settings)
{
    close();
    // The number and device are stored before any check, so every error message can name the port.
    comNumber_ = settings.comNumber;
    devicePath_ = ComPortDevice(settings.comNumber);
    if (devicePath_.isEmpty())
        throw Error(QStringLiteral("No serial port is chosen."));
    port_.setPortName(devicePath_);
    if (!port_.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("Cannot open %1: %2").arg(portLabel(), port_.errorString()));

    // The chain stops at the first setter that fails, leaving that failure's text in errorString.
    const bool ok = port_.setBaudRate(settings.baud) &&
                    port_.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) &&
                    port_.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                    port_.setParity(toQt(settings.parity)) &&
                    port_.setFlowControl(QSerialPort::NoFlowControl);
    // The ranges are checked even when the setters accepted the values. A stop-bit count other
    // than 2 was set as one stop bit and is refused here.
    if (!ok || settings.dataBits < 5 || settings.dataBits > 8 ||
        (settings.stopBits != 1 && settings.stopBits != 2)) {
        const QString why = port_.errorString();
        port_.close();
        throw Error(QStringLiteral("%1 refuses the line settings: %2").arg(portLabel(), why));
    }
    // DTR and RTS chosen while the port was closed take effect now.
    port_.setDataTerminalReady(dtr_);
    port_.setRequestToSend(rts_);
    try {
        applyRs485(settings.rs485);
    } catch (...) {
        port_.close();
        throw;
    }
    // Data buffered before the open is dropped, along with the scanner's partial line and trigger
    // tails.
    port_.clear();
    scanner_.reset();
    // This is set last, because portError ignores errors until the open has succeeded.
    state_ = SessionState::Open;
}

void SerialSession::applyRs485(bool on)
{
    serial_rs485 conf;
    std::memset(&conf, 0, sizeof conf);
    const int fd = static_cast<int>(port_.handle());
    if (::ioctl(fd, TIOCGRS485, &conf) < 0) {
        if (!on)
            return; // a device without RS-485 is in RS-232 mode anyway
        // errno is saved before the message is built, since building it calls functions that may
        // change errno.
        const int err = errno;
        throw Error(QStringLiteral("%1 has no RS-485 mode (%2). Choose RS-232 or a port with RS-485 support.")
                        .arg(portLabel(), QString::fromLocal8Bit(std::strerror(err))));
    }
    // The flags are written back only when the mode changes, and flags other than those named
    // below are kept.
    const bool enabled = (conf.flags & SER_RS485_ENABLED) != 0;
    if (enabled == on)
        return;
    if (on) {
        conf.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        conf.flags &= ~static_cast<__u32>(SER_RS485_RTS_AFTER_SEND);
    } else {
        conf.flags &= ~static_cast<__u32>(SER_RS485_ENABLED);
    }
    if (::ioctl(fd, TIOCSRS485, &conf) < 0) {
        const int err = errno;
        throw Error(QStringLiteral("%1 cannot switch RS-485 mode %2 (%3).")
                        .arg(portLabel(), on ? QStringLiteral("on") : QStringLiteral("off"),
                             QString::fromLocal8Bit(std::strerror(err))));
    }
}

void SerialSession::close()
{
    if (port_.isOpen())
        port_.close();
    // An Error state stays until the next successful open, so it still shows why the port closed.
    if (state_ == SessionState::Open)
        state_ = SessionState::Closed;
}

void SerialSession::setDtr(bool on)
{
    // The value is also kept for the next open.
    dtr_ = on;
    if (port_.isOpen())
        port_.setDataTerminalReady(on);
}

void SerialSession::setRts(bool on)
{
    rts_ = on;
    if (port_.isOpen())
        port_.setRequestToSend(on);
}

void SerialSession::write(const QByteArray& bytes)
{
    if (!isOpen())
        throw Error(QStringLiteral("The port is not open."));
    // A returned count other than the full size counts as failure.
    if (port_.write(bytes) != bytes.size())
        throw Error(QStringLiteral("Writing to %1 failed: %2").arg(portLabel(), port_.errorString()));
}

int SerialSession::addDataTrigger(const QByteArray& text)
{
    const int handle = scanner_.addTrigger(text);
    // The scanner returns 0 only for empty text.
    if (handle == 0)
        throw Error(QStringLiteral("An empty data trigger is not allowed."));
    return handle;
}

void SerialSession::removeTrigger(int handle)
{
    // An unknown handle is ignored.
    scanner_.removeTrigger(handle);
}

void SerialSession::readAvailable()
{
    const QByteArray bytes = port_.readAll();
    if (bytes.isEmpty())
        return;
    // One time covers the whole chunk, so every event from it carries this time.
    const QDateTime now = QDateTime::currentDateTime();
    lastRead_ = now;
    emit dataReceived(bytes);
    for (const ReceiveEvent& e : scanner_.feed(bytes)) {
        if (e.kind == ReceiveEvent::Kind::Trigger)
            emit triggerData(e.trigger, now);
        else
            emit stringPacket(e.line, now);
    }
    emit chunkHandled();
}

void SerialSession::portError(QSerialPort::SerialPortError error)
{
    // Line outputs a device does not have (pseudo-terminals) are no failure of the port.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError ||
        error == QSerialPort::UnsupportedOperationError || error == QSerialPort::NotOpenError ||
        state_ != SessionState::Open)
        return;
    // A removed device shows as a resource error, whose system text (often
    // "Inappropriate ioctl for device") says nothing to the user.
    const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError ||
                      !QFileInfo::exists(devicePath_);
    const QString message =
        gone ? QStringLiteral("The device of %1 is gone (unplugged or switched off); the port is closed.")
                   .arg(portLabel())
             : QStringLiteral("%1 failed: %2").arg(portLabel(), port_.errorString());
    port_.clearError();
    port_.close();
    // In the Error state, later errors from this port are ignored until it is reopened.
    state_ = SessionState::Error;
    emit failed(message);
}

} // namespace zet::serialtool
