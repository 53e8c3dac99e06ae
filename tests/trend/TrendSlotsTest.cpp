/*
 * Checks moving trend items between the selected and available lists while the settings row's
 * slots follow, and the track-bar scale helpers. storedSetting confirms each change was posted to
 * the file, not just held in the record.
 */
#include "TrendFixture.h"

#include "zet/trend/TrendSlots.h"

using namespace zet;
using namespace zet::trend;

class TrendSlots : public TrendFixture {
protected:
    double setting(const QString& field) { return settings().fieldByName(field).asFloat(); }
    QString text(const QString& field) { return settings().fieldByName(field).asString(); }
};

TEST_F(TrendSlots, AddFillsTheLastFreeSlotFromTheBottomAndRefusesTheRest)
{
    TrendLists lists;
    lists.selected = {"Shaft power", "Specific fuel consumption", "Steam flow"};
    lists.available = {"Boiler efficiency (direct)", "Condenser pressure", "Fuel flow", "Ship speed"};
    // Indices 1 and 3 pick Condenser pressure and Ship speed; only one slot is free, Ship speed,
    // the lower pick, takes it and the other is refused.
    const int refused = AddTrendItems(lists, {1, 3}, settings(), config());
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(lists.selected,
              QStringList({"Shaft power", "Specific fuel consumption", "Steam flow", "Ship speed"}));
    EXPECT_EQ(lists.available,
              QStringList({"Boiler efficiency (direct)", "Condenser pressure", "Fuel flow"}));
    // The slot takes the configured scale of "Ship speed" (typical 19.2: 9 .. 29).
    settings().first();
    EXPECT_DOUBLE_EQ(setting(TrendSlotMinField(3)), 9);
    EXPECT_DOUBLE_EQ(setting(TrendSlotMaxField(3)), 29);
    EXPECT_EQ(storedSetting(TrendSlotMaxField(3)), "29");
}

TEST_F(TrendSlots, RemovingSlotZeroMovesTheScaleUpButLeavesTheColours)
{
    TrendLists lists;
    lists.selected = {"Shaft power", "Specific fuel consumption"};
    lists.available = {"Fuel flow", "Steam flow"};
    // Slot 1's description and scale move up to slot 0, slot 1 is cleared, and Shaft power goes
    // back to available at its alphabetical place.
    ASSERT_TRUE(RemoveTrendItem(lists, 0, settings()));
    EXPECT_EQ(lists.selected, QStringList({"Specific fuel consumption"}));
    EXPECT_EQ(lists.available, QStringList({"Fuel flow", "Shaft power", "Steam flow"}));
    settings().first();
    EXPECT_EQ(text(TrendSlotField(0)), "Specific fuel consumption");
    EXPECT_DOUBLE_EQ(setting(TrendSlotMinField(0)), 240);
    EXPECT_DOUBLE_EQ(setting(TrendSlotMaxField(0)), 320);
    EXPECT_EQ(text(TrendSlotField(1)), "");
    EXPECT_DOUBLE_EQ(setting(TrendSlotMinField(1)), 0);
    EXPECT_DOUBLE_EQ(setting(TrendSlotMaxField(1)), 0);
    // Colours stay with slot positions: slot 0 is still clRed, slot 1 clBlue.
    EXPECT_EQ(storedSetting(TrendSlotColorField(0)), "clRed");
    EXPECT_EQ(storedSetting(TrendSlotColorField(1)), "clBlue");
    EXPECT_EQ(storedSetting(TrendSlotField(0)), "Specific fuel consumption");
}

TEST_F(TrendSlots, RemoveWithNothingSelectedChangesNothing)
{
    TrendLists lists;
    lists.selected = {"Shaft power", "Specific fuel consumption"};
    lists.available = {"Fuel flow"};
    const TrendLists before = lists;
    // Index -1 returns false; neither the lists nor the settings file change.
    EXPECT_FALSE(RemoveTrendItem(lists, -1, settings()));
    EXPECT_EQ(lists.selected, before.selected);
    EXPECT_EQ(lists.available, before.available);
    EXPECT_EQ(storedSetting(TrendSlotField(0)), "Shaft power");
    EXPECT_EQ(storedSetting(TrendSlotField(1)), "Specific fuel consumption");
    EXPECT_EQ(storedSetting(TrendSlotMinField(0)), "10000");
}

TEST(TrendTrackBars, ShowValuesUpsideDownAndKeepOneStepApart)
{
    // 239.6 .. 320.4 gives 240 .. 320, frequency 8; positions are 240 + 320 − value, so 300 sits
    // at 260.
    const TrackBarScale scale = TrackScaleFor(239.6, 320.4);
    EXPECT_EQ(scale.min, 240);
    EXPECT_EQ(scale.max, 320);
    EXPECT_EQ(scale.frequency, 8);
    EXPECT_EQ(TrackPositionOf(scale, 300), 260);
    EXPECT_EQ(TrackValueOf(scale, 260), 300);
    EXPECT_EQ(TrackValueOf(scale, scale.min), 320); // the top end is the largest value

    struct Case {
        int moved, other, frequency, expectMin, expectMax;
    };
    // Minimum bar moved to `moved` with the maximum at `other`, and the reverse.
    const Case cases[] = {
        {300, 260, 8, 300, 252}, // apart enough: unchanged / maximum pushed up
        {262, 260, 8, 268, 252}, // closer than one step: pushed
        {250, 260, 8, 268, 250}, // crossed
        {260, 260, 0, 260, 260}, // no step
    };
    // The minimum bar stays at least frequency above the maximum's position and the maximum at
    // least frequency below: min moved to 262 with max at 260 becomes 268; max moved to 300 with
    // min at 260 becomes 252.
    for (const Case& c : cases) {
        EXPECT_EQ(PushedMinPosition(c.moved, c.other, c.frequency), c.expectMin) << c.moved;
        EXPECT_EQ(PushedMaxPosition(c.moved, c.other, c.frequency), c.expectMax) << c.moved;
    }
}
