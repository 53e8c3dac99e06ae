#pragma once

#include "zet/serialtool/DataTriggers.h"
#include "zet/serialtool/LineSettings.h"
#include "zet/serialtool/ReceiveScanner.h"

#include <QDateTime>
#include <QObject>
#include <QSerialPort>

namespace zet::serialtool {

enum class SessionState { Closed, Open, Error };

// Owns the serial port of the main window: opens it on the device that
// "COM n" maps to (ComPortDevice), holds the DTR and RTS outputs while it is
// closed and applies them when it opens, writes bytes, splits what arrives
// into lines and reports data trigger strings. All signals are emitted on the
// thread the session lives on.
class SerialSession : public QObject, public DataTriggers {
    Q_OBJECT
public:
    explicit SerialSession(QObject* parent = nullptr);
    ~SerialSession() override;

    SessionState state() const { return state_; }
    bool isOpen() const { return state_ == SessionState::Open; }
    // The device of the last open.
    const QString& devicePath() const { return devicePath_; }

    // Opens the port; throws zet::Error with a message naming the port and
    // device when it cannot be opened, when the device refuses the line
    // settings, or, with settings.rs485, when the device has no RS-485 mode
    // (pseudo-terminals, most USB adapters). The session is then closed.
    void open(const LineSettings& settings);
    // Closes the port; the state becomes Closed. Triggers stay.
    void close();

    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }
    // Sets the output at once when the port is open, else when it opens.
    void setDtr(bool on);
    void setRts(bool on);

    // Throws zet::Error when the port is not open or refuses the bytes.
    void write(const QByteArray& bytes);

    // The line received so far without its CR LF, and the time its last
    // chunk was read. Kept after the port closes or fails, until it opens
    // again.
    QByteArray partialLine() const { return scanner_.partialLine(); }
    const QDateTime& lastReadTime() const { return lastRead_; }

    int addDataTrigger(const QByteArray& text) override;
    void removeTrigger(int handle) override;

signals:
    // Every received chunk, before the trigger and line signals it causes.
    void dataReceived(const QByteArray& bytes);
    // A trigger string arrived; time is when its chunk was read.
    void triggerData(int handle, const QDateTime& time);
    // A line ended by CR LF arrived (without the CR LF).
    void stringPacket(const QByteArray& line, const QDateTime& time);
    // The trigger and line signals of one received chunk have all been
    // emitted.
    void chunkHandled();
    // The open port failed (device removed, read or write error). Emitted once
    // per failure; the port is closed by then and the state is Error.
    void failed(const QString& message);

private:
    void readAvailable();
    void portError(QSerialPort::SerialPortError error);
    void applyRs485(bool on);
    QString portLabel() const;

    QSerialPort port_;
    ReceiveScanner scanner_;
    SessionState state_ = SessionState::Closed;
    QString devicePath_;
    QDateTime lastRead_;
    int comNumber_ = 0;
    bool dtr_ = false;
    bool rts_ = true;
};

} // namespace zet::serialtool
