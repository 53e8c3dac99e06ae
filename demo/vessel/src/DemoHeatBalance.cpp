/*
 * Builds the heat-balance diagram of the demo plant in memory and saves it into the data folder. A
 * frame owns one scroll box, and the helpers create every element as a child of that box. The
 * coordinates are chosen so that each pipe starts or ends on the edge of the element next to it.
 * The value boxes bind their labels to the plant's variable names.
 */
#include "DemoHeatBalance.h"

#include "zet/diagram/DiagramFile.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/TBend.h"
#include "zet/diagram/TFrame2.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TPump.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TTurbine.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"

#include <QDir>

namespace zet::demovessel {

using namespace zet::diagram;

namespace {

const QString ObjectMenu = QStringLiteral("Frm_HeatBalance.PopupMenu_Object");

// Every element gets the same object popup menu. The box takes ownership, and the reference
// AddChild hands back is cast to the concrete type so the caller can go on setting it up.
template <class Element> Element& add(DiagramScrollBox& box, int left, int top, int width, int height)
{
    auto element = std::make_unique<Element>();
    element->SetBounds(left, top, width, height);
    element->SetPopupMenu(ObjectMenu);
    return static_cast<Element&>(box.AddChild(std::move(element)));
}

// A pipe is 12 units thick and `length` long in its direction: a horizontal pipe of length 150 is
// 150 by 12, a vertical one 12 by 150.
TPipe& pipe(DiagramScrollBox& box, int left, int top, int length, TDirection direction, TMediaType media)
{
    TPipe& p = add<TPipe>(box, left, top, direction == TDirection::diHorizontal ? length : 12,
                          direction == TDirection::diHorizontal ? 12 : length);
    p.SetDirection(direction);
    p.SetMediaType(media);
    return p;
}

// Each value box is 65 by 65. Labels and variables pair up by position, so the two lists must have
// the same order and length.
TValues& values(DiagramScrollBox& box, int left, int top, const QString& group, const QStringList& lables,
                const QStringList& variables)
{
    TValues& v = add<TValues>(box, left, top, 65, 65);
    v.SetVarGroup(group);
    v.SetLables(lables);
    v.SetVariables(variables);
    v.SetFrame(TTextFrame::tfSingle);
    v.SetColor(clBtnFace);
    return v;
}

} // namespace

void WriteDemoHeatBalance(const QString& dataDir)
{
    // The frame is the root saved to the file. Its popup menu differs from the object menu that
    // the elements carry.
    TFrame2 frame;
    frame.SetName(QStringLiteral("Frame21"));
    frame.SetBounds(0, 0, 1024, 641);
    frame.SetAlign(TAlign::alTop);
    frame.SetTabOrder(1);
    frame.SetPopupMenu(QStringLiteral("Frm_HeatBalance.PopupMenu_Orvel"));
    auto ownedBox = std::make_unique<DiagramScrollBox>();
    // After the move the frame owns the box; only the reference returned by AddChild stays valid.
    DiagramScrollBox& box = static_cast<DiagramScrollBox&>(frame.AddChild(std::move(ownedBox)));
    box.SetBounds(0, 0, 1014, 650);
    DiagramFont arial;
    arial.name = QStringLiteral("Arial");
    box.SetFont(arial);
    box.SetColor(clBtnFace);

    // Boilers, left.
    for (int n = 0; n < 2; ++n) {
        // The boilers sit at x 40 and 150. Their risers at x 78 and 188 run from y 180 down 150
        // units to y 330, the top of the boilers, and meet the main steam line at y 168 to 180.
        TTank& boiler = add<TTank>(box, 40 + n * 110, 330, 90, 170);
        boiler.SetShape(TTankShape::tsBoiler);
        boiler.SetMediaType(TMediaType::mtGeneric);
        boiler.SetLines({QStringLiteral("Boiler %1").arg(n + 1)});
        pipe(box, 78 + n * 110, 180, 150, TDirection::diVertical, TMediaType::mtSteam);
    }
    // Main steam line across the top to the HP turbine, with its valve.
    pipe(box, 84, 168, 170, TDirection::diHorizontal, TMediaType::mtSteam);
    // The valve starts where the 170-long main line from x 84 ends (254). The next pipe runs from
    // 299, past the valve's 45 width, to 409, against the HP turbine at 410.
    TValve& stop = add<TValve>(box, 254, 141, 45, 45);
    stop.SetValveVar(QStringLiteral("HPInletPressure"));
    stop.SetMediaType(TMediaType::mtSteam);
    TPipe& toTurbine = pipe(box, 299, 168, 110, TDirection::diHorizontal, TMediaType::mtSteam);
    toTurbine.SetArrowEnd(TArrowType::atIn);

    // Turbines.
    TTurbine& hp = add<TTurbine>(box, 410, 120, 110, 110);
    hp.SetDirection(TTurbineDirection::tdRight);
    hp.SetMediaType(TMediaType::mtSteam);
    hp.SetLines({QStringLiteral("HP")});
    // Joins the HP outlet (410 + 110 = 520) to the LP turbine at x 600.
    pipe(box, 520, 168, 80, TDirection::diHorizontal, TMediaType::mtSteam);
    TTurbine& lp = add<TTurbine>(box, 600, 100, 130, 150);
    lp.SetDirection(TTurbineDirection::tdRight);
    lp.SetMediaType(TMediaType::mtSteam);
    lp.SetLines({QStringLiteral("LP")});

    // Exhaust to the condenser.
    pipe(box, 659, 250, 90, TDirection::diVertical, TMediaType::mtSteam);
    // The exhaust pipe from the LP bottom (100 + 150 = 250) runs 90 down to y 340, where the
    // condenser starts.
    TTank& condenser = add<TTank>(box, 570, 340, 190, 80);
    condenser.SetShape(TTankShape::tsHorizontalCylinder);
    condenser.SetMediaType(TMediaType::mtCondensate);
    condenser.SetLines({QStringLiteral("Condenser")});

    // Condensate and feed back to the boilers through the feed pumps.
    pipe(box, 659, 420, 80, TDirection::diVertical, TMediaType::mtCondensate);
    // The condensate drop from 420 to 500 ends on the bend, which turns the flow left into the
    // horizontal feed line at y 527.
    TBend& bend = add<TBend>(box, 630, 500, 45, 45);
    bend.SetBendDirection(TBendDirection::bdUpLeft);
    bend.SetMediaType(TMediaType::mtCondensate);
    pipe(box, 520, 527, 110, TDirection::diHorizontal, TMediaType::mtCondensate)
        .SetArrowEnd(TArrowType::atOut);
    for (int n = 0; n < 2; ++n) {
        // The two pumps sit at x 400 and 310 along the feed line, both discharging to the left,
        // toward the boilers.
        TPump& pump = add<TPump>(box, 400 - n * 90, 505, 60, 45);
        pump.SetDiscargeDirection(TDischargeDirection::ddLeft);
    }
    // The feed valve at x 255 shows the PumpFlow variable, and the short pipe from 240 to 255
    // closes the gap to it.
    TValve& feed = add<TValve>(box, 255, 500, 45, 45);
    feed.SetValveVar(QStringLiteral("PumpFlow"));
    feed.SetMediaType(TMediaType::mtCondensate);
    pipe(box, 240, 527, 15, TDirection::diHorizontal, TMediaType::mtCondensate);

    // Value boxes: a two-column group shows the means, a one-column group its
    // column, and a note of no group keeps its text.
    values(box, 20, 20, QStringLiteral("Boilers"),
           {"Steam p = ", "Steam t = ", "Steam flow = ", "Boilers (mean)"},
           {"BoilerSteamPressure", "BoilerSteamTemp", "BoilerSteamFlow", ""});
    values(box, 410, 20, QStringLiteral("Turbines"), {"HP inlet p = ", "HP inlet t = ", "HP power = "},
           {"HPInletPressure", "HPInletTemp", "HPPower"});
    values(box, 790, 350, QStringLiteral("Condenser"), {"Vacuum = ", "Sea water in = "},
           {"CondenserPressure", "SeaWaterInletTemp"});
    values(box, 300, 580, QStringLiteral("Feed Pumps"), {"Feed flow = ", "Pump power = "},
           {"PumpFlow", "PumpMotorPower"});
    // The label and empty variable exist only to fill the box; the lines set next are what the box
    // shows.
    TValues& note = values(box, 790, 20, QStringLiteral("Notes"), {"ignored"}, {""});
    note.SetLines({QStringLiteral("SS Northern Venture"), QStringLiteral("Main propulsion plant")});

    // The diagram is always written to the file name DiagramFileName in `dataDir`.
    SaveDiagramFile(frame, QDir(dataDir).filePath(QString::fromLatin1(DiagramFileName)));
}

} // namespace zet::demovessel
