/*
 * Runs the real TMainForm, built without a given engine, on Paradox files that writeSampleTable
 * puts into temporary folders. Dialogs are handled with whenModal steps. The results are checked
 * in the labels, in the messages ScopedMessageRecorder collects, and in the table file read back
 * afterwards. The tests cover a block-size restructure, an open through an alias read from a
 * configuration file, and the messages for a file that is no table and for a damaged one.
 */
#include "ModalSteps.h"
#include "RealTables.h"
#include "TempFolder.h"

#include "zet/common/Messages.h"
#include "zet/db/DbConfig.h"
#include "zet/paradox/Maintenance.h"
#include "zet/restructure/DirectoryListBox.h"
#include "zet/restructure/FileListBox.h"
#include "zet/restructure/TMainForm.h"
#include "zet/restructure/TTableOpenDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The program's own window on a real table: open through the dialog, a new
// block size, restructure, refresh.
TEST(RealMainForm, RestructuresTheBlockSizeOfATableOpenedThroughTheDialog)
{
    zet::test::TempFolder folder;
    const QString path = folder.file("TREND.DB");
    // Writes a level-7 table with 2048-byte blocks and strict integrity.
    zet::test::writeSampleTable(path, 7, 2048, true);
    zet::ScopedMessageRecorder messages;
    zet::restructure::TMainForm form;
    form.show();

    // Registered before OpenTable1 is triggered, which blocks while the dialog is open. The step
    // points the directory list at the folder and double-clicks TREND.DB.
    zet::test::whenModal([&](QWidget* modal) {
        modal->findChild<zet::restructure::DirectoryListBox*>("DirLb")->setDirectory(folder.path());
        auto* files = modal->findChild<zet::restructure::FileListBox*>("FileLb");
        const auto found = files->findItems("TREND.DB", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        files->setCurrentItem(found.first());
        emit files->itemDoubleClicked(found.first());
    });
    form.findChild<QAction*>("OpenTable1")->trigger();
    EXPECT_EQ(form.findChild<QLabel*>("BSLbl")->text(), "2048");

    auto* sizes = form.findChild<QComboBox*>("BSCombo");
    const int index = sizes->findText("16384");
    ASSERT_GE(index, 0);
    sizes->setCurrentIndex(index);
    // Emitting activated stands for the user's choice, since setCurrentIndex does not emit it.
    emit sizes->activated(index);
    form.findChild<QAction*>("Restructure1")->trigger();
    form.findChild<QAction*>("RefreshTableSettings1")->trigger();

    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(form.findChild<QLabel*>("BSLbl")->text(), "16384");
    // 16384-byte blocks read 1GB Max after the refresh.
    EXPECT_EQ(form.findChild<QLabel*>("SizeLbl")->text(), "1GB Max");
    EXPECT_EQ(form.findChild<QLabel*>("SILbl")->text(), "True");
    // The table is closed through the menu before readProperties reads the file back.
    form.findChild<QAction*>("CloseTable1")->trigger();
    EXPECT_EQ(zet::paradox::readProperties(path).blockSize, 16384);
}

// The aliases come from the database configuration file; only a STANDARD
// alias leads the file list to its folder.
TEST(RealMainForm, OpensATableThroughAnAlias)
{
    zet::test::TempFolder data;
    zet::test::writeSampleTable(data.file("UNITS.DB"), 5, 4096, false);
    zet::test::TempFolder config;
    // One STANDARD alias pointing at the data folder and one of another type.
    const QString file = config.write("dbconfig.ini", "[ZET]\nTYPE=STANDARD\nPATH=" + data.path().toUtf8() +
                                                          "\n\n[Remote]\nTYPE=ORACLE\nPATH=/nowhere\n");
    // The environment variable points DbConfig at this file, and reloadGlobal makes it take effect
    // before the form is built.
    qputenv("ZET_DBCONFIG", QFile::encodeName(file));
    zet::db::DbConfig::reloadGlobal();
    zet::ScopedMessageRecorder messages;
    zet::restructure::TMainForm form;
    form.show();

    QStringList aliases;
    zet::test::whenModal([&](QWidget* modal) {
        auto* alias = modal->findChild<QComboBox*>("AliasCb");
        for (int i = 0; i < alias->count(); ++i)
            aliases << alias->itemText(i);
        for (const char* name : {"Remote", "ZET"}) {
            // MatchFixedString compares without letter case. Remote is chosen first, then ZET,
            // which should leave exactly one file in the list.
            alias->setCurrentIndex(alias->findText(name, Qt::MatchFixedString));
            emit alias->activated(alias->currentIndex());
        }
        auto* files = modal->findChild<zet::restructure::FileListBox*>("FileLb");
        // Any other file count rejects the dialog, so the checks below fail instead of the test
        // hanging.
        if (files->count() != 1) {
            static_cast<QDialog*>(modal)->reject();
            return;
        }
        files->setCurrentRow(0);
        emit files->itemDoubleClicked(files->item(0));
    });
    form.findChild<QAction*>("OpenTable1")->trigger();

    // The variable is removed and the configuration reloaded, so later tests see the configuration
    // again without this file.
    qunsetenv("ZET_DBCONFIG");
    zet::db::DbConfig::reloadGlobal();
    EXPECT_EQ(aliases.size(), 2);
    EXPECT_EQ(messages->texts(), QStringList({"Alias must be of STANDARD type"}));
    EXPECT_EQ(form.findChild<QLabel*>("Label3")->text(), "Current Table: " + data.file("UNITS.DB").toLower());
    EXPECT_EQ(form.findChild<QLabel*>("VLbl")->text(), "5");
    EXPECT_EQ(form.findChild<QLabel*>("SizeLbl")->text(), "256MB Max");
}

// A file that merely carries the extension .db is said to be no Paradox
// table; a table whose header is broken is still called damaged. The table
// is opened as the user does: Alt+F, O, a double click on the file.
TEST(RealMainForm, SaysWhetherAFileIsNoTableOrADamagedOne)
{
    zet::test::TempFolder folder;
    // A text file with the .db extension, repeated so that it is not tiny.
    folder.write(
        "NOTES.DB",
        QByteArray("Notes of the trial on 12 May: boiler 2 was off line, feed pump B ran.\r\n").repeated(5));
    zet::test::writeSampleTable(folder.file("BROKEN.DB"), 7, 2048, false);
    {
        QFile broken(folder.file("BROKEN.DB"));
        ASSERT_TRUE(broken.open(QIODevice::ReadWrite));
        broken.seek(0x21);
        broken.write(QByteArray(2, '\0')); // no fields
    }
    const QString startFolder = QDir::currentPath();
    // The form is created while the test folder is the current directory, and the step never sets
    // a directory, so the file list is expected to start there. The old directory is restored
    // right after.
    QDir::setCurrent(folder.path());
    zet::ScopedMessageRecorder messages;
    zet::restructure::TMainForm form;
    form.show();
    QDir::setCurrent(startFolder);
    // Real keys reach only the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    const struct {
        const char* file;
        QString message;
    } cases[] = {
        {"NOTES.DB", "The file \"" + folder.file("NOTES.DB") + "\" is not a Paradox table."},
        {"BROKEN.DB", "The table file \"" + folder.file("BROKEN.DB") +
                          "\" is damaged: the field count 0 is "
                          "not possible."},
    };
    for (const auto& c : cases) {
        messages->clear();
        zet::test::whenModal([&](QWidget* modal) {
            auto* files = modal->findChild<zet::restructure::FileListBox*>("FileLb");
            const auto found = files->findItems(c.file, Qt::MatchExactly);
            if (found.isEmpty()) {
                static_cast<QDialog*>(modal)->reject();
                return;
            }
            // Double-clicks the item's centre, mapped from the list's viewport into the dialog, as
            // a real mouse event.
            const QRect item = files->visualItemRect(found.first());
            QTest::mouseDClick(modal->windowHandle(), Qt::LeftButton, {},
                               files->viewport()->mapTo(modal, item.center()));
        });
        // Alt+F opens the File menu and O picks "&Open Table...".
        QTest::keyClick(form.windowHandle(), Qt::Key_F, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu->windowHandle(), Qt::Key_O);
        EXPECT_EQ(messages->texts(), QStringList{c.message}) << c.file;
        // After either failure, restructuring must stay disabled.
        EXPECT_FALSE(form.findChild<QAction*>("Restructure1")->isEnabled()) << c.file;
    }
}

} // namespace
