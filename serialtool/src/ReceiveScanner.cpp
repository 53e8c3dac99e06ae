#include "zet/serialtool/ReceiveScanner.h"

#include <algorithm>
#include <cstring>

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

namespace {

// An event with the index of the received byte that completed it; at one
// byte, triggers (in their order) come before the line.
struct Placed {
    qsizetype at = 0;
    int rank = 0;
    ReceiveEvent event;
};

} // namespace

std::vector<ReceiveEvent> ReceiveScanner::feed(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    const char* data = bytes.constData();
    std::vector<Placed> placed;

    // Triggers: search the tail kept from earlier reads followed by this
    // read, so a string split across reads is found where it completes.
    for (Trigger& t : triggers_) {
        const qsizetype k = t.text.size();
        QByteArray window = t.recent;
        window.append(bytes);
        const qsizetype carried = t.recent.size();
        for (qsizetype p = window.indexOf(t.text); p >= 0; p = window.indexOf(t.text, p + 1)) {
            const qsizetype end = p + k - 1 - carried; // index in bytes of the completing byte
            if (end >= 0)
                placed.push_back({end, 0, {ReceiveEvent::Kind::Trigger, t.handle, {}}});
        }
        t.recent = window.right(std::min(k - 1, window.size()));
    }

    // Lines: runs without a line feed are appended whole while the pending
    // line stays below the length limit; the bytes at the limit and each
    // line feed take the byte-by-byte rules.
    qsizetype i = 0;
    while (i < n) {
        if (pending_.size() < MaxLineLength - 1 && data[i] != '\n') {
            const qsizetype room = MaxLineLength - 1 - pending_.size();
            const qsizetype limit = std::min(n, i + room);
            const void* lf = std::memchr(data + i, '\n', static_cast<size_t>(limit - i));
            const qsizetype end = lf ? static_cast<const char*>(lf) - data : limit;
            pending_.append(data + i, end - i);
            i = end;
            continue;
        }
        pending_.append(data[i]);
        if (pending_.endsWith("\r\n")) {
            pending_.chop(2);
            placed.push_back({i, 1, {ReceiveEvent::Kind::Line, 0, pending_}});
            pending_.clear();
        } else if (pending_.size() >= MaxLineLength && !pending_.endsWith('\r')) {
            placed.push_back({i, 1, {ReceiveEvent::Kind::Line, 0, pending_}});
            pending_.clear();
        }
        ++i;
    }

    if (!triggers_.empty())
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.at != b.at ? a.at < b.at : a.rank < b.rank;
        });
    std::vector<ReceiveEvent> events;
    events.reserve(placed.size());
    for (Placed& p : placed)
        events.push_back(std::move(p.event));
    return events;
}

QByteArray ReceiveScanner::partialLine() const
{
    return pending_.endsWith('\r') ? pending_.chopped(1) : pending_;
}

void ReceiveScanner::reset()
{
    pending_.clear();
    for (Trigger& t : triggers_)
        t.recent.clear();
}

} // namespace zet::serialtool
