#pragma once

#include "zet/help/HelpFile.h"

#include <QTextBrowser>

#include <memory>

namespace zet::help {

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
