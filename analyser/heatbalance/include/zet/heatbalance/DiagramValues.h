#pragma once

#include "zet/common/Colors.h"
#include "zet/diagram/DiagramObject.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/heatbalance/PlantValueText.h"

#include <QImage>

#include <optional>

namespace zet::heatbalance {

// A valve's handle colour for its variable's library value: clRed when the
// value is at most 0.1, else clLime. None when no variable of any group has
// that name (ignoring case) or it has no CalcRefArray: the valve keeps its
// stored colour. The value is read without unit conversion.
std::optional<TColor> ValveColor(PlantTables& tables, const ArrayReader& read, const QString& valveVar);

// Fills the diagram below `root` with the current values, every object in
// tree order: a value box whose group is a key of the group table gets its
// Lines rebuilt (BuildValueBoxLines; a variable without a CalcRefArray shows
// "N/A"), one of another group keeps its stored lines; a valve whose variable
// is found gets its handle colour. Nothing else changes.
void ShowPlantValues(diagram::DiagramObject& root, PlantTables& tables, const ArrayReader& read);

// The scroll box as a picture of its size: its colour, then every element
// at its place, back to front (sizes normalised as painting does).
QImage PaintScrollBoxPicture(diagram::DiagramScrollBox& box);

} // namespace zet::heatbalance
