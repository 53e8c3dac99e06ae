// Throughput of the table file layer against pxlib on the same files: a full
// scan, 10,000 keyed look-ups, inserting records in random key order, and a
// block-size restructure of a large table against a plain file copy.
// Usage: paradox_bench <scratch folder> [records] [restructure MB]

#include <zet/paradox/Paradox.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <unistd.h>

using namespace zet::paradox;

namespace {

// About 20 fields of the types the analyser's trial and trend tables use.
TableDef benchTable(int blockSize = 4096)
{
    TableDef def;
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

Record benchRecord(int key, std::mt19937& rng)
{
    Record r;
    r.push_back(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).addSecs(qint64(key) * 60));
    r.push_back(QStringLiteral("Trial number %1").arg(key));
    r.push_back(key % 3 ? QStringLiteral("Trial") : QStringLiteral("Manual"));
    r.push_back(QStringLiteral("00:30"));
    r.push_back(key % 2 == 0);
    r.push_back(std::int64_t(key % 1000));
    for (int i = 0; i < 14; ++i)
        r.push_back(double(rng() % 100000) / 7.0);
    return r;
}

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

void quiet(pxdoc_t*, int, const char*, void*) {}

pxdoc_t* pxOpen(const QString& path)
{
    pxdoc_t* px = PX_new2(quiet, nullptr, nullptr, nullptr);
    if (PX_open_file(px, QFile::encodeName(path).constData()) < 0) {
        std::fprintf(stderr, "pxlib cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    return px;
}

void freeRecord(pxdoc_t* px, pxval_t** vals)
{
    const int n = PX_get_num_fields(px);
    for (int i = 0; i < n; ++i) {
        const int type = px->px_head->px_fields[i].px_ftype;
        if ((type == pxfAlpha || type == pxfBCD || type == pxfBytes) && !vals[i]->isnull &&
            vals[i]->value.str.val)
            px->free(px, vals[i]->value.str.val);
        px->free(px, vals[i]);
    }
    px->free(px, vals);
}

void line(const char* what, double ours, double theirs, const char* unit)
{
    std::printf("%-34s ours %12.0f %s   pxlib %12.0f %s   ratio %.2fx\n", what, ours, unit, theirs, unit,
                ours / theirs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: paradox_bench <scratch folder> [records] [restructure MB]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const int count = argc > 2 ? std::atoi(argv[2]) : 200000;
    const int restructureMb = argc > 3 ? std::atoi(argv[3]) : 100;
    PX_boot();
    std::mt19937 rng(42);

    // Build the table in key order.
    const QString scanPath = dir.filePath(QStringLiteral("Scan.DB"));
    {
        QElapsedTimer t;
        t.start();
        auto table = TableFile::create(scanPath, benchTable());
        for (int i = 0; i < count; ++i)
            table->insert(benchRecord(i, rng));
        table->flush(true);
        std::printf("built %d records of %d bytes (%.1f MB) in %.2f s\n", count,
                    table->properties().recordSize, double(QFileInfo(scanPath).size()) / 1e6, seconds(t));
    }

    // Full scan.
    double oursScan = 0;
    double pxScan = 0;
    {
        QElapsedTimer t;
        t.start();
        auto table = TableFile::open(scanPath, TableFile::Mode::ReadOnly);
        std::size_t sink = 0;
        for (int i = 0; i < table->recordCount(); ++i)
            sink += table->read(i).size();
        oursScan = count / seconds(t);
        t.restart();
        pxdoc_t* px = pxOpen(scanPath);
        for (int i = 0; i < PX_get_num_records(px); ++i) {
            pxval_t** vals = PX_retrieve_record(px, i);
            sink += vals ? 1 : 0;
            freeRecord(px, vals);
        }
        PX_close(px);
        PX_delete(px);
        pxScan = count / seconds(t);
        if (sink == 0)
            std::printf("(nothing read)\n");
        line("full scan", oursScan, pxScan, "rec/s");
    }

    // Keyed look-ups: ours by findKey; pxlib through its primary index
    // (binary search of the index entries, then the records of that block).
    {
        std::vector<int> keys(10000);
        for (int& k : keys)
            k = int(rng() % unsigned(count));
        std::vector<Record> keyRecords;
        for (int k : keys)
            keyRecords.push_back({QDateTime(QDate(2000, 1, 1), QTime(0, 0)).addSecs(qint64(k) * 60)});
        QElapsedTimer t;
        t.start();
        auto table = TableFile::open(scanPath, TableFile::Mode::ReadOnly);
        int found = 0;
        for (const Record& key : keyRecords) {
            const auto pos = table->findKey(key);
            if (pos) {
                table->read(*pos);
                ++found;
            }
        }
        const double ours = double(keys.size()) / seconds(t);

        t.restart();
        pxdoc_t* px = pxOpen(scanPath);
        pxdoc_t* pindex = PX_new2(quiet, nullptr, nullptr, nullptr);
        const QString pxPath = dir.filePath(QStringLiteral("Scan.PX"));
        if (PX_open_file(pindex, QFile::encodeName(pxPath).constData()) < 0 ||
            PX_read_primary_index(pindex) < 0) {
            std::fprintf(stderr, "pxlib cannot read the primary index\n");
            return 1;
        }
        auto* entries = static_cast<pxpindex_t*>(pindex->px_data);
        const int n = pindex->px_datalen;
        std::vector<int> leaves;
        for (int i = 0; i < n; ++i)
            if (entries[i].level == 1)
                leaves.push_back(i);
        std::vector<int> firstRecord(leaves.size() + 1, 0);
        for (size_t i = 0; i < leaves.size(); ++i)
            firstRecord[i + 1] = firstRecord[i] + entries[leaves[i]].numrecords;
        int pxFound = 0;
        for (int k : keys) {
            const double ms =
                (double(QDate(2000, 1, 1).toJulianDay() - 1721425) * 86400.0 + double(k) * 60) * 1000.0;
            char key[8];
            PX_put_data_double(px, key, 8, ms);
            size_t lo = 0;
            size_t hi = leaves.size();
            while (lo + 1 < hi) {
                const size_t mid = (lo + hi) / 2;
                if (std::memcmp(entries[leaves[mid]].data, key, 8) <= 0)
                    lo = mid;
                else
                    hi = mid;
            }
            for (int r = firstRecord[lo]; r < firstRecord[lo + 1]; ++r) {
                pxval_t** vals = PX_retrieve_record(px, r);
                const bool hit = vals && !vals[0]->isnull && vals[0]->value.dval == ms;
                freeRecord(px, vals);
                if (hit) {
                    ++pxFound;
                    break;
                }
            }
        }
        const double theirs = double(keys.size()) / seconds(t);
        PX_close(pindex);
        PX_delete(pindex);
        PX_close(px);
        PX_delete(px);
        line("keyed look-up (10,000 keys)", ours, theirs, "key/s");
        if (found != int(keys.size()) || pxFound != int(keys.size()))
            std::printf("  found ours %d, pxlib %d of %zu\n", found, pxFound, keys.size());
    }

    // Insert in random key order: ours keeps key order; pxlib appends (it
    // has no keyed insert), so its figure is the cheaper operation.
    {
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        std::vector<Record> records;
        records.reserve(order.size());
        for (int k : order)
            records.push_back(benchRecord(k, rng));

        QElapsedTimer t;
        t.start();
        {
            auto table = TableFile::create(dir.filePath(QStringLiteral("Insert.DB")), benchTable());
            for (const auto& r : records)
                table->insert(r);
            table->flush(true);
        }
        const double ours = count / seconds(t);

        const TableDef def = benchTable();
        t.restart();
        pxdoc_t* px = PX_new2(quiet, nullptr, nullptr, nullptr);
        std::vector<pxfield_t> fields(def.fields.size());
        for (size_t i = 0; i < def.fields.size(); ++i) {
            fields[i].px_fname = PX_strdup(px, def.fields[i].name.toLatin1().constData());
            fields[i].px_ftype = char(def.fields[i].type);
            fields[i].px_flen = storedFieldSize(def.fields[i]);
            fields[i].px_fdc = 0;
        }
        auto* pxFields = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * fields.size(), "fields"));
        std::memcpy(pxFields, fields.data(), sizeof(pxfield_t) * fields.size());
        PX_create_file(px, pxFields, int(fields.size()),
                       QFile::encodeName(dir.filePath(QStringLiteral("PxInsert.db"))).constData(),
                       pxfFileTypNonIndexDB);
        std::vector<QByteArray> texts;
        std::vector<pxval_t> store(def.fields.size());
        std::vector<pxval_t*> vals(def.fields.size());
        for (const auto& r : records) {
            texts.clear();
            for (size_t i = 0; i < r.size(); ++i) {
                pxval_t& v = store[i];
                std::memset(&v, 0, sizeof v);
                vals[i] = &v;
                if (auto s = std::get_if<QString>(&r[i])) {
                    texts.push_back(s->toLatin1());
                    v.value.str.val = texts.back().data();
                    v.value.str.len = int(texts.back().size());
                } else if (auto d = std::get_if<double>(&r[i])) {
                    v.value.dval = *d;
                } else if (auto n = std::get_if<std::int64_t>(&r[i])) {
                    v.value.lval = long(*n);
                } else if (auto b = std::get_if<bool>(&r[i])) {
                    v.value.lval = *b;
                } else if (auto dt = std::get_if<QDateTime>(&r[i])) {
                    v.value.dval = (double(dt->date().toJulianDay() - 1721425) * 86400.0 +
                                    dt->time().msecsSinceStartOfDay() / 1000.0) *
                                   1000.0;
                }
            }
            texts.reserve(8);
            PX_insert_record(px, vals.data());
        }
        PX_close(px);
        PX_delete(px);
        const double theirs = count / seconds(t);
        line("insert, random key order", ours, theirs, "rec/s");
    }

    // Block-size restructure of a large table against a plain copy.
    {
        const QString bigPath = dir.filePath(QStringLiteral("Big.DB"));
        TableDef def = benchTable(2048);
        {
            auto table = TableFile::create(bigPath, def);
            const qint64 target = qint64(restructureMb) * 1000 * 1000;
            const int perBlock = (2048 - 6) / table->properties().recordSize;
            const qint64 records = target / 2048 * perBlock;
            for (qint64 i = 0; i < records; ++i)
                table->insert(benchRecord(int(i), rng));
            table->flush(true);
        }
        const double mb = double(QFileInfo(bigPath).size()) / 1e6;
        QElapsedTimer t;
        t.start();
        QFile::copy(bigPath, dir.filePath(QStringLiteral("Copy.DB")));
        const double copy = seconds(t);
        t.restart();
        {
            QFile::copy(bigPath, dir.filePath(QStringLiteral("Copy2.DB")));
            QFile f(dir.filePath(QStringLiteral("Copy2.DB")));
            f.open(QIODevice::ReadOnly);
            ::fsync(f.handle());
        }
        const double copySync = seconds(t);
        t.restart();
        restructure(bigPath, QStringLiteral("BLOCK SIZE"), QStringLiteral("4096"));
        const double rest = seconds(t);
        std::printf("restructure %.0f MB 2048->4096        %.2f s   plain copy %.2f s (%.2fx)   copy+fsync "
                    "%.2f s (%.2fx)\n",
                    mb, rest, copy, rest / copy, copySync, rest / copySync);
    }
    return 0;
}
