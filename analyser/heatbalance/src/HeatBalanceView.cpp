/*
 * Runs the main window's heat-balance view and print actions. Viewing loads the diagram file from
 * the data directory into a new view, shows it, and fills its value boxes and valve colours from
 * the plant tables. Printing first runs the view action if it is not checked. It then paints the
 * diagram's scroll box on white backgrounds into the report picture and delivers the prepared
 * report.
 */
#include "zet/heatbalance/HeatBalanceView.h"

#include "zet/common/Error.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/diagram/DiagramFile.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/TValues.h"
#include "zet/heatbalance/DiagramValues.h"
#include "zet/heatbalance/TQR_HeatBalance.h"
#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/reports/ReportSink.h"
#include "zet/ui/Action.h"

#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace zet::heatbalance {

using namespace zet::diagram;
using namespace zet::mainwindow;
using namespace zet::reports;



namespace {

// The walk is depth first: every value box is gathered, and scrollBox ends up as the last scroll
// box found.
void collect(DiagramObject& object, std::vector<TValues*>& boxes, DiagramScrollBox*& scrollBox)
{
    for (const auto& child : object.Children()) {
        if (auto* box = dynamic_cast<TValues*>(child.get()))
            boxes.push_back(box);
        else if (auto* scroll = dynamic_cast<DiagramScrollBox*>(child.get()))
            scrollBox = scroll;
        collect(*child, boxes, scrollBox);
    }
}

} // namespace

void Action_ViewHeatBalanceExecute(TFrm_Main& window)
{
    MainViews* views = window.views();
    // The old diagram is taken off before the new file is loaded.
    views->showDiagram(nullptr);
    std::unique_ptr<TFrame2> frame =
        LoadDiagramFile(data::DataDir + QString::fromLatin1(diagram::DiagramFileName));
    auto* view = new DiagramView(std::move(frame));
    view->setObjectName(QStringLiteral("HeatBalanceFrame"));
    views->showDiagram(view);
    ApplyDiagramFlags(*window.actions());
    // The new view is already on screen if this throws, so it then shows no plant values.
    if (!data::DM_System)
        throw Error(QStringLiteral("The plant database is not open."));
    PlantTables tables(*data::DM_System);
    ShowPlantValues(*view->Frame(), tables, BindArrayReader());
    view->SyncNow();
}

std::optional<report::PreparedReport> PrepareHeatBalanceReport(TFrm_Main& window)
{
    auto* view = qobject_cast<DiagramView*>(window.views()->diagramFrame());
    if (!view || !view->Frame())
        return std::nullopt;
    std::vector<TValues*> boxes;
    DiagramScrollBox* scrollBox = nullptr;
    collect(*view->Frame(), boxes, scrollBox);
    // The white boxes and background are what gets painted into the picture. The guard restores
    // clBtnFace on every return after it is set up, including a throw.
    for (TValues* box : boxes)
        box->SetColor(clWhite);
    if (!scrollBox)
        return std::nullopt;
    const auto backToButtonFace = qScopeGuard([&] {
        for (TValues* box : boxes)
            box->SetColor(clBtnFace);
        scrollBox->SetColor(clBtnFace);
    });
    scrollBox->SetColor(clWhite);
    if (!data::DM_System)
        throw Error(QStringLiteral("The plant database is not open."));

    TQR_HeatBalance report(*data::DM_System);
    report::Item& picture = report.QRImage1();
    const QImage painted = PaintScrollBoxPicture(*scrollBox);
    // The picture item shows what fits into it from the picture's top left.
    const int width = std::min(painted.width(), static_cast<int>(picture.rect.width() * 96 / 25.4));
    picture.image = painted.copy(0, 0, width, std::min(painted.height(), TQR_HeatBalance::PictureHeight));
    return report.prepare();
}

void Action_PrintHeatBalanceExecute(TFrm_Main& window)
{
    ui::Action& viewAction = window.actions()->at(QStringLiteral("Action_ViewHeatBalance"));
    if (!viewAction.checked())
        viewAction.execute();
    // Nothing is delivered when there is no diagram view or no scroll box.
    if (const std::optional<report::PreparedReport> report = PrepareHeatBalanceReport(window))
        DeliverReport(*report);
}

} // namespace zet::heatbalance
