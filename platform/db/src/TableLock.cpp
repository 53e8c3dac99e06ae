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
    if (fd_ < 0)
        fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC); // read-only media: shared locks only
}

TableLock::~TableLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TableLock::setLock(short type, long start, bool wait)
{
    if (fd_ < 0)
        return true; // no lock file can exist here: nobody else can write either
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    fl.l_pid = 0;
    return ::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0;
}

bool TableLock::tryOpenShared()
{
    return setLock(F_RDLCK, 0, false);
}

bool TableLock::tryOpenExclusive()
{
    return setLock(F_WRLCK, 0, false);
}

bool TableLock::lockWrite(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (setLock(F_WRLCK, 1, false))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

void TableLock::unlockWrite()
{
    setLock(F_UNLCK, 1, false);
}

} // namespace zet::db
