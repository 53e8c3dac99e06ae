#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>
#include <vector>

namespace zet::data {

// Sets values of one key in the settings file at `path` (see
// RegistrySettings): a value that exists under that key is replaced in place,
// a new one is added at the end of the key, a missing key is added at the end
// of the file; every other line is kept as it was. The file is written to a
// temporary file and then renamed, so a failure leaves it unchanged. Throws
// zet::Error when the file cannot be read or written.
// The text of a settings file with those values set, as SetRegistryValues
// writes it; the lines kept keep their line ends and new lines end as the
// file's first line does. Never throws.
QByteArray WithRegistryValues(QByteArrayView text, const QString& keyPath,
                              const std::vector<std::pair<QString, QString>>& values);

void SetRegistryValues(const QString& path, const QString& keyPath,
                       const std::vector<std::pair<QString, QString>>& values);

} // namespace zet::data
