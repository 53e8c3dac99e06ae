#include "zet/serialtool/TFRM_CaptureToFileSetup.h"
#include "zet/serialtool/TForm1.h"

#include "TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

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

} // namespace
