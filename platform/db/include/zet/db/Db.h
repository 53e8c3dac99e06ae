#pragma once

// The table engine: aliases, sessions, tables, cursors, batch moves and a
// grid model over Paradox tables. No SQL and no filter texts: filters,
// look-ups and deletes are typed operations.
//
// How the layers fit
//
//   files        zet::paradox::TableFile reads and writes one table family.
//                It knows nothing of other cursors or programs.
//   table state  One TableState per table file and process (internal),
//                shared by every cursor on that file: the open file, the
//                family's cross-process lock (shared while open, exclusive
//                for exclusive opens, create and delete; a write lock around
//                each change) and a generation number that moves on every
//                change, made here or read in from another program through
//                the header's change counter.
//   cursors      Table: one per data-module component (`Tab_Units`,
//                `Tab_VarConfig2`, ...). Its own current row, edit buffer,
//                filter predicate, master link, fields with their text
//                handlers and display formats, and events. A cursor whose
//                table state moved re-finds its row (by key, or by content
//                on unkeyed tables) the next time it is used.
//   data sources DataSource: the `DS_` links that forms and detail tables
//                bind to.
//   Qt model     TableModel: a QAbstractTableModel over one cursor for the
//                grids, in step with the cursor's current row.
//
// Where tables live: DbConfig (the aliases file, $ZET_DBCONFIG) and Session
// (named sessions with network control and private folders). Table objects
// name an alias or folder, a file and a session, and can be re-pointed
// while closed.
//
// Typical use, as the data module does it:
//
//     Tab_Units.setDatabaseName("ZET");
//     Tab_Units.setTableName("ZETConfigTab_Units.DB");
//     Tab_Units.setSession(Session_ZET);
//     Tab_Units.afterPost = TablesAfterPost;       // flushBuffers()
//     Tab_Units.open();
//     if (Tab_Units.findKey({unitName}))
//         factor = Tab_Units.fieldByName("FactorPos").asFloat();
//
//     Tab_VarConfig.applyFilter([](const Row& r) {
//         const QString t = r.asString("VarType");
//         return t == "On-Line" || t == "Manual";
//     });
//     for (Tab_VarConfig.first(); !Tab_VarConfig.eof(); Tab_VarConfig.next()) ...
//     Tab_VarConfig.removeFilter();
//
//     // a typed delete in place of a statement built from a stored name
//     Tab_ImportLog.deleteWhere([&](const Row& r) {
//         return r.asString("VesselName") == CurrentVessel;
//     });
//
// Moving a cursor, refreshing it or starting another edit ends a pending
// edit or insert: posted when a field was set, else cancelled.
//
// Between programs: each table is locked on its own .DB file (byte-range
// locks that vanish with their process; no lock files). Opening holds a
// shared lock, an exclusive open, create or delete an exclusive one; every
// change is made under a write lock after taking in what other programs
// flushed, and is written and synced to disk before the lock goes. A user
// who may only read the .DB gets the table read-only. Names in a folder
// change (create, delete, restructure, rebuild) under a guard on the folder.
// The aliases file format is described in DbConfig.h.

#include <zet/db/BatchMove.h>
#include <zet/db/DataSource.h>
#include <zet/db/DbConfig.h>
#include <zet/db/DbError.h>
#include <zet/db/Field.h>
#include <zet/db/FieldDefs.h>
#include <zet/db/Row.h>
#include <zet/db/Session.h>
#include <zet/db/Table.h>
#include <zet/db/TableModel.h>
#include <zet/db/TableReservation.h>
