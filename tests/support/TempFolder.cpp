/*
 * Makes a fresh folder for each test under the system temp path and writes files into it. A folder
 * or file that cannot be made throws, so a test stops before it reads a missing file.
 */
#include "TempFolder.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <stdexcept>

namespace zet::test {

TempFolder::TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/zet-test-XXXXXX"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::file(const QString& name) const { return dir_.filePath(name); }

QString TempFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString path = file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
    return path;
}

QString sourceDir()
{
    // The environment variable, when set, wins over the path built in at compile time.
    if (const char* dir = std::getenv("ZET_TEST_SOURCE_DIR"))
        return QString::fromLocal8Bit(dir);
    return QStringLiteral(ZET_SOURCE_DIR);
}

} // namespace zet::test
