#pragma once

#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>

namespace zet::db {
class Table;
}

namespace zet::dbcontrols {

// One column of a DataGrid: a field of the table (stored or look-up).
struct GridColumn {
    QString fieldName;
    QString title; // the field's displayLabel, else its name, when empty
    int width = 0; // design pixels (scaled to the grid's font); 0 leaves the grid's default
    bool visible = true;
    bool readOnly = false;
    // A drop-down of fixed texts offered while the cell is edited.
    QStringList pickList;
    // A drop-down of the values of lookupField in lookupTable's rows (as its
    // filter shows them when the cell editor opens): for look-up fields.
    db::Table* lookupTable = nullptr;
    QString lookupField;
    int dropDownRows = 7;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace zet::dbcontrols
