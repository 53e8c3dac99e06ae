// Throughput of the table file layer against its anchors on the same files:
// - scan: a full scan against pxlib;
// - lookup: 10,000 keyed look-ups against pxlib (one run);
// - insert: inserting records in random key order against pxlib (one run);
// - restructure: a block-size restructure of a large table against a copy of
//   its files synced to disk, with the restructure's peak memory;
// - descending: inserting records in descending key order against the same
//   records in key order: the file sizes and the time.
// The timed rows run each side `runs` times, the two sides in turn, and print
// median and range.
// Usage: paradox_bench <scratch folder> [records] [restructure MB] [runs] [parts, comma-separated]

#include <zet/benchsupport/BenchFigures.h>
#include <zet/benchsupport/ScanTable.h>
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
#include <functional>
#include <numeric>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zet::paradox;
using namespace zet::bench;

namespace {

double seconds(const QElapsedTimer& t)
{
    // Nanoseconds to seconds; callers multiply by 1000 where they want milliseconds.
    return double(t.nsecsElapsed()) / 1e9;
}

// Error handler that drops every pxlib message, so failures show only through the return values
// checked below.
void quiet(pxdoc_t*, int, const char*, void*) {}

// Opens a table with pxlib or ends the whole process, so callers never get back a handle that
// failed to open.
pxdoc_t* pxOpen(const QString& path)
{
    pxdoc_t* px = PX_new2(quiet, nullptr, nullptr, nullptr);
    if (PX_open_file(px, QFile::encodeName(path).constData()) < 0) {
        std::fprintf(stderr, "pxlib cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    return px;
}

// Frees what PX_retrieve_record returned. Only Alpha, BCD and Bytes values own a separate string
// buffer, and that buffer is freed only when the value is not null. Each value cell and then the
// array are released with the document's own allocator.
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

// The ratio is ours divided by theirs, so for rates such as key/s a ratio above 1 favours ours.
// For example, 50000 against 25000 prints 2.00x.
void line(const char* what, double ours, double theirs, const char* unit)
{
    std::printf("%-34s ours %12.0f %s   pxlib %12.0f %s   ratio %.2fx\n", what, ours, unit, theirs, unit,
                ours / theirs);
}

// The first figures are ours and the second the anchor's, matching the order of the two lambdas
// given to FiguresInTurn.
void row(const char* what, const char* anchorName, const std::pair<Figures, Figures>& s, const char* unit,
         int runs)
{
    std::printf("%s (%d runs each, in turn)\n", what, runs);
    std::printf("  %-28s median %10.3f %s  (range %.3f .. %.3f)\n", "ours", s.first.median, unit, s.first.low,
                s.first.high);
    std::printf("  %-28s median %10.3f %s  (range %.3f .. %.3f)\n", anchorName, s.second.median, unit,
                s.second.low, s.second.high);
}

// Sums the sizes of the .DB, .PX and .MB files that share the table's base name; any that does not
// exist counts as zero. For "Big.DB" it looks at Big.DB, Big.PX and Big.MB in the same folder,
// using these upper-case extensions exactly.
qint64 familySize(const QString& dbPath)
{
    const QFileInfo fi(dbPath);
    qint64 total = 0;
    for (const QString& ext : {QStringLiteral("DB"), QStringLiteral("PX"), QStringLiteral("MB")}) {
        const QFileInfo f(fi.dir().filePath(fi.completeBaseName() + QLatin1Char('.') + ext));
        if (f.exists())
            total += f.size();
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    // Child mode, taken only with exactly three arguments, as the parent passes them at 367: the
    // table file and the new block size. It runs before QCoreApplication is built, so the child
    // never constructs one.
    if (argc == 4 && std::strcmp(argv[1], "--restructure") == 0) {
        // One restructure in a fresh process: its time, and the peak memory it
        // adds to the process as it stood before (the peak counter is reset
        // once the libraries are in).
        const QString file = QString::fromLocal8Bit(argv[2]);
        (void)QFileInfo(file).size();
        // Resident size in KiB before the restructure. A QFileInfo call has already run above it,
        // so memory that call brings in counts towards this baseline and not towards the
        // restructure.
        const long before = ProcessStatusKiB("VmRSS:");
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        QElapsedTimer t;
        t.start();
        // The timed span covers only the restructure itself, not the process start-up or the
        // baseline readings.
        restructure(file, QStringLiteral("BLOCK SIZE"), QString::fromLocal8Bit(argv[3]));
        const double secs = seconds(t);
        // Prints seconds, peak resident KiB and baseline KiB on one line; the parent's sscanf at
        // 371 needs all three in this order.
        std::printf("%.6f %ld %ld\n", secs, ProcessStatusKiB("VmHWM:"), before);
        return 0;
    }
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: paradox_bench <scratch folder> [records] [restructure MB] [runs] "
                             "[scan,lookup,insert,restructure,descending]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // atoi yields 0 for text that is not a number, so a bad argument becomes zero records rather
    // than an error.
    const int count = argc > 2 ? std::atoi(argv[2]) : 200000;
    const int restructureMb = argc > 3 ? std::atoi(argv[3]) : 100;
    // Runs are clamped to at least one so that FiguresInTurn always has a figure to take a median
    // of.
    const int runs = std::max(1, argc > 4 ? std::atoi(argv[4]) : 7);
    const QStringList parts =
        QString::fromLocal8Bit(argc > 5 ? argv[5] : "scan,lookup,insert,restructure,descending")
            .split(QLatin1Char(','));
    // pxlib must be booted before any PX_new2 or PX_open_file call below.
    PX_boot();
    // One generator with a fixed seed feeds every part in turn, so the records and keys a part
    // draws depend on which earlier parts ran.
    std::mt19937 rng(42);

    // Build the table in key order.
    const QString scanPath = dir.filePath(QStringLiteral("Scan.DB"));
    // The key-ordered table is built only when scan or lookup will read it; record i is built with
    // key i, in ascending order.
    if (parts.contains(QStringLiteral("scan")) || parts.contains(QStringLiteral("lookup"))) {
        QElapsedTimer t;
        t.start();
        auto table = TableFile::create(scanPath, ScanTable());
        for (int i = 0; i < count; ++i)
            table->insert(ScanRecord(i, rng));
        table->flush(true);
        std::printf("built %d records of %d bytes (%.1f MB) in %.2f s\n", count,
                    table->properties().recordSize, double(QFileInfo(scanPath).size()) / 1e6, seconds(t));
    }

    // Full scan: open, then every record decoded.
    if (parts.contains(QStringLiteral("scan"))) {
        // Both sides add to sink so their reads have an observable effect; ours adds field counts,
        // pxlib adds one per record, and the value is only checked against zero.
        std::size_t sink = 0;
        const auto s = FiguresInTurn(
            runs,
            [&] {
                QElapsedTimer t;
                t.start();
                // Opening the file is inside the timed span on both sides.
                auto table = TableFile::open(scanPath, TableFile::Mode::ReadOnly);
                for (int i = 0; i < table->recordCount(); ++i)
                    sink += table->read(i).size();
                return seconds(t) * 1000;
            },
            [&] {
                QElapsedTimer t;
                t.start();
                pxdoc_t* px = pxOpen(scanPath);
                for (int i = 0; i < PX_get_num_records(px); ++i) {
                    pxval_t** vals = PX_retrieve_record(px, i);
                    sink += vals ? 1 : 0;
                    freeRecord(px, vals);
                }
                PX_close(px);
                PX_delete(px);
                return seconds(t) * 1000;
            });
        if (sink == 0)
            std::printf("(nothing read)\n");
        char what[96];
        std::snprintf(what, sizeof what, "full scan, %d records x %zu fields", count,
                      ScanTable().fields.size());
        row(what, "pxlib", s, "ms", runs);
        // Unlike line(), this ratio is the anchor's time over ours, so a value above 1 means ours
        // is faster.
        std::printf("  ratio: ours %.2fx faster (goal 10x)\n", s.second.median / s.first.median);
    }
    // Keyed look-ups: ours by findKey; pxlib through its primary index
    // (binary search of the entries it reads, then the records below the one
    // found).
    if (parts.contains(QStringLiteral("lookup"))) {
        // Keys are drawn with replacement from 0 to count-1, so the same key can be looked up more
        // than once.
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
        // Keys per second. The time includes the open but not building the key records, which
        // happened before the timer started.
        const double ours = double(keys.size()) / seconds(t);

        // The pxlib time includes opening both files and reading the primary index.
        t.restart();
        pxdoc_t* px = pxOpen(scanPath);
        pxdoc_t* pindex = PX_new2(quiet, nullptr, nullptr, nullptr);
        const QString pxPath = dir.filePath(QStringLiteral("Scan.PX"));
        if (PX_open_file(pindex, QFile::encodeName(pxPath).constData()) < 0 ||
            PX_read_primary_index(pindex) < 0) {
            std::fprintf(stderr, "pxlib cannot read the primary index\n");
            return 1;
        }
        // After PX_read_primary_index the index document's data is the array of top-level entries,
        // and px_datalen is their count.
        auto* entries = static_cast<pxpindex_t*>(pindex->px_data);
        const int n = pindex->px_datalen;
        // pxlib hands out the entries of the index's top level; each names the
        // records below it, which are then read one by one.
        std::vector<int> leaves;
        for (int i = 0; i < n; ++i)
            leaves.push_back(i);
        // Prefix sums of the records under each entry. firstRecord[i] is the number of the first
        // record below entry i, and the last element is the total; record counts 3 and 5 give 0,
        // 3, 8.
        std::vector<int> firstRecord(leaves.size() + 1, 0);
        for (size_t i = 0; i < leaves.size(); ++i)
            firstRecord[i + 1] = firstRecord[i] + entries[leaves[i]].numrecords;
        int pxFound = 0;
        for (int k : keys) {
            // Milliseconds built with the same expression the insert part uses at 327, so the
            // double compared at 251 matches exactly.
            const double ms =
                (double(QDate(2000, 1, 1).toJulianDay() - 1721425) * 86400.0 + double(k) * 60) * 1000.0;
            char key[8];
            // The key is encoded in pxlib's stored form, and the memcmp against the entries relies
            // on that form ordering bytes the way it orders the values.
            PX_put_data_double(px, key, 8, ms);
            size_t lo = 0;
            size_t hi = leaves.size();
            // Finds the last entry whose key is not above the sought one; if the key is below
            // every entry, lo stays at 0.
            while (lo + 1 < hi) {
                const size_t mid = (lo + hi) / 2;
                if (std::memcmp(entries[leaves[mid]].data, key, 8) <= 0)
                    lo = mid;
                else
                    hi = mid;
            }
            // Records are in key order: binary search below the entry found.
            int from = firstRecord[lo];
            // Half-open range [from, to) of record numbers below that entry.
            int to = firstRecord[lo + 1];
            while (from < to) {
                const int mid = (from + to) / 2;
                pxval_t** vals = PX_retrieve_record(px, mid);
                // A missing record or a null key reads as -1, which is below every key here, so
                // the search moves right.
                const double v = vals && !vals[0]->isnull ? vals[0]->value.dval : -1.0;
                freeRecord(px, vals);
                if (v == ms) {
                    ++pxFound;
                    break;
                }
                if (v < ms)
                    from = mid + 1;
                else
                    to = mid;
            }
        }
        const double theirs = double(keys.size()) / seconds(t);
        PX_close(pindex);
        PX_delete(pindex);
        PX_close(px);
        PX_delete(px);
        line("keyed look-up (10,000 keys)", ours, theirs, "key/s");
        // Counts are printed only when either side missed a key.
        if (found != int(keys.size()) || pxFound != int(keys.size()))
            std::printf("  found ours %d, pxlib %d of %zu\n", found, pxFound, keys.size());
    }

    // Insert in random key order: ours keeps key order; pxlib appends (it
    // has no keyed insert), so its figure is the cheaper operation.
    if (parts.contains(QStringLiteral("insert"))) {
        // Keys 0 to count-1, each exactly once, shuffled. The records are built before the timer
        // starts.
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        std::vector<Record> records;
        records.reserve(order.size());
        for (int k : order)
            records.push_back(ScanRecord(k, rng));

        QElapsedTimer t;
        t.start();
        {
            // The inner scope closes the table before the clock is read, so closing counts towards
            // our time.
            auto table = TableFile::create(dir.filePath(QStringLiteral("Insert.DB")), ScanTable());
            for (const auto& r : records)
                table->insert(r);
            table->flush(true);
        }
        const double ours = count / seconds(t);

        // The pxlib fields come from the same definition. The cast at 298 relies on the FieldType
        // values being pxlib's type codes.
        const TableDef def = ScanTable();
        t.restart();
        pxdoc_t* px = PX_new2(quiet, nullptr, nullptr, nullptr);
        std::vector<pxfield_t> fields(def.fields.size());
        for (size_t i = 0; i < def.fields.size(); ++i) {
            fields[i].px_fname = PX_strdup(px, def.fields[i].name.toLatin1().constData());
            fields[i].px_ftype = char(def.fields[i].type);
            fields[i].px_flen = storedFieldSize(def.fields[i]);
            fields[i].px_fdc = 0;
        }
        // The field array is copied into memory from the document's allocator before it is handed
        // to PX_create_file.
        auto* pxFields = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * fields.size(), "fields"));
        std::memcpy(pxFields, fields.data(), sizeof(pxfield_t) * fields.size());
        PX_create_file(px, pxFields, int(fields.size()),
                       QFile::encodeName(dir.filePath(QStringLiteral("PxInsert.db"))).constData(),
                       pxfFileTypNonIndexDB);
        // Holds the Latin-1 bytes that the text values point into; they must stay alive until
        // PX_insert_record has run for that record.
        std::vector<QByteArray> texts;
        std::vector<pxval_t> store(def.fields.size());
        std::vector<pxval_t*> vals(def.fields.size());
        for (const auto& r : records) {
            texts.clear();
            for (size_t i = 0; i < r.size(); ++i) {
                pxval_t& v = store[i];
                // Each value is zeroed first, so isnull is false and any member this record does
                // not set reads zero.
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
        // Records per second, with closing the pxlib file included in the time.
        const double theirs = count / seconds(t);
        line("insert, random key order", ours, theirs, "rec/s");
    }

    // Block-size restructure of a large table (2048 -> 4096 and back, in
    // turn) against copying its files and syncing them to disk, as `cp`
    // then `sync` would. Each restructure runs in a process of its own, which
    // also reports the memory it adds.
    if (parts.contains(QStringLiteral("restructure"))) {
        const QString bigPath = dir.filePath(QStringLiteral("Big.DB"));
        // The large table starts at block size 2048; the first restructure run takes it to 4096.
        TableDef def = ScanTable(2048);
        {
            auto table = TableFile::create(bigPath, def);
            const qint64 target = qint64(restructureMb) * 1000 * 1000;
            // Subtracts 6 bytes from each 2048-byte block before dividing by the record size. With
            // 100-byte records that gives 20 per block, and 100 MB gives 100000000 / 2048 = 48828
            // blocks, or 976560 records.
            const int perBlock = (2048 - 6) / table->properties().recordSize;
            const qint64 records = target / 2048 * perBlock;
            for (qint64 i = 0; i < records; ++i)
                table->insert(ScanRecord(int(i), rng));
            table->flush(true);
        }
        // The size is taken before any restructure changes the block size.
        const double mb = double(familySize(bigPath)) / 1e6;
        std::vector<double> peaks;
        std::vector<double> wholePeaks;
        bool big = false;
        const QByteArray file = QFile::encodeName(bigPath);
        const auto s = FiguresInTurn(
            runs,
            [&] {
                // The block size alternates, 4096 on the first run and then 2048, so every run
                // changes it from the one before. After an odd number of runs the table is left at
                // 4096.
                big = !big;
                const QByteArray text =
                    OutputOfThisProgram(argv[0], {"--restructure", file.constData(), big ? "4096" : "2048"});
                double secs = 0;
                long hwm = 0;
                long base = 0;
                if (std::sscanf(text.constData(), "%lf %ld %ld", &secs, &hwm, &base) != 3) {
                    std::fprintf(stderr, "the restructure failed\n");
                    std::exit(1);
                }
                // KiB over 1024 gives MB. The first list holds the peak above the child's
                // pre-restructure size, the second the child's whole peak.
                peaks.push_back(double(hwm - base) / 1024.0);
                wholePeaks.push_back(double(hwm) / 1024.0);
                return secs;
            },
            [&] {
                return CopyTableAndSyncSeconds(dir.path(), QStringLiteral("Big"), QStringLiteral("Copy"));
            });
        char what[96];
        std::snprintf(what, sizeof what, "restructure of %.0f MB, block size 2048 <-> 4096", mb);
        row(what, "copy of its files + sync", s, "s", runs);
        // Here our time is divided by the anchor's, so lower is better.
        std::printf("  ratio: %.2fx the synced copy (goal 1.3x)\n", s.first.median / s.second.median);
        const Figures p = FiguresOf(peaks);
        const Figures w = FiguresOf(wholePeaks);
        std::printf("  peak memory the restructure adds: median %.1f MB (range %.1f .. %.1f); whole process "
                    "%.1f MB (%.1f .. %.1f)\n",
                    p.median, p.low, p.high, w.median, w.low, w.high);
    }

    // Inserting in descending key order against the same records in key
    // order, each into a new table flushed to disk at the end.
    if (parts.contains(QStringLiteral("descending"))) {
        std::vector<Record> records;
        records.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            records.push_back(ScanRecord(i, rng));
        qint64 descendingSize = 0;
        qint64 ascendingSize = 0;
        int run = 0;
        // Each call writes a fresh table named by direction and round, such as Desc0 and Asc0. It
        // records the size of that table's files, then deletes them, so the sizes printed are from
        // the last round.
        auto insertAll = [&](bool descending, qint64& size) {
            const QString path =
                dir.filePath(QStringLiteral("%1%2.DB").arg(descending ? "Desc" : "Asc").arg(run));
            QElapsedTimer t;
            t.start();
            {
                auto table = TableFile::create(path, ScanTable());
                for (int i = 0; i < count; ++i)
                    table->insert(records[size_t(descending ? count - 1 - i : i)]);
                table->flush(true);
            }
            const double secs = seconds(t);
            size = familySize(path);
            deleteFamily(path);
            return secs;
        };
        // The descending side runs first in each round and the ascending side raises run
        // afterwards, so both sides of a round share one number.
        const auto s = FiguresInTurn(
            runs, [&] { return insertAll(true, descendingSize); },
            [&] {
                const double secs = insertAll(false, ascendingSize);
                ++run;
                return secs;
            });
        char what[96];
        std::snprintf(what, sizeof what, "insert %d records in descending key order", count);
        row(what, "same records in key order", s, "s", runs);
        // Sizes of the last round's descending and ascending tables, and their quotient.
        std::printf("  files (.DB + .PX): descending %.2f MB, key order %.2f MB: %.2fx (goal within 10%%)\n",
                    double(descendingSize) / 1e6, double(ascendingSize) / 1e6,
                    double(descendingSize) / double(ascendingSize));
    }
    return 0;
}
