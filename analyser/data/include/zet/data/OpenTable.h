#pragma once

#include "zet/data/TDM_System.h"

namespace zet::data {

// A table of the data module, or null while there is no data module or the
// table is closed: what a dialog over that table acts on.
inline db::Table* OpenTable(db::Table TDM_System::*table)
{
    if (!DM_System || !(DM_System->*table).active())
        return nullptr;
    return &(DM_System->*table);
}

} // namespace zet::data
