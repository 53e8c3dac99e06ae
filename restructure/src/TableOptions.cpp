/*
 * Changes one restructure option of the open table and leaves it open again. The table must be
 * open, exclusive and of type PARADOX, or a RestructureError is thrown before anything changes.
 * The setters below only format their value and pass it on with the option name.
 */
#include "zet/restructure/TableOptions.h"

#include "zet/restructure/RestructureError.h"

namespace zet::restructure {

void RestructureTableOption(TableEngine& table, const QString& name, const QString& value)
{
    if (!table.isTableOpen())
        throw RestructureError(QStringLiteral("Table must be open to complete restructure operation"));
    if (!table.isTableExclusive())
        throw RestructureError(
            QStringLiteral("Table must be opened exclusively to complete restructure operation"));
    if (table.cursorProperties().tableType != QLatin1String("PARADOX"))
        throw RestructureError(QStringLiteral("Table is not a Paradox table type"));

    const QString tableName = table.tableName();
    // No other program may open the table between closing and reopening it.
    const std::shared_ptr<void> kept = table.keepFromOthers(tableName);
    table.closeTable();
    // The table is reopened with the same arguments on success and on failure, so the caller keeps
    // an open table either way.
    try {
        table.restructure(tableName, name, value);
    } catch (...) {
        // A reopening error replaces the restructure's error.
        table.openTable(tableName, true);
        throw;
    }
    table.openTable(tableName, true);
}

void SetTableLevel(TableEngine& table, std::uint8_t level)
{
    // QString::number promotes the uint8_t to an integer, so level 7 gives "7" rather than a
    // character.
    RestructureTableOption(table, QStringLiteral("LEVEL"), QString::number(level));
}

void SetTableBlockSize(TableEngine& table, unsigned blockSize)
{
    RestructureTableOption(table, QStringLiteral("BLOCK SIZE"), QString::number(blockSize));
}

void SetStrictIntegrity(TableEngine& table, bool strict)
{
    RestructureTableOption(table, QStringLiteral("STRICTINTEGRTY"),
                           strict ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

} // namespace zet::restructure
