/*
 * Tests that single-field data controls bound to one data source show the table's current row,
 * follow cursor moves, write user changes into the row, and honour read-only flags and text
 * handlers. The FieldControls fixture creates Settings.DB in a temp folder, opens it, wraps it in
 * a DataSource, binds every control and then moves to the first row. shown() captures what all
 * bound controls display at once, so a test compares a whole row against firstRow or secondRow.
 * Tests change data through the table, a DataNavigator, simulated keys or direct control calls,
 * then check both control text and table state.
 */
#include "ControlsTestSupport.h"

#include <zet/common/Error.h>
#include <zet/common/Messages.h>
#include <zet/common/NumberFormat.h>
#include <zet/dbcontrols/DataCheckBox.h>
#include <zet/dbcontrols/DataComboBox.h>
#include <zet/dbcontrols/DataEdit.h>
#include <zet/dbcontrols/DataLabel.h>
#include <zet/dbcontrols/DataMemo.h>
#include <zet/dbcontrols/DataNavigator.h>
#include <zet/dbcontrols/DataRadioGroup.h>

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace zet;
using namespace zet::db;
using namespace zet::dbcontrols;
using namespace zet::dbcontrols::test;

namespace {

class FieldControls : public ::testing::Test {
public:
    // A snapshot of every bound control's visible value; the defaulted == lets one EXPECT_EQ
    // compare a whole row.
    struct Shown {
        QString edit, label, memo, combo;
        bool allowed, multiLine;
        int basedOn;
        bool operator==(const Shown&) const = default;
    };

protected:
    // Controls are bound only after the table is open and the source exists; table.first() comes
    // last, so every control loads the first row.
    FieldControls()
    {
        createSettings(tmp.path());
        openOn(table, tmp.path(), QStringLiteral("Settings.DB"));
        source = std::make_unique<DataSource>(QStringLiteral("DS_Settings"), &table);
        bind(edit, QStringLiteral("ShipName"));
        bind(label, QStringLiteral("ShipName"));
        bind(boolBox, QStringLiteral("Allowed"));
        // The same checkbox class is bound here to an Alpha field holding "True" or "False",
        // covering text storage next to the logical Allowed field.
        bind(textBox, QStringLiteral("MultiLine"));
        bind(memo, QStringLiteral("Notes"));
        bind(combo, QStringLiteral("VarGroup"));
        combo.setItems({QStringLiteral("Boiler"), QStringLiteral("Turbine")});
        // The radio group gets its two items before it is bound.
        radio.setItems({QStringLiteral("Text"), QStringLiteral("Variable")});
        bind(radio, QStringLiteral("BasedOn"));
        table.first();
    }

    template <class C> void bind(C& control, const QString& field)
    {
        control.setDataSource(source.get());
        control.setDataField(field);
    }

    Shown shown()
    {
        return {edit.text(),         label.text(),        memo.toPlainText(), combo.currentText(),
                boolBox.isChecked(), textBox.isChecked(), radio.itemIndex()};
    }

    zet::test::TempFolder tmp;
    // Members are destroyed in reverse order, so the controls go first, then the source, then the
    // table, and the temp folder last.
    Table table{QStringLiteral("Tab_Settings")};
    std::unique_ptr<DataSource> source;
    DataEdit edit;
    DataLabel label;
    DataCheckBox boolBox;
    DataCheckBox textBox;
    DataMemo memo;
    DataComboBox combo;
    DataRadioGroup radio;
};

// The first row: MultiLine "True" shows as checked, and BasedOn 1 selects the second radio button.
const FieldControls::Shown firstRow{QStringLiteral("Aurora"),
                                    QStringLiteral("Aurora"),
                                    QStringLiteral("first notes"),
                                    QStringLiteral("Boiler"),
                                    true,
                                    true,
                                    1};
// The second row: "False" and a BasedOn of 0 leave the checkbox unchecked and select the first
// button.
const FieldControls::Shown secondRow{QStringLiteral("Borealis"),
                                     QStringLiteral("Borealis"),
                                     QStringLiteral("second"),
                                     QStringLiteral("Turbine"),
                                     false,
                                     false,
                                     0};

} // namespace

TEST_F(FieldControls, ShowTheCurrentRowAndFollowTheCursor)
{
    EXPECT_EQ(shown(), firstRow);
    table.next();
    EXPECT_EQ(shown(), secondRow);
    table.first();
    EXPECT_EQ(shown(), firstRow);

    // a navigator moves the same cursor
    DataNavigator nav;
    nav.setDataSource(source.get());
    // On the first row Prior is disabled; after Last, Next is disabled and First is enabled.
    EXPECT_FALSE(nav.button(DataNavigator::Button::Prior)->isEnabled());
    nav.press(DataNavigator::Button::Last);
    EXPECT_EQ(shown(), secondRow);
    EXPECT_FALSE(nav.button(DataNavigator::Button::Next)->isEnabled());
    EXPECT_TRUE(nav.button(DataNavigator::Button::First)->isEnabled());

    // code changing a field of the row being edited shows at once
    table.edit();
    table.fieldByName(QStringLiteral("ShipName")).setAsString(QStringLiteral("Changed"));
    EXPECT_EQ(edit.text(), QStringLiteral("Changed"));
    EXPECT_EQ(label.text(), QStringLiteral("Changed"));
    table.cancel();
    EXPECT_EQ(edit.text(), QStringLiteral("Borealis"));
}

TEST_F(FieldControls, FollowARecreatedOrClosedTable)
{
    zet::test::TempFolder other;
    createSettings(other.path());
    Table second(QStringLiteral("Tab_Settings"));
    openOn(second, other.path(), QStringLiteral("Settings.DB"));
    second.last();

    // Pointing the source at another table that sits on its last row makes every control reload
    // from that table.
    source->setDataSet(&second);
    EXPECT_EQ(shown(), secondRow);

    // With the table closed there is no row, so the edit is expected to be empty and read-only.
    table.close();
    source->setDataSet(&table);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_TRUE(edit.isReadOnly());

    // the data source goes away with its data module
    source.reset();
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(radio.itemIndex(), -1);
}

TEST_F(FieldControls, TypingEditsAndLeavingTheRowPosts)
{
    // A single key puts the row into Edit, but the field still reads "Aurora".
    QTest::keyClicks(&edit, QStringLiteral("X"));
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(edit.text(), QStringLiteral("AuroraX"));
    // the text reaches the field when the row is left
    EXPECT_EQ(table.fieldByName(QStringLiteral("ShipName")).asString(), QStringLiteral("Aurora"));

    DataNavigator nav;
    nav.setDataSource(source.get());
    // Pressing Next posts the pending edit, so the state returns to Browse; back on the first row,
    // the field reads "AuroraX".
    nav.press(DataNavigator::Button::Next);
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(shown(), secondRow);
    table.first();
    EXPECT_EQ(table.fieldByName(QStringLiteral("ShipName")).asString(), QStringLiteral("AuroraX"));

    // memo: typed text is written by updateRecord before a post from code
    memo.moveCursor(QTextCursor::End);
    memo.insertPlainText(QStringLiteral(" more"));
    EXPECT_EQ(table.state(), DataSetState::Edit);
    DataLink::updateRecord(table);
    table.post();
    // The expected text is the stored notes with the inserted text appended at the end: "first
    // notes" plus " more".
    EXPECT_EQ(table.fieldByName(QStringLiteral("Notes")).asString(), QStringLiteral("first notes more"));
}

TEST_F(FieldControls, CancelBringsTheStoredRowBack)
{
    QTest::keyClicks(&edit, QStringLiteral("Y"));
    // Unlike typed text, the click and the radio change reach their fields at once: Allowed goes
    // from true to false and BasedOn from 1 to 0.
    boolBox.click();
    radio.setItemIndex(0);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_FALSE(table.fieldByName(QStringLiteral("Allowed")).asBoolean());
    EXPECT_EQ(table.fieldByName(QStringLiteral("BasedOn")).asInteger(), 0);

    // cancel restores every control; refresh then rereads the row to show that the typed "Y" never
    // reached the field.
    table.cancel();
    EXPECT_EQ(shown(), firstRow);
    table.refresh();
    EXPECT_EQ(table.fieldByName(QStringLiteral("ShipName")).asString(), QStringLiteral("Aurora"));

    // Esc in the edit drops the typed text only
    QTest::keyClicks(&edit, QStringLiteral("Z"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("Aurora"));
}

TEST_F(FieldControls, CheckBoxesAndRadioGroupWriteAtOnce)
{
    // Each case pairs a checkbox with its field and with the text the field reads once unchecked;
    // both the logical and the text field read "False".
    struct Case {
        DataCheckBox* box;
        const char* field;
        QString storedWhenOff;
    };
    for (const Case& c : {Case{&boolBox, "Allowed", QStringLiteral("False")},
                          Case{&textBox, "MultiLine", QStringLiteral("False")}}) {
        SCOPED_TRACE(c.field);
        QSignalSpy changed(c.box, &DataCheckBox::changed);
        c.box->setChecked(false); // from code: counts as a click
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(table.state(), DataSetState::Edit);
        EXPECT_EQ(table.fieldByName(QLatin1String(c.field)).asString(), c.storedWhenOff);
        // Posting and then calling first rereads the row, proving the unchecked value was stored.
        table.post();
        table.first();
        EXPECT_FALSE(c.box->isChecked());
    }

    // a text field with another spelling still reads as checked
    table.edit();
    // Only the letter case differs from the stored "True".
    table.fieldByName(QStringLiteral("MultiLine")).setAsString(QStringLiteral("TRUE"));
    EXPECT_TRUE(textBox.isChecked());
    table.cancel();

    // radio group: the stored number picks the button, an empty field none
    QSignalSpy radioChanged(&radio, &DataRadioGroup::changed);
    table.edit();
    table.fieldByName(QStringLiteral("BasedOn")).clear();
    EXPECT_EQ(radio.itemIndex(), -1);
    radio.button(1)->click();
    EXPECT_EQ(table.fieldByName(QStringLiteral("BasedOn")).asInteger(), 1);
    EXPECT_EQ(radio.itemIndex(), 1);
    // The spy started before the clear, so the expected count of 2 covers the clear and the click
    // together.
    EXPECT_EQ(radioChanged.count(), 2);
    table.post();
}

TEST_F(FieldControls, PickListComboStoresTheChosenItem)
{
    QSignalSpy changed(&combo, &DataComboBox::changed);
    // Qt emits activated only on user interaction, not for setCurrentIndex from code, so the test
    // emits it by hand to act as the user's choice.
    combo.setCurrentIndex(1);
    emit combo.activated(1);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(table.fieldByName(QStringLiteral("VarGroup")).asString(), QStringLiteral("Turbine"));
    EXPECT_EQ(changed.count(), 1);
    table.post();

    // a stored text that is no item is shown as it is
    table.next();
    table.edit();
    table.fieldByName(QStringLiteral("VarGroup")).setAsString(QStringLiteral("Other"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Other"));
    table.cancel();
}

TEST_F(FieldControls, ReadOnlyControlsNeverChangeTheRow)
{
    edit.setReadOnlyData(true);
    boolBox.setReadOnlyData(true);
    EXPECT_TRUE(edit.isReadOnly());
    QTest::keyClicks(&edit, QStringLiteral("Q"));
    // Unchecking a box with read-only data leaves it checked, and the row stays in Browse.
    boolBox.setChecked(false);
    EXPECT_TRUE(boolBox.isChecked());
    EXPECT_EQ(table.state(), DataSetState::Browse);

    // A read-only field wins over the control: turning read-only data off still leaves the edit
    // read-only.
    table.fieldByName(QStringLiteral("ShipName")).readOnly = true;
    edit.setReadOnlyData(false);
    EXPECT_TRUE(edit.isReadOnly());
}

// The unit conversion the data module attaches to limit fields: shown and
// typed in a display unit (x10 here), stored internally.
TEST_F(FieldControls, TextHandlersAreHonoured)
{
    Field& limit = table.fieldByName(QStringLiteral("Limit"));
    // The getter shows ten times the stored value, so the stored 1.5 reads as "15"; the setter
    // divides, so "30" is stored as 3.0.
    limit.onGetText = [](Field& f, QString& text, bool) { text = FloatToStr(f.asFloat() * 10); };
    limit.onSetText = [](Field& f, const QString& text) { f.setAsFloat(StrToFloat(text) / 10); };
    DataEdit limitEdit;
    limitEdit.setDataSource(source.get());
    limitEdit.setDataField(QStringLiteral("Limit"));
    DataLabel limitLabel;
    limitLabel.setDataSource(source.get());
    limitLabel.setDataField(QStringLiteral("Limit"));
    EXPECT_EQ(limitEdit.text(), QStringLiteral("15"));
    EXPECT_EQ(limitLabel.text(), QStringLiteral("15"));

    limitEdit.selectAll();
    QTest::keyClicks(&limitEdit, QStringLiteral("30"));
    // commit reports whether the text was accepted; the label bound to the same field then shows
    // "30".
    ASSERT_TRUE(limitEdit.commit());
    EXPECT_DOUBLE_EQ(limit.asFloat(), 3.0);
    EXPECT_EQ(limitLabel.text(), QStringLiteral("30"));

    // a refused text is reported, stays in the edit and the row stays in edit
    ScopedMessageRecorder rec;
    limitEdit.selectAll();
    QTest::keyClicks(&limitEdit, QStringLiteral("abc"));
    EXPECT_FALSE(limitEdit.commit());
    EXPECT_EQ(rec->messages.size(), 1u);
    EXPECT_EQ(limitEdit.text(), QStringLiteral("abc"));
    EXPECT_EQ(table.state(), DataSetState::Edit);
    // While the edit still holds the refused text, updateRecord is expected to throw.
    EXPECT_THROW(DataLink::updateRecord(table), zet::Error);
    table.cancel();
    // cancel brings back the stored 1.5, shown as "15"; the 3.0 from the earlier commit was never
    // posted.
    EXPECT_EQ(limitEdit.text(), QStringLiteral("15"));
}

TEST_F(FieldControls, LeavingAnEditWritesItsText)
{
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    auto* name = new DataEdit(&window);
    auto* notes = new DataMemo(&window);
    box->addWidget(name);
    box->addWidget(notes);
    name->setDataSource(source.get());
    name->setDataField(QStringLiteral("ShipName"));
    notes->setDataSource(source.get());
    notes->setDataField(QStringLiteral("Notes"));
    // Focus changes only happen in an active window, so the test waits for activation before
    // moving focus.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("!"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("ShipName")).asString(), QStringLiteral("Aurora"));
    // Focus leaving the edit writes "Aurora!" into the field while the row stays in Edit.
    notes->setFocus();
    EXPECT_EQ(table.fieldByName(QStringLiteral("ShipName")).asString(), QStringLiteral("Aurora!"));
    QTest::keyClicks(notes, QStringLiteral("x"));
    name->setFocus();
    // The typed text lands where the memo's cursor sits, at the start, giving "xfirst notes".
    EXPECT_EQ(table.fieldByName(QStringLiteral("Notes")).asString(), QStringLiteral("xfirst notes"));
    EXPECT_EQ(table.state(), DataSetState::Edit);
}
