/*
 * Defines the scan table, a timestamp key followed by text, logical, short and 14 number fields,
 * and builds its records with the values in that same field order.
 */
#include "zet/benchsupport/ScanTable.h"

#include <QDateTime>

namespace zet::bench {

using paradox::FieldType;

paradox::TableDef ScanTable(int blockSize)
{
    paradox::TableDef def;
    def.blockSize = blockSize;
    def.keyFieldCount = 1;
    def.fields.push_back({QStringLiteral("TrialDateTime"), FieldType::Timestamp, 0});
    def.fields.push_back({QStringLiteral("Description"), FieldType::Alpha, 40});
    def.fields.push_back({QStringLiteral("Mode"), FieldType::Alpha, 10});
    def.fields.push_back({QStringLiteral("Duration"), FieldType::Alpha, 10});
    def.fields.push_back({QStringLiteral("Valid"), FieldType::Logical, 0});
    def.fields.push_back({QStringLiteral("Flags"), FieldType::Short, 0});
    for (int i = 1; i <= 14; ++i)
        def.fields.push_back({QStringLiteral("Value%1").arg(i), FieldType::Number, 0});
    return def;
}

paradox::Record ScanRecord(int key, std::mt19937& rng)
{
    paradox::Record r;
    // Key 90 gives 2000-01-01 01:30.
    r.push_back(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).addSecs(qint64(key) * 60));
    r.push_back(QStringLiteral("Trial number %1").arg(key));
    // Keys divisible by 3 get Manual, the rest Trial.
    r.push_back(key % 3 ? QStringLiteral("Trial") : QStringLiteral("Manual"));
    r.push_back(QStringLiteral("00:30"));
    r.push_back(key % 2 == 0);
    r.push_back(std::int64_t(key % 1000));
    // Each number lies in 0 .. 99999/7, about 14285.6; the same rng seed gives the same records.
    for (int i = 0; i < 14; ++i)
        r.push_back(double(rng() % 100000) / 7.0);
    return r;
}

} // namespace zet::bench
