#pragma once

#include "zet/common/Error.h"

namespace zet::stream {

// A stream that cannot be decoded. offset() is the byte position (binary) or
// -1; line() the line (text) or 0.
class StreamError : public zet::Error {
public:
    StreamError(QString message, qint64 offset = -1, int line = 0)
        : Error(std::move(message)), offset_(offset), line_(line)
    {
    }
    qint64 offset() const noexcept { return offset_; }
    int line() const noexcept { return line_; }

private:
    qint64 offset_;
    int line_;
};

} // namespace zet::stream
