#include "TableLock.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace zet::db {

TableLock::TableLock(const QString& dbPath)
{
    const QFileInfo info(dbPath);
    const QString lockPath = info.absolutePath() + QStringLiteral("/.") + info.completeBaseName().toLower() +
                             QStringLiteral(".lck");
    const QByteArray native = QFile::encodeName(lockPath);
    fd_ = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC); // read-only media: shared locks only
        readOnly_ = true;
    }
}

TableLock::~TableLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TableLock::setLock(short type, long start)
{
    if (fd_ < 0)
        return true; // no lock file can exist here: nobody else can write either
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    fl.l_pid = 0;
    return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
}

bool TableLock::tryOpenShared()
{
    return setLock(F_RDLCK, 0);
}

bool TableLock::tryOpenExclusive()
{
    return !readOnly_ && setLock(F_WRLCK, 0);
}

bool TableLock::waitLock(short type, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (setLock(type, 1))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

bool TableLock::lockRead(int timeoutMs)
{
    return waitLock(F_RDLCK, timeoutMs);
}

bool TableLock::lockWrite(int timeoutMs)
{
    return readOnly_ || waitLock(F_WRLCK, timeoutMs);
}

void TableLock::unlockIo()
{
    setLock(F_UNLCK, 1);
}

} // namespace zet::db
