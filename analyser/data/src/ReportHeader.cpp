/*
 * Reads the ship name and, when present, the logo from the first row of the options table; a
 * closed or empty table yields a default-constructed heading.
 */
#include "zet/data/ReportHeader.h"

#include "zet/db/Table.h"
#include "zet/dbcontrols/GraphicBlob.h"

namespace zet::data {

VesselHeading ReadVesselHeading(db::Table& options)
{
    VesselHeading heading;
    if (!options.active() || options.isEmpty())
        return heading;
    options.withRow(0, [&] {
        heading.shipName = options.fieldByName(QStringLiteral("ShipName")).displayText();
        // The Logo field may be absent or null, and then the heading keeps no logo.
        if (db::Field* field = options.findField(QStringLiteral("Logo")); field && !field->isNull())
            heading.logo = dbcontrols::decodeGraphic(field->asBytes());
    });
    return heading;
}

} // namespace zet::data
