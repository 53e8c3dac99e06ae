/*
 * Pushes plant values into a loaded diagram and renders a scroll box to an image. ShowPlantValues
 * walks the whole object tree: it fills each value box with lines built from the variable tables
 * and colours each valve handle from its variable. PaintScrollBoxPicture paints the box's direct
 * controls onto a background in the box's colour.
 */
#include "zet/heatbalance/DiagramValues.h"

#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/QPainterCanvas.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"
#include "zet/ui/QtColors.h"

#include <QPainter>

#include <algorithm>

namespace zet::heatbalance {

using namespace zet::diagram;

std::optional<TColor> ValveColor(PlantTables& tables, const ArrayReader& read, const QString& valveVar)
{
    // The variable is found by name alone, without its group. Its raw value at index 1 is compared
    // without any unit conversion: 0.05 gives red and 0.2 gives lime.
    const std::optional<PlantVariable> variable = tables.VariableNamed(valveVar);
    if (!variable || variable->calcRefArray.isEmpty())
        return std::nullopt;
    const double value = read(variable->calcRefArray.at(0).toLatin1(), variable->calcRefIndex1);
    return value <= 0.1 ? clRed : clLime;
}

void ShowPlantValues(DiagramObject& root, PlantTables& tables, const ArrayReader& read)
{
    for (const auto& child : root.Children()) {
        if (auto* box = dynamic_cast<TValues*>(child.get())) {
            const ValueBoxLines built = BuildValueBoxLines(
                tables, read, box->VarGroup(), RowsOfLists(box->Lables(), box->Variables()), false);
            // A box whose group is not in the group table keeps the lines it already had.
            if (built.groupKnown)
                box->SetLines(built.lines);
        } else if (auto* valve = dynamic_cast<TValve*>(child.get())) {
            if (const std::optional<TColor> color = ValveColor(tables, read, valve->ValveVar()))
                valve->SetHandleTopColor(*color);
        }
        // The recursion also reaches the children nested inside value boxes and valves.
        ShowPlantValues(*child, tables, read);
    }
}

QImage PaintScrollBoxPicture(DiagramScrollBox& box)
{
    // Clamping keeps the image at least 1 by 1 and within the paint limit.
    const int width = std::clamp(box.Width(), 1, DiagramControl::kMaxPaintExtent);
    const int height = std::clamp(box.Height(), 1, DiagramControl::kMaxPaintExtent);
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 per inch
    image.setDotsPerMeterY(3780);
    image.fill(ui::toQColor(box.Color()));
    QPainter painter(&image);
    for (const auto& child : box.Children())
        if (auto* control = dynamic_cast<DiagramControl*>(child.get()))
            QPainterCanvas::PaintControlAt(painter, *control, QPoint(control->Left(), control->Top()));
    return image;
}

} // namespace zet::heatbalance
