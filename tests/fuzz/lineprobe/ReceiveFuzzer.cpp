// Any received byte stream, cut into reads at the bytes 0xFF: the lines and
// trigger arrivals are the same as for the stream in one read, and stamping
// the lines never fails.
#include "zet/serialtool/CaptureFormat.h"
#include "zet/serialtool/ReceiveScanner.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zet::serialtool;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = input.indexOf('\n');
    const QByteArray trigger = cut < 0 ? QByteArray(">") : input.left(cut).left(8);
    const QByteArray stream = cut < 0 ? input : input.mid(cut + 1);

    ReceiveScanner whole;
    const int handle = whole.addTrigger(trigger);
    std::vector<ReceiveEvent> expected = whole.feed(QByteArray(stream).replace('\xff', QByteArray()));

    ReceiveScanner parts;
    parts.addTrigger(trigger);
    std::vector<ReceiveEvent> got;
    QStringList stamps;
    for (const QByteArray& read : stream.split('\xff')) {
        for (ReceiveEvent& e : parts.feed(read)) {
            if (e.kind == ReceiveEvent::Kind::Trigger) {
                stamps.append(QStringLiteral("S"));
            } else {
                (void)InsertStamps(e.line, handle ? trigger : QByteArray(), stamps);
                stamps.clear();
            }
            got.push_back(std::move(e));
        }
    }
    if (got != expected)
        std::abort();
    return 0;
}
