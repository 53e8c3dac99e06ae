/*
 * Wraps QSaveFile so the file at the path is replaced only after a complete write. open makes the
 * unbuffered temporary file; commit writes the data in one call, compares the count written with
 * the data's size, and cancels before QSaveFile can commit a short file.
 */
#include "zet/common/AtomicFile.h"

#include <QSaveFile>

namespace zet {

AtomicFileWriter::AtomicFileWriter(const QString& path) : file_(std::make_unique<QSaveFile>(path)) {}

AtomicFileWriter::~AtomicFileWriter() = default;

bool AtomicFileWriter::open(QString* error)
{
    // Unbuffered, so write reports the count the system took rather than what a buffer accepted.
    if (file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    if (error)
        *error = file_->errorString();
    return false;
}

bool AtomicFileWriter::commit(const QByteArray& data, QString* error)
{
    bool ok = file_->isOpen();
    if (ok && file_->write(data) != data.size()) {
        ok = false;
        file_->cancelWriting();
    }
    if (ok && file_->commit())
        return true;
    if (error)
        *error = file_->errorString();
    return false;
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    AtomicFileWriter file(path);
    return file.open(error) && file.commit(data, error);
}

} // namespace zet
