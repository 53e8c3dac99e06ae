/*
 * Tests the administration mode of the main window. Shift+Alt+F9 opens the password dialog, and a
 * scheduled WhenShown callback types into it and answers. The tests check that the administration
 * menu and the ViewArrays action appear or hide, that the status bar shows the mode and afterwards
 * the latest trial texts, and that the About box names each program mode. Each test builds its
 * window through the fixture, so the password file and the global state are fresh.
 */
#include "ActionsFixture.h"

#include "zet/data/Globals.h"
#include "zet/mainwindow/AdministrationMode.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_AboutBox.h"
#include "zet/mainwindow/TFrm_PasswordDlg.h"
#include "zet/ui/Action.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zet;
using mainwindow::TFrm_Main;

namespace {

enum class Answer { Ok, Cancel };

class AdministrationModeTest : public test::ActionsFixture {
protected:
    // Shift+Alt+F9 on the window, answered in the password dialog.
    void enterPassword(TFrm_Main& window, const QString& typed, Answer answer = Answer::Ok)
    {
        // The answer is scheduled before the key press because the dialog runs modally inside
        // FormKeyDown.
        test::WhenShown([] { return mainwindow::Frm_PasswordDlg.data(); },
                        [typed, answer](QWidget* widget) {
                            // The cast relies on the reference returning the password dialog.
                            auto* dialog = static_cast<mainwindow::TFrm_PasswordDlg*>(widget);
                            dialog->Password->setText(typed);
                            (answer == Answer::Ok ? dialog->OKBtn : dialog->CancelBtn)->click();
                        });
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier | Qt::AltModifier);
        window.FormKeyDown(&press);
    }

    static bool adminVisible(const TFrm_Main& window)
    {
        return window.menu("Mnu_Administration")->menuAction()->isVisible() &&
               window.action("Action_ViewArrays")->visible();
    }
    static bool adminHidden(const TFrm_Main& window)
    {
        return !window.menu("Mnu_Administration")->menuAction()->isVisible() &&
               !window.action("Action_ViewArrays")->visible();
    }
    static QStringList panels(const TFrm_Main& window)
    {
        return {window.statusBar1()->panelText(0), window.statusBar1()->panelText(1)};
    }
};

TEST_F(AdministrationModeTest, RightPasswordShowsTheMenuWrongOneOrCancelEndsTheMode)
{
    auto window = makeWindow();
    window->statusBar1()->setPanelText(0, "Measured : 01.12.2026 08:00");
    window->statusBar1()->setPanelText(1, "Trial A");

    // The upper-case spelling is accepted, since the fixture stored several spellings.
    enterPassword(*window, "KELVIN");
    EXPECT_TRUE(adminVisible(*window));
    EXPECT_TRUE(window->administrationMode()->active());
    EXPECT_EQ(panels(*window), QStringList({"ADMINISTRATION MODE", ""}));
    // The PasswordAccepted global stays false even after a correct entry.
    EXPECT_FALSE(mainwindow::PasswordAccepted);

    // A wrong entry (here with a trailing blank) while the mode is on ends the mode and restores
    // the saved panel texts.
    enterPassword(*window, "Kelvin ");
    EXPECT_TRUE(adminHidden(*window));
    EXPECT_EQ(panels(*window), QStringList({"Measured : 01.12.2026 08:00", "Trial A"}));

    enterPassword(*window, "kelvin");
    // A correct entry followed by Cancel also leaves the mode hidden.
    enterPassword(*window, "kelvin", Answer::Cancel);
    EXPECT_TRUE(adminHidden(*window));
    EXPECT_EQ(panels(*window), QStringList({"Measured : 01.12.2026 08:00", "Trial A"}));

    // No password configured: nothing opens the mode.
    QFile::remove(registryFile());
    enterPassword(*window, "kelvin");
    EXPECT_TRUE(adminHidden(*window));
}

struct StatusCase {
    const char* name;
    // Optional; a null function means nothing happens between entering and leaving the mode.
    std::function<void(TFrm_Main&)> meanwhile; // while the mode is on
    std::function<void(TFrm_Main&)> leave;
    QStringList after;
};

// Leaving the mode shows the trial texts set most recently, not those saved on entry. Closing the
// data set leaves both panels empty, and a second entry does not overwrite the saved texts with
// the mode banner.
TEST_F(AdministrationModeTest, StatusBarShowsTheModeAndThenTheLatestTrialTexts)
{
    const auto loadB = [](TFrm_Main& w) {
        w.statusBar1()->setPanelText(0, "Measured : 02.12.2026 09:30");
        w.statusBar1()->setPanelText(1, "Trial B");
    };
    const auto closeDataset = [](TFrm_Main& w) { w.action("Action_CloseDataset")->execute(); };
    const auto hide = [](TFrm_Main& w) { w.Mnu_HideAdministrationMenuClick(); };
    const auto fail = [](TFrm_Main& w) { w.administrationMode()->passwordResult(false); };
    const QStringList trialA = {"Measured : 01.12.2026 08:00", "Trial A"};
    const QStringList trialB = {"Measured : 02.12.2026 09:30", "Trial B"};
    const StatusCase cases[] = {
        {"nothing meanwhile, hide", {}, hide, trialA},
        {"another data set, hide", loadB, hide, trialB},
        {"another data set, failed entry", loadB, fail, trialB},
        {"data set closed, hide", closeDataset, hide, {"", ""}},
        {"second entry, hide", [this](TFrm_Main& w) { enterPassword(w, "kelvin"); }, hide, trialA},
    };
    for (const auto& c : cases) {
        // A new window for each case, so that admin state does not carry over between cases.
        auto window = makeWindow();
        window->statusBar1()->setPanelText(0, trialA[0]);
        window->statusBar1()->setPanelText(1, trialA[1]);
        enterPassword(*window, "kelvin");
        if (c.meanwhile)
            c.meanwhile(*window);
        EXPECT_EQ(panels(*window), QStringList({"ADMINISTRATION MODE", ""})) << c.name;
        c.leave(*window);
        EXPECT_TRUE(adminHidden(*window)) << c.name;
        EXPECT_EQ(panels(*window), c.after) << c.name;
    }
}

TEST_F(AdministrationModeTest, AboutBoxNamesTheProgramMode)
{
    // Modes 0 to 2 have names, and any other value, such as 3 or 255, shows "N/A".
    const std::pair<int, const char*> cases[] = {
        {0, "Normal mode"}, {1, "Client mode"}, {2, "Office mode"}, {3, "N/A"}, {255, "N/A"}};
    for (const auto& [mode, text] : cases) {
        data::ProgramMode = static_cast<std::uint8_t>(mode);
        mainwindow::TFrm_AboutBox about;
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(about.Lbl_Version->text(), QStringLiteral("Version : 6.2.0"));
        EXPECT_EQ(about.Lbl_ProgramMode->text(), QString::fromLatin1(text)) << mode;
    }

    // The Help menu shows it modally and frees it.
    data::ProgramMode = data::ModeClient;
    auto window = makeWindow();
    QString shown;
    // Armed before the menu trigger, which blocks while the About box is modal.
    test::WhenShown([] { return mainwindow::Frm_AboutBox.data(); },
                    [&shown](QWidget* widget) {
                        auto* about = static_cast<mainwindow::TFrm_AboutBox*>(widget);
                        shown = about->Lbl_ProgramMode->text();
                        about->findChild<QPushButton*>("OKButton")->click();
                    });
    window->findChild<QAction*>("Mnu_About")->trigger();
    EXPECT_EQ(shown, QStringLiteral("Client mode"));
    // After OK, the global About box reference is null, so the dialog was freed.
    EXPECT_TRUE(mainwindow::Frm_AboutBox.isNull());
}

} // namespace
