#pragma once

#include <QImage>
#include <QString>

namespace zet::db {
class Table;
}

namespace zet::data {

// The vessel's ship name and logo from the options table's first row, for
// report headers; empty when the table is closed or has no row.
struct VesselHeading {
    QString shipName;
    QImage logo;
};
VesselHeading ReadVesselHeading(db::Table& options);

} // namespace zet::data
