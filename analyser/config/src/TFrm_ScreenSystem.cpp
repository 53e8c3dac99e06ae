/*
 * A setup dialog for the screen layout table. It shows one tab per page of a screen, and a grid of
 * the lines on the selected page, filtered by screen and tab. LayoutScreen, LayoutTab and
 * LayoutVarGroup at namespace scope hold the page being edited. The filters, the stamping of lines
 * and the beforePost hook installed by the constructor all read them, and Cmd_NewClick reads them
 * after the new-page dialog closes. ShowScreenSetup is the way in: it sets the screen, builds the
 * tabs and runs the dialog. Lines take the page's screen, tab and group when the grid leaves a
 * column, when OK is pressed, or in the hook when they are posted.
 */
#include "zet/config/TFrm_ScreenSystem.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/config/TFrm_ScreenSystemNew.h"
#include "zet/data/ScreenLayout.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace zet::config {

using namespace zet::data;
using namespace zet::dbcontrols;

// These keep their values after a dialog closes. Each dialog sets them again before using them:
// LayoutScreen in ShowScreenSetup, the others in BuildTabs.
QString LayoutScreen;
QString LayoutTab;
QString LayoutVarGroup;

namespace {

// Tab names are cut with left(). For example, a 35-character name keeps its first 30 characters.
constexpr int MaxTabName = 30;

// Both helpers return null when there is no data module or the table is not open.
db::Table* layoutTable()
{
    if (!DM_System || !DM_System->Tab_ScreenSystem.active())
        return nullptr;
    return &DM_System->Tab_ScreenSystem;
}

db::Table* variablesTable()
{
    if (!DM_System || !DM_System->Tab_VarConfig.active())
        return nullptr;
    return &DM_System->Tab_VarConfig;
}

// Screen must match exactly, while Tab is compared through SameTabName. An empty tab selects only
// rows whose Tab SameTabName matches to it.
void SelectPage(db::Table& layout, const QString& screen, const QString& tab)
{
    layout.applyFilter([screen, tab](const db::Row& row) {
        return row.asString(QStringLiteral("Screen")) == screen &&
               SameTabName(row.asString(QStringLiteral("Tab")), tab);
    });
}

GridColumn column(const char* field, const char* title, bool visible = true)
{
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = QString::fromLatin1(title);
    c.visible = visible;
    return c;
}

} // namespace

// The guard lives until the dialog has closed. LayoutScreen must be set before BuildTabs, which
// reads it. Exceptions derived from std::exception are dropped here without a message.
void ShowScreenSetup(const QString& screen, QWidget* parent)
{
    const VariableSelectionGuard selection(variablesTable());
    try {
        LayoutScreen = screen;
        auto dialog = std::make_unique<TFrm_ScreenSystem>(parent);
        dialog->Lbl_Heading->setText(screen);
        dialog->BuildTabs();
        dialog->exec();
    } catch (const std::exception&) {
    }
}

// selection_ is built from the variables table and released once, in done().
TFrm_ScreenSystem::TFrm_ScreenSystem(QWidget* parent) : QDialog(parent), selection_(variablesTable())
{
    setObjectName(QStringLiteral("Frm_ScreenSystem"));
    setWindowTitle(QStringLiteral("System screen setup"));

    Lbl_Heading = new QLabel(this);
    Lbl_Heading->setObjectName(QStringLiteral("Lbl_Heading"));
    Lbl_Heading->setAlignment(Qt::AlignCenter);
    QFont bold = Lbl_Heading->font();
    bold.setBold(true);
    Lbl_Heading->setFont(bold);

    TabCtr = new QTabBar(this);
    TabCtr->setObjectName(QStringLiteral("TabCtr"));
    TabCtr->setUsesScrollButtons(true);
    TabCtr->setExpanding(false);
    TabCtr->setMouseTracking(true);

    Lbl_VarGroup = new QLabel(QStringLiteral("Select Variable Group"), this);
    Lbl_VarGroup->setObjectName(QStringLiteral("Lbl_VarGroup"));
    DBTxt_VarGroup = new DataEdit(this);
    DBTxt_VarGroup->setObjectName(QStringLiteral("DBTxt_VarGroup"));
    DBTxt_VarGroup->setDataField(QStringLiteral("VarGroup"));
    // Shows the variable group of the current line, and cannot be edited.
    DBTxt_VarGroup->setReadOnlyData(true);
    DBTxt_VarGroup->setEnabled(false);

    DBGrid_ScreenSystem = new DataGrid(this);
    DBGrid_ScreenSystem->setObjectName(QStringLiteral("DBGrid_ScreenSystem"));
    DBGrid_ScreenSystem->setTitles(true);
    DBGrid_ScreenSystem->setIndicator(true);
    DBGrid_ScreenSystem->setConfirmDelete(true);
    DBGrid_ScreenSystem->setMinimumSize(520, 300);
    // Screen and Tab are hidden because every line shown belongs to the current page. stamp() or
    // the beforePost hook fills them in.
    std::vector<GridColumn> columns{column("Screen", "Screen", false), column("Tab", "Tab", false),
                                    column("Label", "Description"), column("VarLookup", "Variable")};
    // Indexes 2 and 3 are the Label and VarLookup columns in the list above.
    columns[2].width = 300;
    columns[3].width = 180;
    if (DM_System) {
        // The Variable column looks up VarName in Tab_VarConfig.
        columns[3].lookupTable = &DM_System->Tab_VarConfig;
        columns[3].lookupField = QStringLiteral("VarName");
        DBTxt_VarGroup->setDataSource(&DM_System->DS_ScreenSystem);
    }
    DBGrid_ScreenSystem->setColumns(std::move(columns));
    if (DM_System)
        DBGrid_ScreenSystem->setDataSource(&DM_System->DS_ScreenSystem);

    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    Cmd_InsertLine = button("Cmd_InsertLine", "&Insert Line");
    Cmd_DeleteLine = button("Cmd_DeleteLine", "Delete Line");
    Cmd_New = button("Cmd_New", "&New Page");
    Cmd_Edit = button("Cmd_Edit", "&Edit Page");
    Cmd_Delete = button("Cmd_Delete", "&Delete Page");
    Cmd_OK = button("Cmd_OK", "&OK");
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button("Cmd_Cancel", "&Cancel");
    Cmd_Help = button("Cmd_Help", "&Help");

    auto* group = new QHBoxLayout;
    group->addWidget(Lbl_VarGroup);
    group->addWidget(DBTxt_VarGroup, 1);
    auto* lines = new QHBoxLayout;
    lines->addWidget(Cmd_InsertLine);
    lines->addWidget(Cmd_DeleteLine);
    lines->addStretch(1);
    lines->addWidget(Cmd_New);
    lines->addWidget(Cmd_Edit);
    lines->addWidget(Cmd_Delete);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Lbl_Heading);
    main->addWidget(TabCtr);
    main->addLayout(group);
    main->addWidget(DBGrid_ScreenSystem, 1);
    main->addLayout(lines);
    main->addLayout(buttons);

    connect(TabCtr, &QTabBar::currentChanged, this, &TFrm_ScreenSystem::TabCtrChange);
    connect(DBGrid_ScreenSystem, &DataGrid::colExit, this, &TFrm_ScreenSystem::DBGrid_ScreenSystemColExit);
    connect(Cmd_InsertLine, &QPushButton::clicked, this, &TFrm_ScreenSystem::Cmd_InsertLineClick);
    connect(Cmd_DeleteLine, &QPushButton::clicked, this, &TFrm_ScreenSystem::Cmd_DeleteLineClick);
    connect(Cmd_New, &QPushButton::clicked, this, &TFrm_ScreenSystem::Cmd_NewClick);
    connect(Cmd_Edit, &QPushButton::clicked, this, &TFrm_ScreenSystem::Cmd_EditClick);
    connect(Cmd_Delete, &QPushButton::clicked, this, &TFrm_ScreenSystem::Cmd_DeleteClick);
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_ScreenSystem::Cmd_OKClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Cmd_Help, &QPushButton::clicked, this, &TFrm_ScreenSystem::Cmd_HelpClick);

    // A new line that is stored before it was stamped (the grid moved off
    // it, the page was switched) still goes to the page being edited.
    if (db::Table* layout = layoutTable()) {
        // The hook that was already installed is kept and called first. The destructor puts it
        // back.
        previousBeforePost_ = layout->beforePost;
        layout->beforePost = [this](db::Table& table) {
            if (previousBeforePost_)
                previousBeforePost_(table);
            db::Field& screen = table.fieldByName(QStringLiteral("Screen"));
            db::Field& tab = table.fieldByName(QStringLiteral("Tab"));
            // Only a new row with both Screen and Tab empty is stamped, and only while a page is
            // selected. A row with any value already set is left as it is.
            if (table.state() == db::DataSetState::Insert && screen.asString().isEmpty() &&
                tab.asString().isEmpty() && !LayoutTab.isEmpty()) {
                screen.setAsString(LayoutScreen);
                tab.setAsString(LayoutTab);
                table.fieldByName(QStringLiteral("VarGroup")).setAsString(LayoutVarGroup);
            }
        };
    }
}

TFrm_ScreenSystem::~TFrm_ScreenSystem()
{
    // The table outlives this dialog, so the hook that captures this must not stay installed after
    // it.
    if (db::Table* layout = layoutTable())
        layout->beforePost = previousBeforePost_;
}

// The tab data holds the real page name; the visible text may differ from it.
QString TFrm_ScreenSystem::tabName(int index) const
{
    return TabCtr->tabData(index).toString();
}

QString TFrm_ScreenSystem::shownTab() const
{
    return TabCtr->currentIndex() >= 0 ? tabName(TabCtr->currentIndex()) : QString();
}

void TFrm_ScreenSystem::setTabName(int index, const QString& name)
{
    TabCtr->setTabData(index, name);
    QString shown = name;
    // '&' is doubled so it is shown rather than taken as a mnemonic. For example, "A&B" is shown
    // as "A&B", not as "AB" with B underlined.
    TabCtr->setTabText(index, shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

int TFrm_ScreenSystem::addTab(const QString& name)
{
    // Adding the first tab makes it current and emits currentChanged. Blocking signals stops that
    // from running TabCtrChange.
    const QSignalBlocker quiet(TabCtr);
    const int index = TabCtr->addTab(QString());
    setTabName(index, name);
    return index;
}

void TFrm_ScreenSystem::selectTabQuietly(int index)
{
    const QSignalBlocker quiet(TabCtr);
    TabCtr->setCurrentIndex(index);
}

// Filters the lines to the current page, then takes LayoutVarGroup from the current line, or empty
// when the page has no lines. The variable list is then narrowed to that group.
void TFrm_ScreenSystem::showPage()
{
    db::Table* layout = layoutTable();
    if (!layout)
        return;
    SelectPage(*layout, LayoutScreen, LayoutTab);
    LayoutVarGroup =
        layout->isEmpty() ? QString() : layout->fieldByName(QStringLiteral("VarGroup")).asString();
    if (db::Table* variables = variablesTable())
        SelectGroupVariables(*variables, LayoutVarGroup);
}

void TFrm_ScreenSystem::updateDeleteLine()
{
    const db::Table* layout = layoutTable();
    // Delete Line is enabled only while the filtered page has at least one line.
    Cmd_DeleteLine->setEnabled(layout && layout->recordCount() > 0);
}

// Tabs are removed with signals blocked so that TabCtrChange does not run on a half-built bar.
// With no pages LayoutTab is empty, and showPage then filters on an empty tab name.
void TFrm_ScreenSystem::BuildTabs()
{
    db::Table* layout = layoutTable();
    if (!layout)
        return;
    {
        const QSignalBlocker quiet(TabCtr);
        while (TabCtr->count() > 0)
            TabCtr->removeTab(0);
    }
    const std::vector<LayoutPage> pages = ReadScreenLayout(*layout, LayoutScreen);
    for (const LayoutPage& page : pages)
        addTab(page.tab);
    if (!pages.empty()) {
        selectTabQuietly(0);
        LayoutTab = pages.front().tab;
    } else {
        LayoutTab.clear();
    }
    showPage();
    updateDeleteLine();
}

// FormActivate therefore runs each time the dialog is shown.
void TFrm_ScreenSystem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFrm_ScreenSystem::FormActivate()
{
    if (db::Table* layout = layoutTable()) {
        try {
            layout->refresh();
        } catch (const zet::Error& e) {
            msg::error(e.message());
        }
    }
    DBGrid_ScreenSystem->viewport()->update();
}

// updateRecord runs before LayoutTab changes, so edits still in the grid land on a line of the old
// page before the filter moves away from it.
void TFrm_ScreenSystem::TabCtrChange()
{
    db::Table* layout = layoutTable();
    if (!layout || TabCtr->currentIndex() < 0)
        return;
    try {
        DataLink::updateRecord(*layout);
        LayoutTab = tabName(TabCtr->currentIndex());
        showPage();
        updateDeleteLine();
        layout->refresh();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
    DBGrid_ScreenSystem->viewport()->update();
}

// The new-page dialog is destroyed before LayoutTab and LayoutVarGroup are read. A page exists
// only as its lines, so the new page is created by appending and posting a first line that carries
// the page's screen, group and tab.
void TFrm_ScreenSystem::Cmd_NewClick()
{
    db::Table* layout = layoutTable();
    if (!layout)
        return;
    {
        auto dialog = std::make_unique<TFrm_ScreenSystemNew>(this);
        if (dialog->exec() != QDialog::Accepted)
            return;
    }
    LayoutTab = LayoutTab.left(MaxTabName);
    if (LayoutTab.isEmpty() || LayoutVarGroup.isEmpty()) {
        msg::show(QStringLiteral("A Tab group name or the Variable group can not be empty!"));
        return;
    }
    try {
        DataLink::updateRecord(*layout);
        layout->checkBrowseMode();
        const int index = addTab(LayoutTab);
        layout->append();
        layout->fieldByName(QStringLiteral("Screen")).setAsString(LayoutScreen);
        layout->fieldByName(QStringLiteral("VarGroup")).setAsString(LayoutVarGroup);
        layout->fieldByName(QStringLiteral("Tab")).setAsString(LayoutTab);
        layout->post();
        SelectPage(*layout, LayoutScreen, LayoutTab);
        selectTabQuietly(index);
        DBGrid_ScreenSystem->setFocus();
        // The new page is selected with signals blocked, so Delete Line is set by hand.
        Cmd_DeleteLine->setEnabled(false);
        if (db::Table* variables = variablesTable())
            SelectGroupVariables(*variables, LayoutVarGroup);
    } catch (const zet::Error& e) {
        layout->cancel();
        msg::error(e.message());
    }
}

void TFrm_ScreenSystem::Cmd_EditClick()
{
    db::Table* layout = layoutTable();
    if (!layout)
        return;
    // The page shown, by its name: the current line may be a new one that
    // carries no page yet.
    const QString old = shownTab();
    const std::optional<QString> answer =
        msg::inputText(QStringLiteral("Edit tab group name"),
                       QStringLiteral("Please enter the new tabgroup name (max 30 chars)."));
    if (!answer || answer->isEmpty()) {
        msg::show(QStringLiteral("A Tab group name can not be empty!"));
        return;
    }
    const QString name = answer->left(MaxTabName);
    // Set before the rows are renamed, so the beforePost hook and the final filter already use the
    // new name.
    LayoutTab = name;
    try {
        DataLink::updateRecord(*layout);
        layout->checkBrowseMode();
        // When no tab is shown (old is empty), nothing is renamed. Only LayoutTab and the filter
        // change.
        if (name != old && !old.isEmpty()) {
            // Unfiltered, the renamed rows keep their places in the walk.
            layout->removeFilter();
            db::Field& screen = layout->fieldByName(QStringLiteral("Screen"));
            db::Field& tab = layout->fieldByName(QStringLiteral("Tab"));
            for (layout->first(); !layout->eof(); layout->next()) {
                if (screen.asString() != LayoutScreen || !SameTabName(tab.asString(), old))
                    continue;
                layout->edit();
                tab.setAsString(name);
                layout->post();
            }
        }
        SelectPage(*layout, LayoutScreen, LayoutTab);
        if (TabCtr->currentIndex() >= 0)
            setTabName(TabCtr->currentIndex(), LayoutTab);
    } catch (const zet::Error& e) {
        msg::error(e.message());
        // After a failure the lines are filtered on the new name, even if some rows kept the old
        // one.
        SelectPage(*layout, LayoutScreen, LayoutTab);
    }
}

// A missing table and a missing current tab are both thrown as errors, and both end in the same
// "no tab" message. The confirmation is asked before the tab index is checked.
void TFrm_ScreenSystem::Cmd_DeleteClick()
{
    db::Table* layout = layoutTable();
    try {
        if (!layout)
            throw zet::Error(QStringLiteral("No layout table."));
        const QString name = shownTab();
        if (!msg::confirm(QStringLiteral("Are you sure you want to delete the tab ") + name.toUpper() +
                          QStringLiteral(" and all its lines?")))
            return;
        if (TabCtr->currentIndex() < 0)
            throw zet::Error(QStringLiteral("No tab to delete."));
        // Drops any pending line first so it is not posted while the page's rows are deleted.
        layout->cancel();
        const QString screen = LayoutScreen;
        layout->deleteWhere([screen, name](const db::Row& row) {
            return row.asString(QStringLiteral("Screen")) == screen &&
                   SameTabName(row.asString(QStringLiteral("Tab")), name);
        });
        layout->first();
        {
            const QSignalBlocker quiet(TabCtr);
            TabCtr->removeTab(TabCtr->currentIndex());
        }
        // If this was the last tab, the dialog is left with no page and an empty filter. Otherwise
        // the first tab is selected and shown.
        if (TabCtr->count() == 0) {
            LayoutTab.clear();
            LayoutVarGroup.clear();
            SelectPage(*layout, LayoutScreen, LayoutTab);
            Cmd_DeleteLine->setEnabled(false);
        } else {
            selectTabQuietly(0);
            LayoutTab = tabName(0);
            showPage();
            layout->refresh();
            updateDeleteLine();
        }
    } catch (const zet::Error&) {
        msg::error(QStringLiteral("There is no tab to delete!"));
    }
    DBGrid_ScreenSystem->viewport()->update();
}

// The new line gets its screen, tab and group later, from stamp() or the beforePost hook.
void TFrm_ScreenSystem::Cmd_InsertLineClick()
{
    DBGrid_ScreenSystem->insertRow();
    DBGrid_ScreenSystem->setFocus();
}

void TFrm_ScreenSystem::Cmd_DeleteLineClick()
{
    db::Table* layout = layoutTable();
    // A line still being inserted can be deleted even when the table holds no stored rows.
    if (!layout || (layout->state() != db::DataSetState::Insert && layout->isEmpty()))
        return;
    const QString label = layout->fieldByName(QStringLiteral("Label")).asString();
    if (!msg::confirm(QStringLiteral("Are you sure you want to delete the line : ") + label))
        return;
    try {
        layout->deleteRecord();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
    updateDeleteLine();
}

// Does nothing on an empty table in browse mode. Otherwise it writes the current page's screen,
// group and tab into the current line and posts it. Errors are handled by the callers.
void TFrm_ScreenSystem::stamp()
{
    db::Table* layout = layoutTable();
    if (!layout || (layout->state() == db::DataSetState::Browse && layout->isEmpty()))
        return;
    DataLink::updateRecord(*layout);
    layout->edit();
    layout->fieldByName(QStringLiteral("Screen")).setAsString(LayoutScreen);
    layout->fieldByName(QStringLiteral("VarGroup")).setAsString(LayoutVarGroup);
    layout->fieldByName(QStringLiteral("Tab")).setAsString(LayoutTab);
    layout->post();
}

void TFrm_ScreenSystem::DBGrid_ScreenSystemColExit()
{
    try {
        stamp();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
    updateDeleteLine();
}

void TFrm_ScreenSystem::Cmd_OKClick()
{
    // With no page selected there is nothing to stamp. If stamping fails, the dialog stays open.
    if (!LayoutTab.isEmpty()) {
        try {
            stamp();
        } catch (const zet::Error& e) {
            msg::error(e.message());
            return;
        }
    }
    accept();
}

void TFrm_ScreenSystem::reject()
{
    // Pending changes to the current line are dropped before the dialog closes.
    if (db::Table* layout = layoutTable())
        layout->cancel();
    QDialog::reject();
}

void TFrm_ScreenSystem::Cmd_HelpClick()
{
    msg::show(QStringLiteral(
        "This feature is not a part of this version. Please refer to the Installation Manual !"));
}

void TFrm_ScreenSystem::FormClose()
{
    selection_.release();
}

void TFrm_ScreenSystem::done(int result)
{
    // closed_ makes FormClose run only once, even if done() is reached more than once.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

} // namespace zet::config
