/*
 * Builds the help viewer: Back and Forward buttons above a splitter holding a tab widget (Contents
 * tree, Index list, Search list) and the topic browser. Items in every pane carry a topic path
 * under TopicRole, and activating one passes that path through showTopic to the browser. The
 * browser's history signals enable and disable the two buttons, and each change of its source
 * calls followTopic, which copies the title and selects the matching contents entry. The tree and
 * the index list are filled once, in the constructor, from the shared help file; search results
 * are rebuilt on every run.
 */
#include "zet/help/HelpWindow.h"

#include "zet/help/HelpBrowser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zet::help {

namespace {

// The item data role that holds a topic's object path, used in column 0 of tree items and in list
// items alike.
constexpr int TopicRole = Qt::UserRole;

// Mirrors the sitemap tree recursively: a null parent makes top-level items of tree, otherwise
// children of parent. Only the first of an entry's topics is stored; an entry with none gets no
// data, so activating it shows nothing.
void addEntries(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<SitemapEntry>& entries)
{
    for (const SitemapEntry& e : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, e.name);
        if (!e.topics.isEmpty())
            item->setData(0, TopicRole, e.topics.first());
        addEntries(item, tree, e.children);
    }
}

} // namespace

// file_ is shared with the browser built below and dereferenced while the panes are filled, so it
// must not be null.
HelpWindow::HelpWindow(std::shared_ptr<const HelpFile> file, QWidget* parent)
    : QWidget(parent), file_(std::move(file))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));

    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("HelpBack"));
    back_->setText(QStringLiteral("Back"));
    back_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Both history buttons start disabled; the backwardAvailable and forwardAvailable connections
    // at the end enable them once the browser has history.
    back_->setEnabled(false);
    forward_ = new QToolButton(this);
    forward_->setObjectName(QStringLiteral("HelpForward"));
    forward_->setText(QStringLiteral("Forward"));
    forward_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    forward_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    forward_->setEnabled(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addStretch(1);

    // showPane and currentPane convert between Pane and the tab index by a plain cast, so the
    // order in which the three tabs are added must match the Pane values.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("HelpPanes"));

    contents_ = new QTreeWidget(tabs_);
    contents_->setObjectName(QStringLiteral("HelpContents"));
    contents_->setHeaderHidden(true);
    tabs_->addTab(contents_, QStringLiteral("Contents"));

    auto* indexPage = new QWidget(tabs_);
    indexEdit_ = new QLineEdit(indexPage);
    indexEdit_->setObjectName(QStringLiteral("HelpIndexKeyword"));
    indexList_ = new QListWidget(indexPage);
    indexList_->setObjectName(QStringLiteral("HelpIndexList"));
    indexShow_ = new QPushButton(QStringLiteral("&Display"), indexPage);
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(new QLabel(QStringLiteral("Type in the keyword to find:"), indexPage));
    indexLayout->addWidget(indexEdit_);
    indexLayout->addWidget(indexList_, 1);
    indexLayout->addWidget(indexShow_, 0, Qt::AlignRight);
    tabs_->addTab(indexPage, QStringLiteral("Index"));

    auto* searchPage = new QWidget(tabs_);
    searchEdit_ = new QLineEdit(searchPage);
    searchEdit_->setObjectName(QStringLiteral("HelpSearchWords"));
    searchRun_ = new QPushButton(QStringLiteral("&List Topics"), searchPage);
    searchResults_ = new QListWidget(searchPage);
    searchResults_->setObjectName(QStringLiteral("HelpSearchResults"));
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(new QLabel(QStringLiteral("Type in the word(s) to search for:"), searchPage));
    searchLayout->addWidget(searchEdit_);
    searchLayout->addWidget(searchRun_, 0, Qt::AlignRight);
    searchLayout->addWidget(new QLabel(QStringLiteral("Select topic to display:"), searchPage));
    searchLayout->addWidget(searchResults_, 1);
    tabs_->addTab(searchPage, QStringLiteral("Search"));

    browser_ = new HelpBrowser(file_, this);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    // Only the browser grows when the window is resized; the tabs keep about the 260 pixels they
    // start with.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    resize(920, 640);

    // Runs after every widget exists, since both fill the widgets created above.
    fillContents();
    fillIndex();

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    // Each change of the shown source, whether by a pane, a link or the history buttons, goes
    // through followTopic.
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::followTopic);
    // Activation (double-click or Enter) shows the topic even when it is already shown.
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString topic = item->data(0, TopicRole).toString();
        if (!topic.isEmpty())
            showTopic(topic);
    });
    // A single click skips showTopic when the entry's topic is the one already shown.
    connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString topic = item->data(0, TopicRole).toString();
        if (!topic.isEmpty() && topic != browser_->currentTopic())
            showTopic(topic);
    });
    // On each edit by the user (not a programmatic setText), selects the first entry whose name
    // starts with the typed text, ignoring case, and scrolls it to the top. fillIndex sorts the
    // list, so this is the first alphabetical match; with no match the selection stays where it
    // was, and an empty text selects row 0.
    connect(indexEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        for (int i = 0; i < indexList_->count(); ++i) {
            if (indexList_->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
                indexList_->setCurrentRow(i);
                indexList_->scrollToItem(indexList_->item(i), QAbstractItemView::PositionAtTop);
                return;
            }
        }
    });
    // Enter in the keyword box, the Display button and activating a list item all open whichever
    // index entry is current.
    connect(indexEdit_, &QLineEdit::returnPressed, this, &HelpWindow::openIndexEntry);
    connect(indexShow_, &QPushButton::clicked, this, &HelpWindow::openIndexEntry);
    connect(indexList_, &QListWidget::itemActivated, this, &HelpWindow::openIndexEntry);
    connect(searchEdit_, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    connect(searchRun_, &QPushButton::clicked, this, &HelpWindow::runSearch);
    connect(searchResults_, &QListWidget::itemActivated, this, &HelpWindow::openSearchResult);
}

HelpWindow::~HelpWindow() = default;

// Case-insensitive match of a window type name; any other name, the empty one included, gives the
// Contents pane.
HelpWindow::Pane HelpWindow::paneOfWindowType(const QString& windowType)
{
    if (windowType.compare(QLatin1String("ZETIndex"), Qt::CaseInsensitive) == 0)
        return Pane::Index;
    if (windowType.compare(QLatin1String("ZETSearch"), Qt::CaseInsensitive) == 0)
        return Pane::Search;
    return Pane::Contents;
}

void HelpWindow::fillContents()
{
    addEntries(nullptr, contents_, file_->contents().entries());
    contents_->expandAll();
}

void HelpWindow::fillIndex()
{
    // Nested keywords become flat rows, parents before children; entries without a topic are left
    // out, and each row carries its entry's first topic.
    for (const SitemapEntry* e : file_->index().flattened()) {
        if (e->topics.isEmpty())
            continue;
        auto* item = new QListWidgetItem(e->name, indexList_);
        item->setData(TopicRole, e->topics.first());
    }
    // Ascending by text, which the prefix lookup on typing relies on.
    indexList_->sortItems();
}

// Callers in this file ignore the browser's result.
bool HelpWindow::showTopic(const QString& objectPath)
{
    return browser_->showTopic(objectPath);
}

void HelpWindow::showPane(Pane pane)
{
    // Moves the focus into the pane's text box so typing can start at once; the Contents pane
    // leaves the focus where it is.
    tabs_->setCurrentIndex(static_cast<int>(pane));
    if (pane == Pane::Index)
        indexEdit_->setFocus();
    else if (pane == Pane::Search)
        searchEdit_->setFocus();
}

HelpWindow::Pane HelpWindow::currentPane() const
{
    return static_cast<Pane>(tabs_->currentIndex());
}

void HelpWindow::openIndexEntry()
{
    const QListWidgetItem* item = indexList_->currentItem();
    // Nothing happens when no row is current.
    if (item)
        showTopic(item->data(TopicRole).toString());
}

void HelpWindow::runSearch()
{
    // Earlier results are dropped first; the hits arrive already ranked, and the tooltip shows
    // each topic's total count of matched words.
    searchResults_->clear();
    for (const TopicSearch::Hit& hit : file_->search().search(searchEdit_->text())) {
        auto* item = new QListWidgetItem(hit.title, searchResults_);
        item->setData(TopicRole, hit.topic);
        item->setToolTip(QString::number(hit.hits) + QStringLiteral(" hits"));
    }
    // Selecting the first row makes it the one openSearchResult shows when no other row is chosen.
    if (searchResults_->count() > 0)
        searchResults_->setCurrentRow(0);
}

void HelpWindow::openSearchResult()
{
    const QListWidgetItem* item = searchResults_->currentItem();
    if (item)
        showTopic(item->data(TopicRole).toString());
}

void HelpWindow::followTopic()
{
    // The window title follows the browser's title for the shown page.
    setWindowTitle(browser_->windowTitle());
    // Keep the contents entry of the shown topic selected.
    const QString current = browser_->currentTopic();
    // Walks every tree item, parents before children, and selects the first whose topic resolves
    // to the browser's current topic; with no match the selection is left unchanged.
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        // Each stored path is compared in the form resolve gives it, not as written in the
        // sitemap.
        const auto resolved = file_->resolve((*it)->data(0, TopicRole).toString());
        if (resolved && *resolved == current) {
            contents_->setCurrentItem(*it);
            return;
        }
    }
}

} // namespace zet::help
