/*
 * Drives the TMainForm widget over a shared RecordingEngine, with a temporary folder holding two
 * .db files and one text file, while ScopedMessageRecorder collects the messages shown. Widgets
 * are found by object name. Actions are triggered and combo choices are emitted as activated
 * signals. Dialogs opened by an action are handled by a step registered beforehand with whenModal,
 * since triggering the action blocks until the dialog closes. The tests cover opening through the
 * dialog, restructure and refresh, failure messages, aliases, the private-directory dialog, label
 * widths and menu texts.
 */
#include "ModalSteps.h"
#include "RecordingEngine.h"
#include "TempFolder.h"

#include "zet/common/Messages.h"
#include "zet/restructure/DirectoryListBox.h"
#include "zet/restructure/FileListBox.h"
#include "zet/restructure/TMainForm.h"
#include "zet/restructure/TPrivateDirForm.h"
#include "zet/restructure/TTableOpenDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using zet::restructure::TMainForm;
using zet::test::RecordingEngine;
using zet::test::whenModal;

namespace {

class MainFormTest : public ::testing::Test {
protected:
    zet::test::TempFolder folder;
    // A shared pointer, so the form and the test both reach the same engine and its records.
    std::shared_ptr<RecordingEngine> engine = std::make_shared<RecordingEngine>();
    zet::ScopedMessageRecorder messages;
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        folder.write("TRIALS.DB", "x");
        folder.write("units.db", "x");
        folder.write("notes.txt", "x");
        // Only TRIALS.DB is known to the engine. units.db exists on disk, but opening it fails.
        engine->tables[folder.file("TRIALS.DB")] = {"PARADOX", 4, 2, false};
        form = std::make_unique<TMainForm>(engine);
        form->show();
    }

    // Looks a widget up by object name and reports the name when it is missing.
    template <typename T> T* child(const char* name) const
    {
        T* widget = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* label) const { return child<QLabel>(label)->text(); }
    void trigger(const char* action) const { child<QAction>(action)->trigger(); }
    // setCurrentIndex does not emit QComboBox::activated, so the user's choice is simulated by
    // emitting activated after selecting the item.
    void choose(const char* comboName, const QString& item) const
    {
        auto* combo = child<QComboBox>(comboName);
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Opens `fileName` of `dir` through the open dialog; returns the files it listed.
    QStringList openThroughDialog(const QString& dir, const QString& fileName)
    {
        QStringList listed;
        // The step must be registered before the trigger, because the trigger returns only after
        // the dialog closes. The files are listed before any choice is made, and a missing file
        // rejects the dialog so the trigger returns.
        whenModal([&](QWidget* modal) {
            auto* dlg = qobject_cast<zet::restructure::TTableOpenDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            dlg->findChild<zet::restructure::DirectoryListBox*>("DirLb")->setDirectory(dir);
            auto* files = dlg->findChild<zet::restructure::FileListBox*>("FileLb");
            for (int i = 0; i < files->count(); ++i)
                listed << files->item(i)->text();
            const auto found = files->findItems(fileName, Qt::MatchExactly);
            if (found.isEmpty()) {
                dlg->reject();
                return;
            }
            files->setCurrentItem(found.first());
            // A double click on the item is what opens the chosen table.
            emit files->itemDoubleClicked(found.first());
        });
        trigger("OpenTable1");
        return listed;
    }
};

TEST_F(MainFormTest, OpensThroughTheDialogAndRestructures)
{
    // Before any open, the form shows "(None)" and keeps restructuring and the level combo
    // disabled.
    EXPECT_EQ(text("Label3"), "Current Table: (None)");
    EXPECT_FALSE(child<QAction>("Restructure1")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("VCombo")->isEnabled());

    const QStringList listed = openThroughDialog(folder.path(), "TRIALS.DB");
    // notes.txt is not listed: the dialog shows only the two .db files.
    EXPECT_EQ(listed, QStringList({"TRIALS.DB", "units.db"}));
    EXPECT_EQ(text("Label3"), "Current Table: " + folder.file("TRIALS.DB").toLower());
    EXPECT_EQ(text("VLbl"), "4");
    EXPECT_EQ(text("BSLbl"), "2048");
    EXPECT_EQ(text("SizeLbl"), "128MB Max");
    EXPECT_EQ(text("SILbl"), "False");
    EXPECT_EQ(child<QComboBox>("BSCombo")->currentText(), "2048");
    EXPECT_TRUE(child<QAction>("Restructure1")->isEnabled());

    choose("VCombo", "7");
    EXPECT_EQ(child<QComboBox>("BSCombo")->count(), 5);
    choose("BSCombo", "4096");
    trigger("Restructure1");
    // Level and block size are recorded in that order, but VLbl still shows the old level until
    // the refresh.
    EXPECT_EQ(engine->restructures, QStringList({"LEVEL=7", "BLOCK SIZE=4096"}));
    EXPECT_EQ(text("VLbl"), "4");

    trigger("RefreshTableSettings1");
    EXPECT_EQ(text("VLbl"), "7");
    EXPECT_EQ(text("BSLbl"), "4096");
    // 4096-byte blocks read 256MB Max after the refresh.
    EXPECT_EQ(text("SizeLbl"), "256MB Max");
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

TEST_F(MainFormTest, FailedRestructureShowsErrorAndRestoresCursor)
{
    openThroughDialog(folder.path(), "TRIALS.DB");
    engine->failingOption = "BLOCK SIZE";
    choose("BSCombo", "1024");
    trigger("Restructure1");
    EXPECT_EQ(messages->texts(), QStringList({"Restructure failed"}));
    // The busy cursor is removed even when the restructure fails, and the failure reaches the user
    // as a message.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(engine->isTableOpen());
}

TEST_F(MainFormTest, FailedOpenShowsPlainMessageAndDisablesMenu)
{
    // units.db is not among the engine's tables, so the open fails.
    openThroughDialog(folder.path(), "units.db");
    ASSERT_EQ(messages->messages.size(), 1u);
    // The failed open is shown as a plain message.
    EXPECT_EQ(messages->messages[0].kind, zet::MessageKind::Plain);
    EXPECT_EQ(messages->messages[0].text, "Cannot open table " + folder.file("units.db"));
    EXPECT_FALSE(child<QAction>("Restructure1")->isEnabled());
    EXPECT_FALSE(child<QAction>("RefreshTableSettings1")->isEnabled());
}

TEST_F(MainFormTest, CloseTableEmptiesTheSettings)
{
    openThroughDialog(folder.path(), "TRIALS.DB");
    trigger("CloseTable1");
    // All four labels are empty after closing, checked in one comparison.
    EXPECT_EQ(text("VLbl") + text("BSLbl") + text("SizeLbl") + text("SILbl"), "");
    EXPECT_FALSE(child<QComboBox>("SICombo")->isEnabled());
    EXPECT_EQ(child<QComboBox>("SICombo")->currentIndex(), -1);
    EXPECT_FALSE(engine->isTableOpen());
}

TEST_F(MainFormTest, AliasListFollowsOnlyStandardAliases)
{
    zet::test::TempFolder aliasFolder;
    aliasFolder.write("Trend.db", "x");
    // ZET is a STANDARD alias pointing at its own folder, and REMOTE is of another type.
    engine->aliases["ZET"] = {"STANDARD", aliasFolder.path()};
    engine->aliases["REMOTE"] = {"ORACLE", "/nowhere"};
    QStringList afterRemote, afterZet;
    whenModal([&](QWidget* modal) {
        auto* alias = modal->findChild<QComboBox*>("AliasCb");
        auto* files = modal->findChild<zet::restructure::FileListBox*>("FileLb");
        // The file list starts in the test folder, so a refused alias can be seen leaving it
        // there.
        files->setDirectory(folder.path());
        EXPECT_EQ(alias->count(), 2);
        // REMOTE is chosen first and must leave the file list unchanged. ZET is chosen second and
        // must move the list to Trend.db's folder.
        for (const char* name : {"REMOTE", "ZET"}) {
            alias->setCurrentIndex(alias->findText(name));
            emit alias->activated(alias->currentIndex());
            QStringList& seen = QLatin1String(name) == QLatin1String("ZET") ? afterZet : afterRemote;
            for (int i = 0; i < files->count(); ++i)
                seen << files->item(i)->text();
        }
        // Rejecting the dialog means no table is opened, so Label3 keeps "(None)".
        static_cast<QDialog*>(modal)->reject();
    });
    trigger("OpenTable1");
    EXPECT_EQ(messages->texts(), QStringList({"Alias must be of STANDARD type"}));
    EXPECT_EQ(afterRemote, QStringList({"TRIALS.DB", "units.db"}));
    EXPECT_EQ(afterZet, QStringList({"Trend.db"}));
    EXPECT_EQ(text("Label3"), "Current Table: (None)");
}

TEST_F(MainFormTest, PrivateDirectoryKeepsLetterCase)
{
    // The folder is chosen with "...": a file named in a folder whose name
    // has capitals.
    ASSERT_TRUE(QDir(folder.path()).mkpath("Private/ZET"));
    // The folder name has capitals, so the expected path checks that the letter case is kept.
    const QString chosenFolder = folder.file("Private/ZET");
    engine->privateFolder = "/tmp/Old";
    QString shown, afterBrowse;
    whenModal([&](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>("PrivDirEd");
        shown = edit->text();
        // A nested step for the file dialog that SpeedButton1 opens modally. It is registered
        // before the click, because the click blocks.
        whenModal([&, modal, edit](QWidget* fileDialog) {
            auto* dialog = qobject_cast<QFileDialog*>(fileDialog);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(chosenFolder);
            dialog->selectFile(chosenFolder + "/Session.Lck");
            static_cast<QDialog*>(dialog)->accept();
            // Queued with zero delay on the private-directory dialog, so it runs after the file
            // dialog has closed and the edit has been updated, and only then presses Ok.
            QTimer::singleShot(0, modal, [&, modal, edit] {
                afterBrowse = edit->text();
                modal->findChild<QPushButton*>("OkBtn")->click();
            });
        });
        modal->findChild<QToolButton*>("SpeedButton1")->click();
    });
    trigger("PrivateDirectory1");
    EXPECT_EQ(shown, "/tmp/Old");
    // The edit holds the folder of the selected file with a trailing slash, and that value is what
    // reaches the engine.
    EXPECT_EQ(afterBrowse, chosenFolder + "/");
    EXPECT_EQ(engine->privateFolder, chosenFolder + "/");
}

// A private directory that does not exist is refused on "&Ok" with a
// message; the dialog stays open for another choice. Keys and clicks arrive
// at the windows as the user gives them.
TEST_F(MainFormTest, PrivateDirectoryMustExist)
{
    // Real key and mouse events go to the active window, so the form must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    engine->privateFolder = folder.path();
    const QString missing = folder.file("gone");
    bool keptOpen = false;
    QStringList shown;
    whenModal([&](QWidget* modal) {
        QWindow* window = modal->windowHandle();
        auto* edit = modal->findChild<QLineEdit*>("PrivDirEd");
        auto* ok = modal->findChild<QPushButton*>("OkBtn");
        // Clicks at the widget's centre, given in the dialog's coordinates, through the dialog's
        // window.
        const auto clickAt = [&](QWidget* w) {
            QTest::mouseClick(window, Qt::LeftButton, {}, w->mapTo(modal, w->rect().center()));
        };
        const auto retype = [&](const QString& text) {
            clickAt(edit);
            // Ctrl+A selects the current text so the typed characters replace it.
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            for (const QChar c : text)
                QTest::keyClick(window, c.toLatin1());
        };
        // The first Ok with a missing folder must leave the dialog visible and record the message.
        // The second Ok with an existing folder closes it.
        retype(missing);
        clickAt(ok);
        keptOpen = modal->isVisible();
        shown = messages->texts();
        retype(folder.path());
        clickAt(ok);
    });
    // Alt+O opens the "&Options" menu and P picks "&Private Directory...", as the user would.
    QTest::keyClick(form->windowHandle(), Qt::Key_O, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu->windowHandle(), Qt::Key_P);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(shown, QStringList{"The folder \"" + missing +
                                 "\" does not exist. Choose an existing folder as the private directory."});
    EXPECT_EQ(engine->privateFolder, folder.path());
}

TEST_F(MainFormTest, EveryTextFitsTheWindowInTheFontInUse)
{
    openThroughDialog(folder.path(), "TRIALS.DB");
    ASSERT_EQ(text("SizeLbl"), "128MB Max");
    // A point size of 0 means the form keeps its current font. The loop then repeats at 22 points.
    for (const int pointSize : {0, 22}) {
        if (pointSize > 0) {
            QFont font = form->font();
            font.setPointSize(pointSize);
            form->setFont(font);
        }
        // Lets the layout react to the font change before the widths are measured.
        QCoreApplication::processEvents();
        for (QLabel* label : form->findChildren<QLabel*>()) {
            // the path of the table may be of any length
            if (label->window() != form.get() || label->objectName() == "Label3" || label->text().isEmpty())
                continue;
            EXPECT_GE(label->width(), label->sizeHint().width())
                << label->text().toStdString() << " at " << pointSize << " points";
        }
    }
}

TEST_F(MainFormTest, MenusAndCaptions)
{
    QStringList items;
    // Menus are flattened into one list, with each separator written as "-".
    for (QAction* menu : form->menuBar()->actions()) {
        items << menu->text();
        for (QAction* action : menu->menu()->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(items, QStringList({"&File", "&Open Table...", "&Close Table", "-", "E&xit", "&Options",
                                  "&Restructure", "R&efresh Table Settings", "-", "&Private Directory..."}));
    EXPECT_EQ(form->windowTitle(), "Table Restructure Utility");
    EXPECT_EQ(form->tableOpenDlg()->windowTitle(), "Open Paradox Table");
    EXPECT_EQ(form->privateDirForm()->windowTitle(), "Private Directory Setting");
}

} // namespace
