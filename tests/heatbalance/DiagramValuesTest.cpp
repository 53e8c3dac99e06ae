/*
 * Tests how ShowPlantValues fills value boxes and colours valves in a scroll box of a frame, from
 * the variables and array values of the heat balance fixture. Each test adds elements to the box,
 * builds PlantTables over the fixture's database and runs ShowPlantValues over the whole frame
 * with the fixture's array reader. It then checks each element's lines or colour.
 */
#include "HeatBalanceFixture.h"

#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/TFrame2.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"
#include "zet/heatbalance/DiagramValues.h"

using namespace zet;
using namespace zet::diagram;
using namespace zet::heatbalance;
using zet::test::OneColumn;
using zet::test::TwoColumns;

namespace {

class DiagramValuesTest : public zet::test::HeatBalanceFixture {
protected:
    DiagramValuesTest()
    {
        // AddChild takes ownership and returns the added element; the cast recovers its type. The
        // frame owns the box, so the pointer is valid for the fixture's lifetime.
        box = static_cast<DiagramScrollBox*>(&frame.AddChild(std::make_unique<DiagramScrollBox>()));
    }
    // Adds a new element of type T to the box, which owns it, and returns it typed.
    template <class T> T& add() { return static_cast<T&>(box->AddChild(std::make_unique<T>())); }

    TFrame2 frame;
    DiagramScrollBox* box = nullptr;
};

TEST_F(DiagramValuesTest, ValueBoxCases)
{
    // Labels and variables pair by index: "A=" with "Pi" gives "A=3.14", while "B" with an empty
    // variable gives "B" alone.
    const struct {
        const char* name;
        QString group;
        QStringList lables;
        QStringList variables;
        QStringList lines;
    } cases[] = {
        {"a value, then a label alone", OneColumn, {"A=", "B"}, {"Pi", ""}, {"A=3.14", "B"}},
        {"an empty label drops its line", OneColumn, {"", "B"}, {"Pi", ""}, {"B"}},
        {"an unknown variable", OneColumn, {"X="}, {"Nobody"}, {"X=N/A"}},
        {"two columns: the mean", TwoColumns, {"F="}, {"Flow"}, {"F=150.0"}},
        {"Bar rel kept absolute", OneColumn, {"p="}, {"Pressure"}, {"p=11.0"}},
        {"no decimals, no point", OneColumn, {"w="}, {"PiWhole"}, {"w=3"}},
        {"more labels than variables", OneColumn, {"a=", "b", "c"}, {"Pi"}, {"a=3.14", "b", "c"}},
        {"an empty array reference", OneColumn, {"n=", "z"}, {"NoArray", ""}, {"n=N/A", "z"}},
        {"an unknown group keeps its lines", "Nowhere", {"a="}, {"Pi"}, {"stored line"}},
    };
    std::vector<TValues*> boxes;
    for (const auto& c : cases) {
        TValues& v = add<TValues>();
        v.SetVarGroup(c.group);
        v.SetLables(c.lables);
        v.SetVariables(c.variables);
        // Every box starts with one stored line, so a case that keeps its lines, such as an
        // unknown group, shows "stored line".
        v.SetLines({"stored line"});
        boxes.push_back(&v);
    }
    // A one-column group's variable shows its first column.
    TValues& single = add<TValues>();
    // Registered before ShowPlantValues runs, so it is found like the fixture's own variables.
    addVariable({OneColumn, "FlowOne", "E", 911, 910, "kW", 1});
    single.SetVarGroup(OneColumn);
    single.SetLables({"f="});
    single.SetVariables({"FlowOne"});

    PlantTables tables(*dm);
    ShowPlantValues(frame, tables, BindArrayReader());
    // boxes and cases share indices, because each case added exactly one box, in order.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(boxes[i]->Lines(), cases[i].lines);
    }
    EXPECT_EQ(single.Lines(), QStringList{"f=100.0"});
}

TEST_F(DiagramValuesTest, ValvesShowOpenOrClosed)
{
    // Both variables use the relative bar unit, and their values sit in neighbouring array cells
    // 940 and 941 of 'E'.
    addVariable({OneColumn, "Low", "E", 940, 0, "Bar rel", 2});
    addVariable({OneColumn, "High", "E", 941, 0, "Bar rel", 2});
    // The two values lie on either side of the change from closed to open: 0.1 must show red and
    // 0.1001 lime.
    put('E', 940, 0.1);
    put('E', 941, 0.1001);
    const struct {
        const char* name;
        QString variable;
        TColor color;
    } cases[] = {
        {"0.1 is closed", "Low", clRed},
        {"0.1001 is open, read without conversion", "High", clLime},
        {"another letter case", "hIGH", clLime},
        {"an unknown variable keeps its colour", "Nobody", 0x123456},
        {"no array reference keeps its colour", "NoArray", 0x123456},
    };
    std::vector<TValve*> valves;
    for (const auto& c : cases) {
        TValve& v = add<TValve>();
        // A colour that no case expects as a state, so reading it back shows that ShowPlantValues
        // left the valve untouched.
        v.SetHandleTopColor(0x123456);
        v.SetValveVar(c.variable);
        valves.push_back(&v);
    }
    PlantTables tables(*dm);
    ShowPlantValues(frame, tables, BindArrayReader());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(valves[i]->HandleTopColor(), cases[i].color);
    }
}

} // namespace
