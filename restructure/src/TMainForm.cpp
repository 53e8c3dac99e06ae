/*
 * Builds the main window in code over a MainFormModel. The menus and the level combo call the
 * model, then showState copies the model's state into the labels, combos and menu items. The
 * window owns the engine through a shared pointer, and the model and both dialogs hold references
 * to it. Menu actions and level changes run inside zet::ui::guarded. The fixed window size is
 * measured again from the widest label texts on each program show and on every font or style
 * change.
 */
#include "zet/restructure/TMainForm.h"

#include "zet/common/Messages.h"
#include "zet/restructure/DefaultTableEngine.h"
#include "zet/restructure/TPrivateDirForm.h"
#include "zet/restructure/TTableOpenDlg.h"
#include "zet/restructure/TableEngine.h"
#include "zet/ui/ElidedText.h"
#include "zet/ui/GuardedApplication.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace zet::restructure {

namespace {

// The hourglass for the length of a scope, put back also when it unwinds.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void showChoices(QComboBox* combo, const ChoiceList& list)
{
    // Blocks the combo's signals while the model's state is copied in, so setting it from the
    // model emits none of them.
    const QSignalBlocker block(combo);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    // Items are replaced only when they differ, so a list that stays the same is not cleared and
    // refilled.
    if (shown != list.items) {
        combo->clear();
        combo->addItems(list.items);
    }
    combo->setCurrentIndex(list.itemIndex);
    combo->setEnabled(list.enabled);
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : TMainForm(makeDefaultTableEngine(), parent) {}

// model_ keeps a reference to *engine_, so engine_ must be set up first. The flags give a title
// bar with minimize and close buttons but no maximize button.
TMainForm::TMainForm(std::shared_ptr<TableEngine> engine, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      engine_(std::move(engine)), model_(*engine_)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Table Restructure Utility"));
    // Both dialogs are made once and shown again on each use, sharing the engine.
    TableOpenDlg = new TTableOpenDlg(*engine_, this);
    PrivateDirForm = new TPrivateDirForm(*engine_, this);
    buildMenus();
    buildPanels();
    showState();
    fitToTexts();
}

void TMainForm::fitToTexts()
{
    // Room for the widest text each current setting can show, measured in
    // the font the labels have now; then the window's fixed size follows.
    const auto reserve = [](QLabel* label, std::initializer_list<const char*> texts) {
        int width = 0;
        for (const char* text : texts)
            width = std::max(width, label->fontMetrics().horizontalAdvance(QString::fromLatin1(text)));
        // The width is the widest text plus margin and frame on both sides, plus two pixels.
        label->setMinimumWidth(width + 2 * (label->margin() + label->frameWidth()) + 2);
    };
    reserve(VLbl, {"N/A", "7"});
    reserve(BSLbl, {"N/A", "32768"});
    reserve(SizeLbl, {"64MB Max", "128MB Max", "256MB Max", "1GB Max", "4GB Max"});
    reserve(SILbl, {"N/A", "True", "False"});
    // Lifts the fixed size set by an earlier call, so sizeHint is not held to it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Every layout measures anew (a changed font reaches them only later).
    for (QLayout* l : findChildren<QLayout*>())
        l->invalidate();
    layout()->invalidate();
    // Fixes the window's size, so the user cannot resize it.
    setFixedSize(sizeHint());
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A new font or style changes text widths, so the sizes are measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitToTexts();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildMenus()
{
    // Makes a menu action with an object name whose trigger calls the member handler inside
    // zet::ui::guarded.
    auto guardedAction = [this](QMenu* menu, const QString& name, const QString& text,
                                void (TMainForm::*handler)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, handler] { zet::ui::guarded([&] { (this->*handler)(); }); });
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    guardedAction(file, QStringLiteral("OpenTable1"), QStringLiteral("&Open Table..."),
                  &TMainForm::OpenTable1Click);
    guardedAction(file, QStringLiteral("CloseTable1"), QStringLiteral("&Close Table"),
                  &TMainForm::CloseTable1Click);
    file->addSeparator();
    guardedAction(file, QStringLiteral("Exit1"), QStringLiteral("E&xit"), &TMainForm::Exit1Click);

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    // These two actions are kept so showState can enable them only while a Paradox table is open.
    Restructure1 = guardedAction(options, QStringLiteral("Restructure1"), QStringLiteral("&Restructure"),
                                 &TMainForm::Restructure1Click);
    RefreshTableSettings1 =
        guardedAction(options, QStringLiteral("RefreshTableSettings1"),
                      QStringLiteral("R&efresh Table Settings"), &TMainForm::RefreshTableSettings1Click);
    options->addSeparator();
    guardedAction(options, QStringLiteral("PrivateDirectory1"), QStringLiteral("&Private Directory..."),
                  &TMainForm::PrivateDirectory1Click);
}

void TMainForm::buildPanels()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    Label3 = new QLabel(central);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Label3 shows the table path, elided to its width.
    Label3->setMinimumWidth(420);
    layout->addWidget(Label3);

    auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };

    auto* current = new QGroupBox(QStringLiteral("Current Table Settings"), central);
    current->setObjectName(QStringLiteral("CurrentGroup"));
    auto* currentForm = new QFormLayout(current);
    VLbl = new QLabel(current);
    BSLbl = new QLabel(current);
    SizeLbl = new QLabel(current);
    SILbl = new QLabel(current);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(named(BSLbl, "BSLbl"));
    sizeRow->addWidget(named(SizeLbl, "SizeLbl"));
    currentForm->addRow(QStringLiteral("Version:"), named(VLbl, "VLbl"));
    currentForm->addRow(QStringLiteral("Block Size:"), sizeRow);
    currentForm->addRow(QStringLiteral("Strict Integrity:"), named(SILbl, "SILbl"));

    auto* fresh = new QGroupBox(QStringLiteral("New Table Settings"), central);
    fresh->setObjectName(QStringLiteral("NewGroup"));
    auto* freshForm = new QFormLayout(fresh);
    VCombo = new QComboBox(fresh);
    BSCombo = new QComboBox(fresh);
    SICombo = new QComboBox(fresh);
    for (QComboBox* combo : {VCombo, BSCombo, SICombo})
        combo->setMinimumWidth(100);
    freshForm->addRow(QStringLiteral("Version:"), named(VCombo, "VCombo"));
    freshForm->addRow(QStringLiteral("Block Size:"), named(BSCombo, "BSCombo"));
    freshForm->addRow(QStringLiteral("Strict Integrity:"), named(SICombo, "SICombo"));

    auto* groups = new QHBoxLayout;
    groups->addWidget(current, 1);
    groups->addWidget(fresh, 1);
    layout->addLayout(groups);
    setCentralWidget(central);

    // A new level changes the other two lists, so only this combo refreshes the view. The other
    // combos only record the index, which they already show.
    connect(VCombo, &QComboBox::activated, this, [this](int index) {
        zet::ui::guarded([&] {
            model_.chooseLevel(index);
            showState();
        });
    });
    connect(BSCombo, &QComboBox::activated, this, [this](int index) { model_.chooseBlockSize(index); });
    connect(SICombo, &QComboBox::activated, this, [this](int index) { model_.chooseIntegrity(index); });
}

void TMainForm::showState()
{
    const MainFormState& s = model_.state();
    ui::SetElidedText(Label3, s.label3);
    VLbl->setText(s.vLbl);
    BSLbl->setText(s.bsLbl);
    SizeLbl->setText(s.sizeLbl);
    SILbl->setText(s.siLbl);
    showChoices(VCombo, s.vCombo);
    showChoices(BSCombo, s.bsCombo);
    showChoices(SICombo, s.siCombo);
    Restructure1->setEnabled(s.restructureEnabled);
    RefreshTableSettings1->setEnabled(s.refreshEnabled);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Shows from the window system, such as restoring from minimized, are skipped, so selections
    // are reset only when the program shows the window.
    if (event->spontaneous())
        return;
    // The font in use is known for sure once the window is polished.
    fitToTexts();
    // The window is centred on its screen only at the first show; later shows keep the user's
    // position.
    if (!centred_) {
        centred_ = true;
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    FormShow();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Closes the table, and the window closes even when that throws.
    zet::ui::guarded([this] { model_.FormCloseQuery(); });
    event->accept();
}

void TMainForm::FormShow()
{
    model_.FormShow();
    showState();
}

void TMainForm::OpenTable1Click()
{
    // The table is closed before the dialog opens, so a cancelled dialog leaves no table open.
    model_.beginOpenTable();
    showState();
    if (TableOpenDlg->exec() != QDialog::Accepted)
        return;
    std::optional<QString> openError;
    try {
        openError = model_.openChosenTable(TableOpenDlg->fileName());
    } catch (...) {
        showState();
        throw;
    }
    showState();
    // The message comes after the view shows the disabled state.
    if (openError)
        msg::show(*openError);
}

void TMainForm::CloseTable1Click()
{
    model_.CloseTable1Click();
    showState();
}

void TMainForm::Exit1Click()
{
    close();
}

void TMainForm::Restructure1Click()
{
    // Labels are not refreshed here; they keep the old settings until Refresh Table Settings is
    // chosen.
    const WaitCursor wait;
    model_.Restructure1Click();
}

void TMainForm::RefreshTableSettings1Click()
{
    model_.RefreshTableSettings1Click();
    showState();
}

void TMainForm::PrivateDirectory1Click()
{
    // The folder is applied only on OK. A folder the engine refuses throws out to the action's
    // guard.
    if (PrivateDirForm->exec() == QDialog::Accepted)
        engine_->setPrivateDir(PrivateDirForm->privateDirText());
}

void TMainForm::VComboChange()
{
    model_.VComboChange();
    showState();
}

void TMainForm::EnableComboBoxes(bool enable)
{
    model_.EnableComboBoxes(enable);
    showState();
}

} // namespace zet::restructure
