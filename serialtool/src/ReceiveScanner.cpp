#include "zet/serialtool/ReceiveScanner.h"

#include <algorithm>

namespace zet::serialtool {

int ReceiveScanner::addTrigger(const QByteArray& text)
{
    if (text.isEmpty())
        return 0;
    Trigger t;
    t.handle = nextHandle_++;
    t.text = text.left(MaxTriggerLength);
    triggers_.push_back(t);
    return t.handle;
}

bool ReceiveScanner::removeTrigger(int handle)
{
    const auto it = std::find_if(triggers_.begin(), triggers_.end(),
                                 [&](const Trigger& t) { return t.handle == handle; });
    if (it == triggers_.end())
        return false;
    triggers_.erase(it);
    return true;
}

std::vector<ReceiveEvent> ReceiveScanner::feed(const QByteArray& bytes)
{
    std::vector<ReceiveEvent> events;
    for (const char c : bytes) {
        for (Trigger& t : triggers_) {
            t.recent.append(c);
            if (t.recent.size() > t.text.size())
                t.recent.remove(0, 1);
            if (t.recent == t.text)
                events.push_back({ReceiveEvent::Kind::Trigger, t.handle, {}});
        }
        pending_.append(c);
        if (pending_.endsWith("\r\n")) {
            pending_.chop(2);
            events.push_back({ReceiveEvent::Kind::Line, 0, pending_});
            pending_.clear();
        } else if (pending_.size() >= MaxLineLength && !pending_.endsWith('\r')) {
            events.push_back({ReceiveEvent::Kind::Line, 0, pending_});
            pending_.clear();
        }
    }
    return events;
}

void ReceiveScanner::reset()
{
    pending_.clear();
    for (Trigger& t : triggers_)
        t.recent.clear();
}

} // namespace zet::serialtool
