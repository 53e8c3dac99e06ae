#include "zet/serialtool/TFRM_CaptureToFileSetup.h"
#include "zet/serialtool/TForm1.h"

#include "TempFolder.h"

#include "zet/common/Messages.h"
#include "zet/serialtool/LineCapture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace zet::serialtool;

namespace {

// Runs `act` on the dialog once it is shown modally.
void whenModal(const std::function<void(TFRM_CaptureToFileSetup*)>& act)
{
    QTimer::singleShot(0, [act] {
        if (auto* d = qobject_cast<TFRM_CaptureToFileSetup*>(QApplication::activeModalWidget()))
            act(d);
    });
}

// Runs `step` on the next modal window other than `current` once it is
// shown. The returned timer is gone once the step has run.
QPointer<QTimer> whenNextModal(QWidget* current, std::function<void(QWidget*)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, current, step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != current && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        }
    });
    timer->start();
    return timer;
}

// A click where the user clicks: on the top-level window, at `local` of `w`
// (its centre by default).
void clickAt(QWidget* w, QPoint local = {-1, -1})
{
    if (local.x() < 0)
        local = w->rect().center();
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, local));
}

void clickBox(QCheckBox* box)
{
    clickAt(box, {8, box->height() / 2});
}

QPushButton* okButton(QWidget* dialog)
{
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

TEST(CaptureSetup, ShowsSettingsAndEnablesByState)
{
    zet::test::TempFolder dir;
    const QString existing = dir.write("old.txt", "x");
    TFRM_CaptureToFileSetup dialog;
    auto* group = dialog.findChild<QGroupBox*>("RadioGroup_FileOpen");
    auto* stampEdit = dialog.findChild<QLineEdit*>("Edit_TimeStampString");
    auto* fileEdit = dialog.findChild<QLineEdit*>("Edit_FileName");

    const CaptureSettings s{existing, 1, "$GP", true, false, ">"};
    dialog.setSettings(s);
    EXPECT_EQ(dialog.settings(), s);
    EXPECT_TRUE(group->isEnabled());
    EXPECT_FALSE(stampEdit->isEnabled());

    fileEdit->setText(dir.file("new.txt"));
    EXPECT_FALSE(group->isEnabled());
    dialog.findChild<QCheckBox*>("Check_TimeStampOnString")->setChecked(true);
    EXPECT_TRUE(stampEdit->isEnabled());

    // A stored mode that names no item is kept as it was.
    dialog.setSettings(CaptureSettings{{}, 4, {}, false, false, {}});
    EXPECT_EQ(dialog.settings().openMode, 4);
    EXPECT_FALSE(group->isEnabled());
}

TEST(CaptureSetup, OkTakesAllValuesOverAndCancelNone)
{
    zet::test::TempFolder dir;
    TForm1 form(SettingsFile(dir.file("Lineprobe.ini")));
    auto* setup = form.findChild<QPushButton*>("Button_CaptureFileSetup");

    whenModal([&](TFRM_CaptureToFileSetup* d) {
        d->findChild<QLineEdit*>("Edit_FileName")->setText(dir.file("cap.txt"));
        d->findChild<QLineEdit*>("Edit_StartCriterium")->setText("$GP");
        d->findChild<QCheckBox*>("Check_TimeStampOnCRLF")->setChecked(true);
        d->accept();
    });
    setup->click();
    EXPECT_EQ(form.captureSettings(), (CaptureSettings{dir.file("cap.txt"), 0, "$GP", true, false, {}}));

    whenModal([&](TFRM_CaptureToFileSetup* d) {
        d->findChild<QLineEdit*>("Edit_FileName")->setText("other");
        d->reject();
    });
    setup->click();
    EXPECT_EQ(form.captureSettings().fileName, dir.file("cap.txt"));
}

// "Time stamp on:" without a stamp string would make every capture fail:
// OK says so and keeps the dialog open with the string's edit focused.
TEST(CaptureSetup, OkRefusesStampOnStringWithoutAString)
{
    zet::test::TempFolder dir;
    zet::ScopedMessageRecorder rec;
    TForm1 form(SettingsFile(dir.file("Lineprobe.ini")));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    bool keptOpen = false;
    whenNextModal(nullptr, [&](QWidget* d) {
        clickBox(d->findChild<QCheckBox*>("Check_TimeStampOnString"));
        clickAt(okButton(d));
        keptOpen = d->isVisible();
        for (const char c : {'<', 'T', '>'})
            QTest::keyClick(d->windowHandle(), c);
        clickAt(okButton(d));
    });
    clickAt(form.findChild<QPushButton*>("Button_CaptureFileSetup"));
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(rec->texts(), QStringList{LineCapture::noStampStringMessage()});
    EXPECT_TRUE(form.captureSettings().stampOnString);
    EXPECT_EQ(form.captureSettings().stampString, "<T>");
}

// Browse to an existing file asks whether to replace it only when the file
// would be overwritten, not when captured lines are appended to it.
TEST(CaptureSetup, BrowseAsksBeforeReplacingOnlyInOverwriteMode)
{
    zet::test::TempFolder dir;
    const QString existing = dir.write("old.txt", "kept\r\n");
    for (const int mode : {0, 1}) {
        TFRM_CaptureToFileSetup dialog;
        dialog.setSettings(CaptureSettings{existing, mode, {}, false, false, {}});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        bool asked = false;
        whenNextModal(&dialog, [&](QWidget* fileDialog) {
            QPointer<QTimer> question = whenNextModal(fileDialog, [&](QWidget* box) {
                auto* messageBox = qobject_cast<QMessageBox*>(box);
                asked = messageBox != nullptr;
                if (messageBox)
                    clickAt(messageBox->button(QMessageBox::Yes));
            });
            QTest::keyClick(fileDialog->windowHandle(), Qt::Key_Return);
            delete question.data();
        });
        clickAt(dialog.findChild<QPushButton*>("Button1"));
        EXPECT_EQ(asked, mode == 0) << "mode " << mode;
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit_FileName")->text(), existing);
        EXPECT_EQ(dialog.settings().openMode, mode);
    }
}

} // namespace
