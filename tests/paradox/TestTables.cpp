/*
 * Builds a Paradox table definition and matching records for the paradox tests. analyserStyleTable
 * lays out ten fields of mixed types and removes the types that levels 3 and 4 lack.
 * analyserStyleRecords takes any definition and fills each field by matching its name, so it also
 * fills the shorter layouts. Records come out in index order, and every fifth one, starting at
 * index 3, leaves all fields but Id null.
 */
#include "TestTables.h"

namespace zet::test {

using namespace paradox;

TableDef analyserStyleTable(int level, int blockSize, int keyFields)
{
    TableDef def;
    def.level = level;
    def.blockSize = blockSize;
    def.keyFieldCount = keyFields;
    def.fields = {
        {QStringLiteral("Id"), FieldType::Long, 0},        {QStringLiteral("Name"), FieldType::Alpha, 20},
        {QStringLiteral("Count"), FieldType::Short, 0},    {QStringLiteral("Value"), FieldType::Number, 0},
        {QStringLiteral("Active"), FieldType::Logical, 0}, {QStringLiteral("Stamp"), FieldType::Timestamp, 0},
        {QStringLiteral("Day"), FieldType::Date, 0},       {QStringLiteral("At"), FieldType::Time, 0},
        {QStringLiteral("Notes"), FieldType::Memo, 24},    {QStringLiteral("Picture"), FieldType::Graphic, 0},
    };
    // From Id, Name, Count, Value, Active, Stamp, Day, At, Notes, Picture, level 4 keeps seven
    // fields: Id, Name, Count, Value, Day, Notes, Picture.
    if (level < 5) {
        // Levels 3 and 4 know no long, logical, time and timestamp fields.
        def.fields[0].type = FieldType::Short;
        // This drops Active and Stamp. At then moves to index 5, so the next erase has to run
        // after this one.
        def.fields.erase(def.fields.begin() + 4, def.fields.begin() + 6);
        def.fields.erase(def.fields.begin() + 5);
        // Level 3 keeps Id, Name, Count, Value and Day, which loses the memo and graphic fields
        // too.
        if (level < 4)
            def.fields.resize(5);
    }
    return def;
}

std::vector<Record> analyserStyleRecords(const TableDef& def, int count)
{
    std::vector<Record> out;
    for (int i = 0; i < count; ++i) {
        // Records 3, 8, 13 and so on. Id is set before this check, so these records still get a
        // key.
        const bool empty = i % 5 == 3;
        Record r;
        // The values below are chosen so that record i=2 gives Id -6, Count 2, Value -2.499 and a
        // memo repeated three times. Picture bytes go only to records where i is a multiple of 3.
        // Every other picture stays a default-constructed Value.
        for (const FieldDef& f : def.fields) {
            const QString& n = f.name;
            Value v;
            if (n == QLatin1String("Id"))
                v = std::int64_t(i * 7 - 20);
            else if (empty)
                v = std::monostate{};
            else if (n == QLatin1String("Name"))
                v = QStringLiteral("Pump %1 \u00e9\u00df\u20ac").arg(i);
            else if (n == QLatin1String("Count"))
                v = std::int64_t(i % 2 ? -i : i);
            else if (n == QLatin1String("Value"))
                v = i == 0 ? 0.0 : -1.25 * i + 1e-3;
            else if (n == QLatin1String("Active"))
                v = i % 2 == 0;
            else if (n == QLatin1String("Stamp"))
                v = QDateTime(QDate(2003, 1 + i % 12, 1 + i % 28), QTime(i % 24, i % 60, (i * 7) % 60));
            else if (n == QLatin1String("Day"))
                v = QDate(1999 + i % 30, 12, 31);
            else if (n == QLatin1String("At"))
                v = QTime(0, 0).addSecs(i * 37);
            else if (n == QLatin1String("Notes"))
                v = i % 2 ? QStringLiteral("short")
                          : QStringLiteral("A memo longer than its record part, number %1. ")
                                .arg(i)
                                .repeated(1 + i % 3);
            else if (n == QLatin1String("Picture") && i % 3 == 0)
                v = QByteArray(5000 + i, char(i));
            r.push_back(v);
        }
        out.push_back(r);
    }
    return out;
}

} // namespace zet::test
