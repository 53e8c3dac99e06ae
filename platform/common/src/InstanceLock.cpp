#include "zet/common/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <mutex>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zet {

QString InstanceLock::lockFilePath(const QString& name)
{
    // Asked every second while a trial runs. Without XDG_RUNTIME_DIR Qt
    // makes a folder of its own (in the temporary folder) and warns on every
    // call, so the answer is kept for as long as both stay the same.
    static std::mutex guard;
    static QByteArray askedWith;
    static QString folder;
    const std::lock_guard lock(guard);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR") + '\0' + QFile::encodeName(QDir::tempPath());
    if (folder.isEmpty() || runtime != askedWith) {
        askedWith = runtime;
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty())
            folder = QDir::tempPath();
    }
    return folder + QLatin1Char('/') + name + QStringLiteral(".lock");
}

std::unique_ptr<InstanceLock> InstanceLock::acquire(const QString& name)
{
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        if (taken)
            return nullptr;
        return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
    }
    // The holder's process id, for whoever looks at the file.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0) < 0) {
        // The content is informative only.
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace zet
