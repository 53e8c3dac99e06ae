#pragma once

#include <QByteArray>

#include <vector>

namespace zet::serialtool {

// One thing found in the received bytes.
struct ReceiveEvent {
    enum class Kind { Trigger, Line };
    Kind kind = Kind::Line;
    int trigger = 0; // Trigger: the handle of the trigger string that arrived
    QByteArray line; // Line: a received line without its CR LF
    bool operator==(const ReceiveEvent&) const = default;
};

// Splits the received byte stream into lines ended by CR LF and finds the
// arrivals of data trigger strings, both across any split of the stream into
// reads. Events come in the order of the bytes that complete them, so a
// trigger string inside a line is reported before that line.
class ReceiveScanner {
public:
    // A line longer than this is delivered in parts of this size, so a peer
    // that never sends CR LF cannot fill the memory.
    static constexpr qsizetype MaxLineLength = 65536;
    // Longer trigger strings are cut to this length.
    static constexpr qsizetype MaxTriggerLength = 255;

    // Adds a case-sensitive trigger string and returns its handle (> 0), or 0
    // when the string is empty (refused).
    int addTrigger(const QByteArray& text);
    // Returns false when no trigger has the handle.
    bool removeTrigger(int handle);
    bool hasTriggers() const { return !triggers_.empty(); }

    std::vector<ReceiveEvent> feed(const QByteArray& bytes);
    // The bytes received since the last line ended (without a CR that may
    // begin the line's CR LF); they stay until the line ends or reset().
    QByteArray partialLine() const;
    // Forgets a partial line and partial trigger strings (the port was reopened).
    void reset();

private:
    struct Trigger {
        int handle = 0;
        QByteArray text;
        QByteArray recent; // the last text.size() - 1 bytes received
    };
    std::vector<Trigger> triggers_;
    QByteArray pending_;
    int nextHandle_ = 1;
};

} // namespace zet::serialtool
