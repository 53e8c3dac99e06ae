#pragma once

#include <QProcess>
#include <QString>

namespace zet::test {

// The text of a PDF file as poppler's pdftotext reads it (layout kept);
// empty when it could not be read.
inline QString PdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace zet::test
