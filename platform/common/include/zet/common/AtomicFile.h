#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QSaveFile;

namespace zet {

// Replaces the file at `path` with `data` through a temporary file in the
// same folder: the old file stays as it was unless every byte was written.
// (QSaveFile alone is not enough: with its write buffer, a short final write
// is not reported and the truncated file replaces the old one.) Returns false
// with the reason in `error` when it failed.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// The same in two steps, for a caller that can make the temporary file
// while its data is still being produced elsewhere. Dropped without
// commit(), it leaves the file at `path` as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    // Makes the temporary file; false with the reason in `error`.
    bool open(QString* error = nullptr);
    // Writes `data` into the opened temporary file and puts it in the place
    // of the file at `path`; false with the reason in `error`.
    bool commit(const QByteArray& data, QString* error = nullptr);

private:
    std::unique_ptr<QSaveFile> file_;
};

} // namespace zet
