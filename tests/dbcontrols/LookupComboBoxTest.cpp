/*
 * Tests DataLookupComboBox, which stores a key in a field of the Settings table while it lists and
 * shows rows of the Groups table. The fixture opens both tables in a temporary folder and wires
 * the combo to them: the data field is VarGroup in settings, the list source is groups, and the
 * key field is VarGroup. The tests then move the settings cursor, call choose, filter the list
 * table and attach text handlers. They read keys, displayedText and the tables' state and field
 * values to see how the combo follows both cursors.
 */
#include "ControlsTestSupport.h"

#include <zet/dbcontrols/DataLookupComboBox.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace zet;
using namespace zet::db;
using namespace zet::dbcontrols;
using namespace zet::dbcontrols::test;

namespace {
class LookupCombo : public ::testing::Test {
protected:
    // All members are built before this body runs. The table files must exist before openOn opens
    // them, and the combo is wired only after both sources point at opened tables.
    LookupCombo()
    {
        createSettings(tmp.path());
        createGroups(tmp.path());
        openOn(settings, tmp.path(), QStringLiteral("Settings.DB"));
        openOn(groups, tmp.path(), QStringLiteral("Groups.DB"));
        combo.setDataSource(&settingsSource);
        combo.setDataField(QStringLiteral("VarGroup"));
        combo.setListSource(&groupSource);
        combo.setKeyField(QStringLiteral("VarGroup"));
    }

    zet::test::TempFolder tmp;
    Table settings{QStringLiteral("Tab_Settings")};
    Table groups{QStringLiteral("Tab_VarGroup")};
    DataSource settingsSource{QStringLiteral("DS_Settings"), &settings};
    DataSource groupSource{QStringLiteral("DS_VarGroup"), &groups};
    DataLookupComboBox combo;
};
} // namespace

TEST_F(LookupCombo, StoresTheKeyAndShowsTheLookedUpValue)
{
    // With Caption as the list field, displayedText shows the caption of the groups row whose key
    // matches the current settings row. The first row holds Boiler, so Main boiler is shown.
    combo.setListField(QStringLiteral("Caption"));
    EXPECT_EQ(combo.keys(), (QStringList{"Boiler", "Pump", "Turbine"}));
    EXPECT_EQ(combo.displayedText(), QStringLiteral("Main boiler"));
    settings.next();
    EXPECT_EQ(combo.displayedText(), QStringLiteral("HP turbine"));

    QSignalSpy closed(&combo, &DataLookupComboBox::closeUp);
    // choose returns true for a key present in the list. It emits closeUp once, puts settings into
    // Edit and writes the key, so the shown caption follows as Feed pumps.
    ASSERT_TRUE(combo.choose(QStringLiteral("Pump")));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(settings.state(), DataSetState::Edit);
    EXPECT_EQ(settings.fieldByName(QStringLiteral("VarGroup")).asString(), QStringLiteral("Pump"));
    EXPECT_EQ(combo.displayedText(), QStringLiteral("Feed pumps"));
    // the list's cursor stands on the chosen row
    EXPECT_EQ(groups.fieldByName(QStringLiteral("VarGroup")).asString(), QStringLiteral("Pump"));
    // Posting and then refreshing rereads the row from the table, which shows the key was stored
    // and not only held in the edit buffer.
    settings.post();
    settings.refresh();
    EXPECT_EQ(settings.fieldByName(QStringLiteral("VarGroup")).asString(), QStringLiteral("Pump"));
}

TEST_F(LookupCombo, OffersTheListAsFilteredWhenItOpens)
{
    // a drop-down handler narrows the list table first
    QObject::connect(&combo, &DataLookupComboBox::dropDown, [&] {
        groups.applyFilter([](const Row& r) { return r.asInteger(QStringLiteral("NumColumns")) > 1; });
    });
    // showPopup emits dropDown before the keys are gathered, so the handler's filter (NumColumns
    // above 1) already removes Pump from the offered keys.
    combo.showPopup();
    EXPECT_EQ(combo.keys(), (QStringList{"Boiler", "Turbine"}));
    combo.hidePopup();

    // a stored key the list does not hold is still shown when key and list
    // field are the same
    groups.applyFilter([](const Row& r) { return r.asString(QStringLiteral("VarGroup")) == "Pump"; });
    // keys follows the list table's current filter without opening the popup again.
    EXPECT_EQ(combo.keys(), (QStringList{"Pump"}));
    // The stored key Boiler is not among the keys, so no index is current.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.displayedText(), QStringLiteral("Boiler"));
    // choose refuses a key that the filtered list lacks and returns false.
    EXPECT_FALSE(combo.choose(QStringLiteral("Boiler")));
    groups.removeFilter();
    EXPECT_EQ(combo.keys().size(), 3);
}

TEST_F(LookupCombo, KeyFieldWithTextHandlers)
{
    Field& group = settings.fieldByName(QStringLiteral("VarGroup"));
    // Text handlers on the data field: reading gives upper case and writing stores lower case.
    group.onGetText = [](Field& f, QString& text, bool) { text = f.asString().toUpper(); };
    group.onSetText = [](Field& f, const QString& text) { f.setAsString(text.toLower()); };
    Field& key = groups.fieldByName(QStringLiteral("VarGroup"));
    key.onGetText = [](Field& f, QString& text, bool) { text = f.asString().toUpper(); };
    // The key field is set again after the handler has been attached to the list's key field.
    combo.setKeyField(QStringLiteral("VarGroup"));
    EXPECT_EQ(combo.displayedText(), QStringLiteral("BOILER"));
    // choose matches the upper-cased key text TURBINE, and the value goes through onSetText, so
    // the field ends up holding turbine.
    ASSERT_TRUE(combo.choose(QStringLiteral("TURBINE")));
    EXPECT_EQ(group.asString(), QStringLiteral("turbine"));
    // cancel leaves Edit without posting the chosen key.
    settings.cancel();
}
