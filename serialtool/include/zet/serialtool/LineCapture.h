#pragma once

#include "zet/serialtool/DataTriggers.h"
#include "zet/serialtool/LineprobeSettings.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTime>

namespace zet::serialtool {

// A capture of received lines to a text file. The lines of one received
// batch (one read from the port) are collected and written and flushed
// together when the batch ends, so every complete line captured is on disk
// once the read that completed it has been handled, and stopping the capture
// writes what is still collected.
class LineCapture {
public:
    // The triggers must outlive the capture.
    explicit LineCapture(DataTriggers& triggers);
    ~LineCapture();
    LineCapture(const LineCapture&) = delete;
    LineCapture& operator=(const LineCapture&) = delete;

    // The message of every failure to start.
    static QString failureMessage()
    {
        return QStringLiteral("Failed to write captured data. Please check file permissions.");
    }

    // Stamps on the stamp string were asked for without a stamp string.
    static QString noStampStringMessage()
    {
        return QStringLiteral("No text is given for \"Time stamp on:\". Enter the text after which time "
                              "stamps are inserted, or clear that box.");
    }

    bool capturing() const { return capturing_; }
    const CaptureSettings& settings() const { return settings_; }

    // With stamps on the stamp string, adds the trigger for it; then opens
    // the file (appends when it exists and the open mode is Append, else
    // creates or empties it). Throws zet::Error(failureMessage()) when either
    // fails, zet::Error(noStampStringMessage()) when the stamp string is
    // empty; no trigger and no file are then left open, no capture runs, and
    // a refused trigger leaves an existing file untouched. A running capture
    // is stopped first.
    void start(const CaptureSettings& settings);
    // Removes the trigger and closes the file; does nothing when not capturing.
    void stop();

    // A trigger arrived at the given time; records a stamp when it is ours.
    void onTrigger(int handle, const QTime& time);
    // A received line complete at the given time. Collects it for the file
    // when capturing and it passes the filter, with the collected stamps
    // inserted; returns true then.
    bool onLine(const QByteArray& line, const QTime& time);
    // The received batch ends: writes and flushes the collected lines.
    // Returns false when they could not be written (they are dropped, and
    // the capture goes on with the next batch).
    bool endBatch();

private:
    DataTriggers& triggers_;
    CaptureSettings settings_;
    QFile file_;
    bool capturing_ = false;
    int triggerHandle_ = 0;
    QStringList stamps_;
    QByteArray filter_;      // the filter in the file's code page
    QByteArray stampString_; // the stamp string in the file's code page, cut
    QByteArray collected_;   // lines of the batch not yet written
};

} // namespace zet::serialtool
