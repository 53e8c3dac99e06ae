#pragma once

#include <QString>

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
    explicit TableReservation(const QString& dbPath);
    ~TableReservation();
    TableReservation(const TableReservation&) = delete;
    TableReservation& operator=(const TableReservation&) = delete;

private:
    QString key_;
    std::shared_ptr<TableLock> lock_;
};

} // namespace zet::db
