// Every window of Lineprobe and restructure, opened as the user opens it, at
// the default font and at a font a quarter larger: no text is cut, no value
// is squeezed, no two controls overlap.
#include "FitCheck.h"
#include "FontCase.h"
#include "RecordingEngine.h"
#include "TempFolder.h"

#include "zet/common/Messages.h"
#include "zet/restructure/DirectoryListBox.h"
#include "zet/restructure/FileListBox.h"
#include "zet/restructure/TMainForm.h"
#include "zet/serialtool/SettingsFile.h"
#include "zet/serialtool/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zet::test::WindowFitWatch;

// Runs `step` on the next modal dialog once it is shown and laid out.
void whenModal(std::function<void(QWidget*)> step)
{
    // Polls rather than waiting for a signal, because the dialog runs its own event loop. The
    // timer has no parent and deletes itself once a modal is found.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        // The visibility check skips a modal that is set active before it is shown and laid out.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            // Stopped before the step, so nested event processing inside the step cannot fire the
            // timer again.
            step(modal);
        }
    });
    timer->start();
}

// Checks the modal dialog that comes up, then leaves it with Escape.
void checkAndLeave(WindowFitWatch& watch)
{
    // Captures the watch by reference, so the watch must outlive the dialog.
    whenModal([&watch](QWidget* modal) {
        QCoreApplication::processEvents();
        watch.checkAll();
        QTest::keyClick(modal, Qt::Key_Escape);
        // Fallback for a dialog that ignores Escape; the cast assumes the modal is a QDialog.
        if (modal->isVisible())
            static_cast<QDialog*>(modal)->reject();
    });
}

class ToolForms : public ::testing::TestWithParam<double> {
protected:
    // As an application-wide filter, the watch sees every window shown during the test.
    void SetUp() override { qApp->installEventFilter(&watch); }
    void TearDown() override { qApp->removeEventFilter(&watch); }

    void expectAllFit(const QStringList& windows)
    {
        watch.checkAll();
        EXPECT_TRUE(watch.problems().isEmpty()) << watch.problems().join('\n').toStdString();
        // Each named window must appear exactly once among those checked, matched as a substring.
        for (const QString& window : windows)
            EXPECT_TRUE(watch.windowsSeen().filter(window).size() == 1)
                << window.toStdString()
                << " was not checked; checked: " << watch.windowsSeen().join(", ").toStdString();
    }

    // Members are built in declaration order, so the font is enlarged before the watch exists, and
    // it is restored last.
    zet::test::ScopedLargerFont font{GetParam()};
    WindowFitWatch watch;
    zet::ScopedMessageRecorder messages;
};

TEST_P(ToolForms, Restructure)
{
    // A table deep down a long path: the current-table line elides it.
    zet::test::TempFolder folder;
    const QString deep =
        folder.path() + "/Vessel data of the Northern Venture/Trials and trends 2026/Engine room";
    // The long folder names are what force the current-table line to elide.
    ASSERT_TRUE(QDir().mkpath(deep));
    // An empty file is enough for the file list to show it.
    QFile table(deep + "/TRIALS.DB");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.close();
    auto engine = std::make_shared<zet::test::RecordingEngine>();
    engine->tables[deep + "/TRIALS.DB"] = {"PARADOX", 4, 2, false};
    zet::restructure::TMainForm form(engine);
    form.show();
    QCoreApplication::processEvents();

    // Armed before the trigger, since the trigger blocks in the private-directory dialog until the
    // step leaves it.
    checkAndLeave(watch);
    form.findChild<QAction*>("PrivateDirectory1")->trigger();

    // The open-table dialog is checked with a file selected. The double click then chooses the
    // file and closes the dialog, so no Escape is needed.
    whenModal([&](QWidget* modal) {
        modal->findChild<zet::restructure::DirectoryListBox*>("DirLb")->setDirectory(deep);
        auto* files = modal->findChild<zet::restructure::FileListBox*>("FileLb");
        const auto found = files->findItems("TRIALS.DB", Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        files->setCurrentItem(found.first());
        QCoreApplication::processEvents();
        watch.checkAll();
        emit files->itemDoubleClicked(found.first());
    });
    form.findChild<QAction*>("OpenTable1")->trigger();
    QCoreApplication::processEvents();

    auto* current = form.findChild<QLabel*>("Label3");
    // Compared case-insensitively because the tooltip is expected to end in lower case, in
    // trials.db.
    EXPECT_TRUE(current->toolTip().endsWith("/Engine room/trials.db", Qt::CaseInsensitive))
        << current->toolTip().toStdString();
    EXPECT_TRUE(current->text().startsWith("Current Table: ")) << current->text().toStdString();
    EXPECT_TRUE(current->text().endsWith("trials.db", Qt::CaseInsensitive)) << current->text().toStdString();
    expectAllFit({"TMainForm", "TTableOpenDlg", "TPrivateDirForm"});
}

TEST_P(ToolForms, Lineprobe)
{
    zet::test::TempFolder folder;
    zet::serialtool::TForm1 form(zet::serialtool::SettingsFile(folder.file("Lineprobe.ini")));
    form.show();
    QCoreApplication::processEvents();
    // Armed before the click, which opens the capture-file setup dialog modally.
    checkAndLeave(watch);
    auto* setup = form.findChild<QPushButton*>("Button_CaptureFileSetup");
    QTest::mouseClick(setup, Qt::LeftButton, {}, setup->rect().center());
    expectAllFit({"TForm1", "TFRM_CaptureToFileSetup"});
}

// Gives readable test names in place of the default parameter indices.
INSTANTIATE_TEST_SUITE_P(Fonts, ToolForms, ::testing::Values(1.0, 1.25), [](const auto& info) {
    return info.param == 1.0 ? "DefaultFont" : "QuarterLargerFont";
});

} // namespace
