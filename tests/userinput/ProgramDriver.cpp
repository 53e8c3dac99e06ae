/*
 * Sets up a demo installation in temporary folders, points the process environment at it, and runs
 * the program with a test body called from its main loop. The DemoProgram constructor writes the
 * demo vessel under a short-lived application object and installs the wiring once per process. run
 * starts the program and installs either a message recorder or a ShowingRecorder over the real
 * boxes. It copies their texts into messages_ before the loop ends, then frees the data module.
 * clickMainMenu drives the main window's menu bar by pointer clicks, matching captions without
 * ampersands.
 */
#include "ProgramDriver.h"

#include "TableRows.h"
#include "zet/common/Folders.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/db/Table.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/ProgramEntry.h"
#include "zet/program/ZetWiring.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace zet::test {

using mainwindow::Frm_Main;

namespace {

QString plain(QString caption)
{
    // Removes mnemonic ampersands and outer blanks, so "&Results " and "Results" compare equal.
    return caption.remove(QLatin1Char('&')).trimmed();
}

// The program's own boxes, each text written down on its way.
class ShowingRecorder : public MessageSink {
public:
    explicit ShowingRecorder(std::shared_ptr<MessageSink> boxes) : boxes_(std::move(boxes)) {}
    // Only shown boxes have their text recorded; folder, file, colour and text requests pass
    // straight through.
    MessageButton show(const MessageRequest& request) override
    {
        texts << request.text;
        return boxes_->show(request);
    }
    QString chooseFolder(const FolderRequest& request) override { return boxes_->chooseFolder(request); }
    QString inputBox(const InputBoxRequest& request) override { return boxes_->inputBox(request); }
    std::optional<TColor> chooseColor(TColor initial) override { return boxes_->chooseColor(initial); }
    std::optional<QString> inputText(const TextInputRequest& request) override
    {
        return boxes_->inputText(request);
    }
    QString chooseFile(const FileRequest& request) override { return boxes_->chooseFile(request); }

    QStringList texts;

private:
    std::shared_ptr<MessageSink> boxes_;
};

// Installs a ShowingRecorder over the program's boxes while it lives.
class ScopedShowingRecorder {
public:
    // recorder_ is declared before previous_, so it is built first; messageSink() is read before
    // setMessageSink replaces it, and the value returned is what the destructor puts back.
    ScopedShowingRecorder()
        : recorder_(std::make_shared<ShowingRecorder>(messageSink())), previous_(setMessageSink(recorder_))
    {
    }
    ~ScopedShowingRecorder() { setMessageSink(previous_); }
    // A copy would restore the earlier sink a second time from its own destructor.
    ScopedShowingRecorder(const ScopedShowingRecorder&) = delete;
    ScopedShowingRecorder& operator=(const ScopedShowingRecorder&) = delete;
    const QStringList& texts() const { return recorder_->texts; }

private:
    std::shared_ptr<ShowingRecorder> recorder_;
    std::shared_ptr<MessageSink> previous_;
};

} // namespace

DemoProgram::DemoProgram()
{
    setDecimalSeparator(QLatin1Char('.'));
    layout.root = QDir(root_.path()).absolutePath();
    {
        // Writing the diagram needs fonts, so an application object for the
        // while; the program entry makes its own.
        static int argc = 1;
        // QApplication keeps references to argc and argv while it lives, hence their static
        // storage.
        static char name[] = "setup";
        static char* argv[] = {name, nullptr};
        QApplication setup(argc, argv);
        demovessel::WriteDemoVessel(layout.root, QStringLiteral(ZET_DEMO_SHIPLIB));
    }
    qputenv("ZET_REGISTRY", layout.registryFile().toUtf8());
    qputenv("ZET_DBCONFIG", layout.aliasFile().toUtf8());
    qputenv("TEMP", root_.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    // Reloaded only after the environment is set, so the global configuration reads the demo's
    // alias file.
    db::DbConfig::reloadGlobal();
    // The wiring lives for the process, as in the program.
    static const bool wired = [] {
        // A function-local static runs this once per process, so later DemoProgram objects do not
        // install the wiring again.
        program::InstallZetWiring();
        return true;
    }();
    (void)wired;
}

DemoProgram::~DemoProgram()
{
    // Runs before the TempFolder members are destroyed, so the tables are closed before their
    // folders go.
    data::FreeDataModule();
}

void DemoProgram::setOption(const QString& field, const QVariant& value)
{
    db::Table options;
    // Only the first row of the options table is edited, and post writes it back to disk.
    options.setTableName(FindFileIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Options.DB")));
    options.open();
    options.first();
    options.edit();
    options.fieldByName(field).setAsVariant(value);
    options.post();
}

std::vector<std::map<QString, QVariant>> DemoProgram::rows(const QString& tableFile) const
{
    return AllRows(FindFileIgnoringCase(layout.dataDir(), tableFile));
}

int DemoProgram::run(const std::function<void()>& body)
{
    static int argc = 1;
    static char name[] = "ZET";
    static char* argv[] = {name, nullptr};
    // Cleared so messages() holds the texts of this run alone.
    messages_.clear();
    std::unique_ptr<ScopedMessageRecorder> recorder;
    std::unique_ptr<ScopedShowingRecorder> showing;
    bool ran = false;
    const int code = program::RunZet(argc, argv, [&] {
        if (realBoxes)
            showing = std::make_unique<ScopedShowingRecorder>();
        else
            recorder = std::make_unique<ScopedMessageRecorder>();
        // The body runs from the main loop itself, not from a modal loop
        // nor from the entry's event passes.
        atMainLoop([&] {
            ran = true;
            if (Frm_Main) {
                EXPECT_TRUE(activate(Frm_Main));
            }
            try {
                body();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "exception " << e.what();
            }
            // Collected inside the loop while the recorders are still installed and alive.
            if (recorder)
                for (const MessageRequest& m : (*recorder)->messages)
                    messages_ << m.text;
            if (showing)
                messages_ << showing->texts();
            // A failed body ends the loop without closing the windows, so no
            // question of theirs (a running trial) can hold the test.
            if (Frm_Main && Frm_Main->isVisible()) {
                ADD_FAILURE() << "the main window is still open";
                QCoreApplication::exit(0);
            }
            // If the body's own way out does not end the program within 5000 ms, the test fails
            // and the loop is ended anyway.
            QTimer::singleShot(5000, qApp, [] {
                ADD_FAILURE() << "the program did not end";
                QCoreApplication::exit(0);
            });
        });
    });
    cancelPendingDialogs();
    // False when the main loop was never reached, for example when the program ended during
    // startup.
    EXPECT_TRUE(ran);
    // The recorders restore the earlier sinks before the data module is freed.
    recorder.reset();
    showing.reset();
    data::FreeDataModule();
    return code;
}

bool clickMainMenu(const char* menuName, const char* caption)
{
    QMenu* menu = Frm_Main ? Frm_Main->menu(QString::fromLatin1(menuName)) : nullptr;
    EXPECT_NE(menu, nullptr) << menuName;
    if (!menu)
        return false;
    QMenuBar* bar = Frm_Main->menuBar();
    const QRect title = bar->actionGeometry(menu->menuAction());
    EXPECT_TRUE(title.isValid()) << menuName;
    clickAt(bar, title.center());
    // The popup must actually be showing before its items can be clicked.
    if (!waitUntil([menu] { return menu->isVisible(); }, 5000)) {
        ADD_FAILURE() << "the menu did not open: " << menuName;
        return false;
    }
    QAction* item = nullptr;
    // There is no break, so when several captions match, the last one is clicked.
    for (QAction* a : menu->actions())
        if (plain(a->text()) == plain(QString::fromLatin1(caption)))
            item = a;
    if (!item || !item->isVisible() || !item->isEnabled()) {
        EXPECT_NE(item, nullptr) << caption;
        if (item) {
            EXPECT_TRUE(item->isVisible()) << caption;
            EXPECT_TRUE(item->isEnabled()) << caption;
        }
        // Escape dismisses the open popup, and close() makes sure it is gone even if the key did
        // not reach it.
        pressKey(Qt::Key_Escape);
        menu->close();
        return false;
    }
    // The click is sent to the popup's own window at the item's centre, as a user's click would
    // be.
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(item).center());
    return true;
}

} // namespace zet::test
