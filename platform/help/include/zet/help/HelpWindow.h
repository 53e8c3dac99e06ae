#pragma once

#include "zet/help/HelpFile.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zet::help {

class HelpBrowser;

// The help window: a navigation pane with the file's contents, its keyword
// index and a word search beside the topic, with Back and Forward. The
// window type of a help request chooses the pane's tab ("ZETIndex" the
// index, "ZETSearch" the search, anything else the contents). Closing the
// window only hides it, so it keeps its size and place until it is freed.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    enum class Pane { Contents, Index, Search };

    explicit HelpWindow(std::shared_ptr<const HelpFile> file, QWidget* parent = nullptr);
    ~HelpWindow() override;

    static Pane paneOfWindowType(const QString& windowType);

    // Shows the object (a path inside the file); false when it is missing.
    bool showTopic(const QString& objectPath);
    void showPane(Pane pane);
    Pane currentPane() const;

    HelpBrowser* browser() const { return browser_; }
    QTreeWidget* contentsTree() const { return contents_; }
    QLineEdit* indexEdit() const { return indexEdit_; }
    QListWidget* indexList() const { return indexList_; }
    QLineEdit* searchEdit() const { return searchEdit_; }
    QListWidget* searchResults() const { return searchResults_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* forwardButton() const { return forward_; }

private:
    void fillContents();
    void fillIndex();
    void openIndexEntry();
    void runSearch();
    void openSearchResult();
    void followTopic();

    std::shared_ptr<const HelpFile> file_;
    HelpBrowser* browser_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* indexEdit_ = nullptr;
    QListWidget* indexList_ = nullptr;
    QPushButton* indexShow_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QPushButton* searchRun_ = nullptr;
    QListWidget* searchResults_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
};

} // namespace zet::help
