#pragma once

#include "zet/help/HelpFile.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace zet::help {

class HelpBrowser;
class HelpWindow;

// Context help for the whole program from one compiled help file. While it
// exists, F1 anywhere in the program opens the topic of the help context of
// the widget with the keyboard focus (or of its nearest parent that has one);
// dialogs' help buttons call showContext. Topics open in one help window that
// belongs to this object and closes with it.
class HelpSystem : public QObject {
    Q_OBJECT
public:
    enum class Routing { ContextHelp, TopicsOnly };

    // The file is opened at the first request, so a help system may exist for
    // a file that cannot be read (requests then show nothing).
    explicit HelpSystem(QString helpFilePath, Routing routing = Routing::ContextHelp,
                        QObject* parent = nullptr);
    ~HelpSystem() override;

    const QString& helpFilePath() const { return path_; }

    // Opens the topic of the context number; false when the file or the
    // number's topic cannot be found.
    bool showContext(int context);
    // Opens a topic given as "<file>::/<topic>><window>" or "::/<topic>"; the
    // window type chooses the help window's pane (HelpWindow), a file part
    // other than this help file is not opened.
    bool showTopic(const QString& address);
    // Closes the help window.
    void quit();

    // The topic view of the help window; null until a topic was shown.
    HelpBrowser* window() const;
    // The help window; null until a topic was shown.
    HelpWindow* helpWindow() const { return window_.get(); }

    static void setHelpContext(QWidget* widget, int context);
    // The help context of the widget or its nearest parent; 0 when none.
    static int helpContext(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openTopic(const QString& objectPath, const QString& windowType, bool choosePane);

    QString path_;
    std::shared_ptr<HelpFile> file_;
    std::unique_ptr<HelpWindow> window_;
};

} // namespace zet::help
