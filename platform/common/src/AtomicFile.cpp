#include "zet/common/AtomicFile.h"

#include <QSaveFile>

namespace zet {

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (ok && file.write(data) != data.size()) {
        ok = false;
        file.cancelWriting();
    }
    if (ok && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace zet
