#pragma once

#include "zet/help/HelpFile.h"

#include <QTextBrowser>

#include <memory>

namespace zet::help {

// The text of a topic. A topic names its character set in a meta tag or
// starts with a byte order mark. Without either: UTF-8 when the bytes are
// valid UTF-8, else Windows code page 1252, the code page the help files were
// written in, which is also taken for a named set that Qt's converters do not
// know ("windows-1252").
QString DecodeHelpTopic(const QByteArray& bytes);

// The in-program help window: shows topics of one help file and follows
// their links and pictures inside that file.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(std::shared_ptr<const HelpFile> file, QWidget* parent = nullptr);

    // Shows the object (a path inside the file); false when it is missing.
    bool showTopic(const QString& objectPath);
    QString currentTopic() const;

    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::shared_ptr<const HelpFile> file_;
};

} // namespace zet::help
