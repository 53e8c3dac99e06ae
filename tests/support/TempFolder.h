#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zet::test {

// A fresh folder for one test, removed afterwards. path() ends without a
// separator; file(name) joins a name to it.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;
    // Writes bytes to a file in the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// The project's source folder (tests read fixtures and scripts from it).
QString sourceDir();

} // namespace zet::test
