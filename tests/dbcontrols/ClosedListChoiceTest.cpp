// A list's entry changed by the user on the closed box (the wheel over it,
// keys on it while it has the focus) is a choice as one taken in the open
// list: it is stored, and the close-up follows once, told as a choice. Esc in
// the open list chooses nothing; the list's repeat of its row is no second
// choice. Driven as the window system delivers the input; the row read back
// from disk.

#include "ControlsTestSupport.h"
#include "TableRows.h"
#include "UserInput.h"

#include <zet/dbcontrols/DataComboBox.h>
#include <zet/dbcontrols/DataLookupComboBox.h>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <ostream>

using namespace zet;
using namespace zet::db;
using namespace zet::dbcontrols;
using namespace zet::dbcontrols::test;
using zet::test::pressKey;
using zet::test::settle;
using zet::test::waitUntil;

namespace {

struct Way {
    const char* name;
    // Changes the entry of the closed box by one step down (towards the
    // end of the list), or to the entry the test names.
    std::function<void(QComboBox*)> act;
    int expectedRow; // the row the box then shows, from row 1 (the middle)
};

void PrintTo(const Way& way, std::ostream* out)
{
    *out << way.name;
}

// The box gets the focus as a user gives it: by Tab from the edit beside it.
void focusByTab(QComboBox* box)
{
    ASSERT_TRUE(zet::test::tabTo(box)) << "Tab never reached " << box->objectName();
    ASSERT_FALSE(box->view()->isVisible());
}

const std::vector<Way>& ways()
{
    static const std::vector<Way> all{
        {"WheelTowardsTheUser", [](QComboBox* b) { zet::test::turnWheel(b, -1); }, 2},
        {"WheelAway", [](QComboBox* b) { zet::test::turnWheel(b, 1); }, 0},
        {"Down",
         [](QComboBox* b) {
             focusByTab(b);
             pressKey(b, Qt::Key_Down);
         },
         2},
        {"Up",
         [](QComboBox* b) {
             focusByTab(b);
             pressKey(b, Qt::Key_Up);
         },
         0},
        {"PageUp",
         [](QComboBox* b) {
             focusByTab(b);
             pressKey(b, Qt::Key_PageUp);
         },
         0},
        {"Home",
         [](QComboBox* b) {
             focusByTab(b);
             pressKey(b, Qt::Key_Home);
         },
         0},
        {"End",
         [](QComboBox* b) {
             focusByTab(b);
             pressKey(b, Qt::Key_End);
         },
         2},
        {"TypedLetter",
         [](QComboBox* b) {
             focusByTab(b);
             zet::test::typeKeys(b, QStringLiteral("t"));
         },
         2},
    };
    return all;
}

class ClosedList : public ::testing::TestWithParam<Way> {
protected:
    ClosedList()
    {
        createSettings(tmp.path());
        createGroups(tmp.path());
        openOn(settings, tmp.path(), QStringLiteral("Settings.DB"));
        openOn(groups, tmp.path(), QStringLiteral("Groups.DB"));
        // The first settings row stands on the middle group, "Pump".
        settings.edit();
        settings.fieldByName(QStringLiteral("VarGroup")).setAsString(QStringLiteral("Pump"));
        settings.fieldByName(QStringLiteral("MultiLine")).setAsString(QStringLiteral("Mid"));
        settings.post();

        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        before->setObjectName(QStringLiteral("before"));
        layout->addWidget(before);
        lookup = new DataLookupComboBox(&window);
        lookup->setObjectName(QStringLiteral("lookup"));
        lookup->setDataSource(&settingsSource);
        lookup->setDataField(QStringLiteral("VarGroup"));
        lookup->setListSource(&groupSource);
        lookup->setKeyField(QStringLiteral("VarGroup"));
        layout->addWidget(lookup);
        pickList = new DataComboBox(&window);
        pickList->setObjectName(QStringLiteral("pickList"));
        pickList->setEditable(false);
        pickList->setItems({QStringLiteral("Low"), QStringLiteral("Mid"), QStringLiteral("Top")});
        pickList->setDataSource(&settingsSource);
        pickList->setDataField(QStringLiteral("MultiLine"));
        layout->addWidget(pickList);
        QObject::connect(lookup, &DataLookupComboBox::closeUp, [this] {
            closeUps << lookup->closedByChoice();
            // What a close-up handler reads: the row as the choice left it.
            seenByHandler << settings.fieldByName(QStringLiteral("VarGroup")).asString();
        });
        QObject::connect(pickList, &DataComboBox::closeUp, [this] { ++pickCloseUps; });
        window.resize(300, 140);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
    }

    // The first row's field as stored on disk, once the row is posted.
    QString storedAfterPost(const QString& field)
    {
        if (settings.state() != DataSetState::Browse)
            settings.post();
        return zet::test::AllRows(settings.tablePath()).front().at(field).toString();
    }

    zet::test::TempFolder tmp;
    Table settings{QStringLiteral("Tab_Settings")};
    Table groups{QStringLiteral("Tab_VarGroup")};
    DataSource settingsSource{QStringLiteral("DS_Settings"), &settings};
    DataSource groupSource{QStringLiteral("DS_VarGroup"), &groups};
    QWidget window;
    QLineEdit* before = nullptr;
    DataLookupComboBox* lookup = nullptr;
    DataComboBox* pickList = nullptr;
    QList<bool> closeUps;
    QStringList seenByHandler;
    int pickCloseUps = 0;
};

const QStringList GroupKeys{QStringLiteral("Boiler"), QStringLiteral("Pump"), QStringLiteral("Turbine")};
const QStringList Levels{QStringLiteral("Low"), QStringLiteral("Mid"), QStringLiteral("Top")};

TEST_P(ClosedList, ALookupListStoresTheEntryAndRunsItsCloseUpOnce)
{
    const Way& way = GetParam();
    ASSERT_EQ(lookup->currentIndex(), 1);
    way.act(lookup);
    settle();
    const QString expected = GroupKeys.at(way.expectedRow);
    EXPECT_EQ(lookup->currentText(), expected);
    EXPECT_EQ(closeUps, QList<bool>{true}) << "the close-up did not follow the change once, as a choice";
    EXPECT_EQ(seenByHandler, QStringList{expected});
    // The list's cursor follows the choice, as after a click in the list.
    EXPECT_EQ(groups.fieldByName(QStringLiteral("VarGroup")).asString(), expected);
    EXPECT_EQ(storedAfterPost(QStringLiteral("VarGroup")), expected);
}

TEST_P(ClosedList, APickListStoresTheEntryAndRunsItsCloseUpOnce)
{
    const Way& way = GetParam();
    ASSERT_EQ(pickList->currentIndex(), 1);
    way.act(pickList);
    settle();
    const QString expected = Levels.at(way.expectedRow);
    EXPECT_EQ(pickList->currentText(), expected);
    EXPECT_EQ(pickCloseUps, 1);
    EXPECT_EQ(storedAfterPost(QStringLiteral("MultiLine")), expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosedList, ::testing::ValuesIn(ways()),
                         [](const auto& info) { return std::string(info.param.name); });

using OpenList = ClosedList;

TEST_F(OpenList, AClickIsOneChoiceAndEscIsNone)
{
    // A click on an entry: one close-up, as a choice, and the list's repeat
    // of the row after it is no second one.
    zet::test::chooseByClick(lookup, QStringLiteral("Turbine"));
    settle();
    EXPECT_EQ(closeUps, QList<bool>{true});
    EXPECT_EQ(storedAfterPost(QStringLiteral("VarGroup")), QStringLiteral("Turbine"));

    // Down and Esc in the open list: the list closes having chosen nothing.
    closeUps.clear();
    zet::test::openList(lookup);
    pressKey(lookup->view(), Qt::Key_Up);
    pressKey(lookup->view(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !lookup->view()->isVisible(); }, 5000));
    settle();
    EXPECT_EQ(closeUps, QList<bool>{false});
    EXPECT_EQ(lookup->currentText(), QStringLiteral("Turbine"));
    EXPECT_EQ(settings.state(), DataSetState::Browse);
    EXPECT_EQ(storedAfterPost(QStringLiteral("VarGroup")), QStringLiteral("Turbine"));

    // The closed box then still takes a key as a choice.
    closeUps.clear();
    pressKey(lookup, Qt::Key_Up);
    settle();
    EXPECT_EQ(closeUps, QList<bool>{true});
    EXPECT_EQ(storedAfterPost(QStringLiteral("VarGroup")), QStringLiteral("Pump"));
}

} // namespace
