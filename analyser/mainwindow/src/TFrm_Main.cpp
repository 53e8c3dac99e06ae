/*
 * The main application window. The constructor builds the toolbar, the central view stack, two
 * panel status bars, the actions, the menus and the administration mode, then calls FormCreate,
 * which maximises the window and starts context help when the help file opens. Each activation
 * retitles the window and sets the bold status bar for the program mode. Shift+Alt+F9 reaches
 * askAdministratorPassword through both a window shortcut and keyPressEvent. The help menu items
 * go through openHelpTopic, and closing passes the mayClose hook before FormClose saves data and
 * shuts help down.
 */
#include "zet/mainwindow/TFrm_Main.h"

#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/help/HelpSystem.h"
#include "zet/mainwindow/ActivationWatcher.h"
#include "zet/mainwindow/AdministrationMode.h"
#include "zet/mainwindow/InstanceLock.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainMenus.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_AboutBox.h"
#include "zet/mainwindow/TFrm_PasswordDlg.h"
#include "zet/ui/Action.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>

namespace zet::mainwindow {

namespace {

// Keeps the rest of the widget's font and changes only its point size and weight.
void setBold(QWidget* widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    font.setBold(true);
    widget->setFont(font);
}

} // namespace

// An empty directory makes the other constructor fall back to the application's directory.
TFrm_Main::TFrm_Main(QWidget* parent) : TFrm_Main(QString(), parent) {}

// programDir_ always ends with a separator, so helpFilePath can append the file name directly.
TFrm_Main::TFrm_Main(const QString& programDir, QWidget* parent)
    : QMainWindow(parent), programDir_(zet::IncludeTrailingSeparator(
                               programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir))
{
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(QString::fromLatin1(ApplicationTitle));
    resize(1016, 680);
    // Centres the unmaximised window on the primary screen; with no screen the position is left
    // alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Set before the actions, menus and FormCreate run, so anything they reach through Frm_Main
    // finds this window.
    Frm_Main = this;

    toolBar_ = addToolBar(QStringLiteral("ToolBar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The views take stretch 1, so the status bars below keep their own height while the views
    // take the rest.
    views_ = new MainViews(client);
    layout->addWidget(views_, 1);
    // Must run before the status bars are added to the layout and before AdministrationMode
    // receives statusBar1_.
    buildStatusBars(client);
    layout->addWidget(statusBar1_);
    layout->addWidget(statusBarOffice_);
    setCentralWidget(client);

    // Actions come first because the menus and the administration mode are built from them.
    actions_ = new MainActions(*this);
    menus_ = new MainMenus(*this, *actions_);
    adminMode_ = new AdministrationMode(
        menus_->administrationMenu(), &actions_->at(QStringLiteral("Action_ViewArrays")), statusBar1_, this);
    // A window-wide shortcut sees the chord before the control, or the menu
    // bar, that holds the focus.
    auto* adminChord = new QShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F9), this);
    adminChord->setContext(Qt::WindowShortcut);
    connect(adminChord, &QShortcut::activated, this, &TFrm_Main::askAdministratorPassword);
    // Each activation of the window re-runs FormActivate through this signal.
    activation_ = new ActivationWatcher(this);
    connect(activation_, &ActivationWatcher::activated, this, &TFrm_Main::FormActivate);

    FormCreate();
}

TFrm_Main::~TFrm_Main()
{
    // Clears the global and the help hook only while they still belong to this window, not to one
    // created after it.
    if (Frm_Main == this) {
        Frm_Main = nullptr;
        HelpHook.reset();
    }
}

void TFrm_Main::buildStatusBars(QWidget* host)
{
    using Panel = PanelStatusBar::Panel;
    // By default a panel is left-aligned, vertically centred, empty and bevelled.
    const auto panel = [](int width, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                          const QString& text = QString(), bool bevel = true) {
        Panel p;
        p.width = width;
        p.alignment = alignment;
        p.text = text;
        p.bevel = bevel;
        return p;
    };
    // Three panels of 250, 450 (centred) and 50 pixels.
    statusBar1_ = new PanelStatusBar({panel(250), panel(450, Qt::AlignCenter), panel(50)}, host);
    statusBar1_->setObjectName(QStringLiteral("StatusBar1"));

    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const QString none = QStringLiteral("N/A");
    // Unbevelled caption panels alternate with value panels that start as "N/A"; a last panel of
    // width 0 follows. The bar starts hidden.
    statusBarOffice_ = new PanelStatusBar(
        {panel(50, left, QStringLiteral("Vessel"), false), panel(200, left, none),
         panel(110, right, QStringLiteral("Active dataset  "), false), panel(200, left, none),
         panel(120, right, QStringLiteral("Last data imported"), false), panel(125, left, none), panel(0)},
        host);
    statusBarOffice_->setObjectName(QStringLiteral("StatusBar_Office"));
    statusBarOffice_->hide();
}

QMenu* TFrm_Main::menu(const QString& objectName) const
{
    return menuBar()->findChild<QMenu*>(objectName);
}

// The named action is looked up among the actions first, then among the menu items.
ui::Action* TFrm_Main::action(const QString& objectName) const
{
    if (ui::Action* found = actions_->find(objectName))
        return found;
    return menus_->item(objectName);
}

QString TFrm_Main::helpFilePath() const
{
    return programDir_ + QString::fromLatin1(HelpFileName);
}

void TFrm_Main::FormCreate()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    update();
    // Processing events here lets the maximised window be drawn before the help check and its
    // possible message box.
    QCoreApplication::processEvents();

    const QString helpFile = helpFilePath();
    // A file that cannot be read as a help file counts as missing.
    if (QFileInfo::exists(helpFile) && help::HelpFile::open(helpFile)) {
        HelpHook = std::make_unique<help::HelpSystem>(helpFile);
    } else {
        HelpHook.reset();
        zet::msg::information(
            QStringLiteral("The Help system could not be initiated, can not find the specified helpfile : ") +
            helpFile);
    }

    // The background picture is placed as the window gets its size on the
    // screen (resizeEvent).
}

void TFrm_Main::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, so width() and height() already hold the new size for the
    // background.
    QMainWindow::resizeEvent(event);
    // The first resize comes as the window is shown; it is maximised after
    // that, and the picture follows.
    views_->left()->placeBackground(width(), height());
}

void TFrm_Main::FormActivate()
{
    // No events are handled from here: this runs inside Qt's activation of
    // the window, and an event handled now could close and delete it.
    ResultsComputed = false;
    PrintingInputForm = false;

    ui::Action* closeDataset = action(QStringLiteral("Action_CloseDataset"));
    // Normal and client mode differ only in the title text; office mode also hides Close Dataset;
    // any other mode leaves the window as it is.
    switch (data::ProgramMode) {
    case data::ModeNormal:
    case data::ModeClient:
        setWindowTitle(data::ProgramMode == data::ModeNormal
                           ? QStringLiteral("Orvel Steam Analyzer  --  ") + ReadShipName()
                           : QStringLiteral("Orvel Steam Analyzer  ---  Network Version --- ") +
                                 ReadShipName());
        setBold(statusBar1_, 10);
        closeDataset->setVisible(true);
        break;
    case data::ModeOffice:
        setWindowTitle(QStringLiteral("Orvel Steam Analyzer    --- Office Version ---"));
        setBold(statusBarOffice_, 8);
        closeDataset->setVisible(false);
        break;
    default:
        break;
    }
}

// FormKeyDown accepts only the administrator chord; any other key goes on to the base handler.
void TFrm_Main::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
    if (!event->isAccepted())
        QMainWindow::keyPressEvent(event);
}

void TFrm_Main::FormKeyDown(QKeyEvent* event)
{
    // The keypad flag is dropped, and the rest must be exactly Shift+Alt, so adding Ctrl, for
    // example, does not match.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() != Qt::Key_F9 || modifiers != (Qt::ShiftModifier | Qt::AltModifier)) {
        event->ignore();
        return;
    }
    event->accept();
    askAdministratorPassword();
}

void TFrm_Main::askAdministratorPassword()
{
    // A passwordCheck hook, when set, replaces the dialog; either way the result goes to the
    // administration mode.
    const auto& check = mainWindowHooks().passwordCheck;
    adminMode_->passwordResult(check ? check() : RunPasswordDialog(this));
}

void TFrm_Main::Mnu_HideAdministrationMenuClick()
{
    adminMode_->hideMenu();
}

void TFrm_Main::openHelpTopic(const QString& windowType)
{
    // For example, Contents gives the help file path followed by "::/About.htm>ZET".
    const QString address = helpFilePath() + QStringLiteral("::/About.htm>") + windowType;
    if (HelpHook) {
        HelpHook->showTopic(address);
        return;
    }
    // Without context help the menu still tries the file.
    if (!menuHelp_)
        menuHelp_ = std::make_unique<help::HelpSystem>(helpFilePath(), help::HelpSystem::Routing::TopicsOnly);
    menuHelp_->showTopic(address);
}

void TFrm_Main::Mnu_ContentsClick()
{
    openHelpTopic(QStringLiteral("ZET"));
}

void TFrm_Main::Mnu_IndexClick()
{
    openHelpTopic(QStringLiteral("ZETIndex"));
}

void TFrm_Main::Mnu_SearchClick()
{
    openHelpTopic(QStringLiteral("ZETSearch"));
}

void TFrm_Main::Mnu_AboutClick()
{
    // A showAbout hook, when set, replaces the built-in about box.
    if (const auto& show = mainWindowHooks().showAbout)
        show();
    else
        ShowAboutBox(this);
}

void TFrm_Main::closeEvent(QCloseEvent* event)
{
    // A mayClose hook that answers false cancels the close, and FormClose does not run.
    if (const auto& mayClose = mainWindowHooks().mayClose; mayClose && !mayClose()) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TFrm_Main::FormClose()
{
    // In office mode the vessel alias hook runs first, before the data is saved.
    if (data::ProgramMode == data::ModeOffice) {
        if (const auto& reset = mainWindowHooks().resetOfficeVesselAlias)
            reset();
    }
    // Posts the typed trial values once a data set was loaded (the action is
    // enabled then, though it may be hidden); a disabled action does nothing.
    actions_->at(QStringLiteral("Action_SaveData")).execute();
    // The instance lock and help go only after the save, so help stays available while it runs.
    InstanceMutex.reset();
    if (HelpHook) {
        HelpHook->quit();
        HelpHook.reset();
    }
    menuHelp_.reset();
}

} // namespace zet::mainwindow
