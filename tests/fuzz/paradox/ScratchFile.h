#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>

// Writes a scratch file for one fuzz input with plain system calls: Qt's
// file class allocates a buffer for each file, which costs more than the
// write itself under ASan. A failure leaves the file short; the input then
// meets a short file, which is as good an input as any.
inline void WriteScratchFile(const char* path, const void* data, std::size_t size)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n <= 0)
            break;
        at += n;
        size -= std::size_t(n);
    }
    ::close(fd);
}
