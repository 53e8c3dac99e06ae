#pragma once

#include "zet/db/Table.h"

#include <QString>
#include <QVariant>

#include <map>
#include <vector>

namespace zet::test {

// Every row of a table, in key order, read from disk by a reader of its own
// (not through the writer's open table). A null field reads as an invalid
// QVariant.
inline std::vector<std::map<QString, QVariant>> AllRows(const QString& path)
{
    db::Table reader;
    reader.setTableName(path);
    reader.open();
    std::vector<std::map<QString, QVariant>> rows;
    for (reader.first(); !reader.eof(); reader.next()) {
        auto& row = rows.emplace_back();
        for (int i = 0; i < reader.fieldCount(); ++i)
            row[reader.field(i).fieldName()] =
                reader.field(i).isNull() ? QVariant() : reader.field(i).asVariant();
    }
    return rows;
}

} // namespace zet::test
