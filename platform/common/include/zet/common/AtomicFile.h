#pragma once

#include <QByteArray>
#include <QString>

namespace zet {

// Replaces the file at `path` with `data` through a temporary file in the
// same folder: the old file stays as it was unless every byte was written.
// (QSaveFile alone is not enough: with its write buffer, a short final write
// is not reported and the truncated file replaces the old one.) Returns false
// with the reason in `error` when it failed.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace zet
