#pragma once

#include <QByteArray>

namespace zet::serialtool {

// The data triggers of a port: the port reports the handle of a trigger each
// time its string has been received.
class DataTriggers {
public:
    virtual ~DataTriggers() = default;
    // Adds a case-sensitive trigger string and returns its handle (> 0).
    // Throws zet::Error when the trigger is refused (an empty string).
    virtual int addDataTrigger(const QByteArray& text) = 0;
    // Removes the trigger; an unknown handle is ignored.
    virtual void removeTrigger(int handle) = 0;
};

} // namespace zet::serialtool
