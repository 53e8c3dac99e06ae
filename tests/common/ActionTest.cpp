/*
 * Checks ui::Action: enabled, visible and checked are separate flags mirrored on its QAction, and
 * a disabled action runs neither from code nor from its QAction. It also checks how exceptions
 * thrown by a handler are reported.
 */
#include "zet/ui/Action.h"
#include "zet/common/Error.h"
#include "zet/common/Messages.h"

#include <gtest/gtest.h>

using namespace zet;

namespace {

TEST(Action, FlagsAreIndependentAndDisabledDoesNothing)
{
    ui::Action a("Action_SaveData");
    int runs = 0;
    a.setHandler([&] { ++runs; });

    a.setEnabled(false);
    a.setVisible(false);
    EXPECT_FALSE(a.execute());
    // Triggering the QAction goes through the same enabled check, so runs stays 0.
    a.qaction()->trigger();
    EXPECT_EQ(runs, 0);

    // Hidden but enabled: runs when executed from code.
    a.setEnabled(true);
    EXPECT_FALSE(a.visible());
    EXPECT_TRUE(a.enabled());
    EXPECT_TRUE(a.execute());
    EXPECT_EQ(runs, 1);

    a.setEnabled(false);
    // executeEvenIfDisabled runs the handler of a disabled action and leaves the action disabled
    // afterwards.
    EXPECT_TRUE(ui::executeEvenIfDisabled(a));
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(a.enabled());
}

TEST(Action, TriggerNeverTogglesTheCheckedFlag)
{
    ui::Action a("Action_ViewInputForm");
    int runs = 0;
    a.setHandler([&] { ++runs; });
    a.setChecked(true);
    // A checkable QAction toggles when triggered; here the flag stays whatever setChecked last
    // set, first true and then false.
    a.qaction()->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(a.checked());
    EXPECT_TRUE(a.qaction()->isChecked());
    a.setChecked(false);
    a.qaction()->trigger();
    EXPECT_FALSE(a.checked());
    EXPECT_FALSE(a.qaction()->isChecked());
}

TEST(Action, QActionMirrorsTheFlags)
{
    ui::Action a("Action_New");
    a.setCaption("&New Measurement");
    a.setHint("Start a new measurement");
    a.setVisible(false);
    EXPECT_FALSE(a.qaction()->isVisible());
    EXPECT_EQ(a.qaction()->text(), "&New Measurement");
    EXPECT_EQ(a.qaction()->toolTip(), "Start a new measurement");
    a.setVisible(true);
    a.setEnabled(false);
    EXPECT_FALSE(a.qaction()->isEnabled());
}

TEST(Action, HandlerErrorsReachTheErrorBoxAndFlagsAreRestored)
{
    ScopedMessageRecorder rec;
    ui::Action a("Action_ViewArrays");
    a.setHandler([] { throw Error("Export ShowArrays not found in ZETLibShip.dll"); });
    // An exception from a handler run through the QAction ends in one error message, while
    // executeEvenIfDisabled passes it on to the caller and still restores the disabled flag.
    a.qaction()->trigger();
    EXPECT_EQ(rec->texts(), QStringList({"Export ShowArrays not found in ZETLibShip.dll"}));
    a.setEnabled(false);
    EXPECT_THROW(ui::executeEvenIfDisabled(a), Error);
    EXPECT_FALSE(a.enabled());
}

} // namespace
