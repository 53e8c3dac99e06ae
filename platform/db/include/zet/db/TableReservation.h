#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace zet::db {

class TableLock;

// Keeps one table from every other program and window for as long as it
// lives: verify, rebuild and restructure hold one from their first step to
// their last. Cursors of this process opened while it lives use it (so a
// table closed and opened again in between is never free for others).
// Throws TableBusyError when the table is open anywhere, here included.
class TableReservation {
public:
    // Open: a table open anywhere is busy. FromExclusiveOpen: a table this
    // process has open exclusively is taken over as it is (so closing it
    // next leaves it reserved); open elsewhere it is still busy.
    enum class Take { Closed, FromExclusiveOpen };
    explicit TableReservation(const QString& dbPath, Take take = Take::Closed);
    ~TableReservation();

    // Runs change, which replaces the table's files in the file layer (a
    // restructure, a rebuild), keeping the table from everyone else
    // throughout; a reservation of this process goes on over the new files.
    // Throws TableBusyError when the table is open anywhere but in that
    // reservation.
    static void replaceFiles(const QString& dbPath, const std::function<void()>& change);
    TableReservation(const TableReservation&) = delete;
    TableReservation& operator=(const TableReservation&) = delete;

private:
    QString key_;
    std::shared_ptr<TableLock> lock_;
};

} // namespace zet::db
