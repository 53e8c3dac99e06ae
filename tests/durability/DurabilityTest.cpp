// Crash states of table changes: each scenario's file operations are
// recorded, and every state that a kill or a power failure can leave (see
// CrashStates.h) is opened with the engine, read row by row and verified. A
// state passes when every table holds what it held after the last change
// that had returned, or after the change under way. Killed states are also
// recovered by the next open while that open is recorded in turn, and the
// power may fail during that recovery too.
//
// ZET_DURABILITY_LONG=1 runs a longer mixed workload as well.
#include "CrashStates.h"
#include "FileRecorder.h"

#include "TempFolder.h"

#include <zet/db/BatchMove.h>
#include <zet/db/Db.h>
#include <zet/paradox/Paradox.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <variant>

using namespace zet::durability;
using zet::paradox::FieldType;
using zet::test::TempFolder;

namespace {

// The tests never read the user's own database configuration.
const bool configIsolated = [] {
    // A namespace-scope initializer runs this once before main, ahead of every test. The variable
    // is set first so that reloadGlobal sees the nonexistent path.
    qputenv("ZET_DBCONFIG", "/nonexistent/zet-durability-tests/dbconfig.ini");
    zet::db::DbConfig::reloadGlobal();
    return true;
}();

const QString Keyed = QStringLiteral("Keyed.DB");
const QString Plain = QStringLiteral("Plain.DB");
const QString Copy = QStringLiteral("Copy.DB");

// Renders each variant alternative as text: null as "null", bytes as hex, booleans as words,
// integers and doubles through QString::number, and the remaining alternatives through toString
// with ISO dates and milliseconds. Rows with equal values therefore give equal text.
QString valueText(const zet::paradox::Value& v)
{
    return std::visit(
        [](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QStringLiteral("null");
            else if constexpr (std::is_same_v<T, QString>)
                return x;
            else if constexpr (std::is_same_v<T, QByteArray>)
                return QString::fromLatin1(x.toHex());
            else if constexpr (std::is_same_v<T, bool>)
                return x ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>)
                return QString::number(x);
            else
                return x.toString(Qt::ISODateWithMs);
        },
        v);
}

// The engine's view of one table: "absent", its rows, or what is wrong.
QString describe(const QString& folder, const QString& table)
{
    // A recovery failure is returned as text instead of thrown, so a state that cannot be
    // recovered fails its comparison rather than stopping the test.
    try {
        // What every open does first: a decided swap may name a table
        // whose .DB is not in place yet.
        zet::paradox::recoverTable(QDir(folder).filePath(table));
    } catch (const zet::paradox::ParadoxError& e) {
        return QStringLiteral("cannot be recovered: ") + e.message();
    }
    // No table file gives "absent", which is a valid expectation before a table is created.
    const QString found = zet::paradox::findTableFile(QDir(folder).filePath(table));
    if (found.isEmpty())
        return QStringLiteral("absent");
    try {
        QStringList rows;
        {
            // The inner scope closes the table file before verifyTable reads it.
            auto t = zet::paradox::TableFile::open(found, zet::paradox::TableFile::Mode::ReadOnly);
            for (int i = 0; i < t->recordCount(); ++i) {
                QStringList values;
                for (const auto& v : t->read(i))
                    values << valueText(v);
                rows << values.join(QLatin1Char('|'));
            }
        }
        // Rows are read first, but a verification problem replaces the row text, so a damaged
        // table never matches a row description.
        const auto verify = zet::paradox::verifyTable(found);
        if (!verify.ok)
            return QStringLiteral("damaged: ") + verify.problems.join(QLatin1Char(' '));
        // The first field of each row, and a digest of all of them.
        QStringList ids;
        for (const QString& r : rows)
            ids << r.section(QLatin1Char('|'), 0, 0);
        // The first 12 hex characters of SHA-1 over all rows joined by ';'. Together with the
        // count and the ids, different row contents almost surely give different text.
        const QByteArray digest =
            QCryptographicHash::hash(rows.join(QLatin1Char(';')).toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
        return QStringLiteral("%1 rows (%2), digest %3")
            .arg(rows.size())
            .arg(ids.join(QLatin1Char(',')), QString::fromLatin1(digest));
    } catch (const zet::paradox::ParadoxError& e) {
        return QStringLiteral("does not open: ") + e.message();
    }
}

// Keeps failure messages readable by cutting descriptions longer than 300 characters.
QString shorten(const QString& s)
{
    return s.size() > 300 ? s.left(300) + QStringLiteral("...") : s;
}

// A state has work for the next open when any .SWAP name exists, or a .JNL file whose bytes begin
// with "ZETJNL". A journal without that start is not counted.
bool hasActiveJournalOrSwap(const FolderState& s)
{
    for (const auto& [name, inode] : s.names) {
        if (name.endsWith(QLatin1String(".SWAP"), Qt::CaseInsensitive))
            return true;
        if (name.endsWith(QLatin1String(".JNL"), Qt::CaseInsensitive)) {
            auto it = s.inodes.find(inode);
            if (it != s.inodes.end() && it->second.startsWith("ZETJNL"))
                return true;
        }
    }
    return false;
}

struct Options {
    // Also offers the power-loss states, not only the killed ones.
    bool powerLoss = true;
    // Also replays the engine's recovery on each killed state that has a swap or an active
    // journal.
    bool recoverAfterKill = true;
    // When non-empty, this suffix is handed to dropSyncsOfSuffix as recording starts, for the
    // tests that expect failures.
    QString dropSyncsOf; // the self-check
};

struct Outcome {
    // Counts every judged state, including those reached during recovery runs.
    int states = 0;
    // One line for each table in a state that matched neither expectation, plus any expected
    // description that is itself unreadable.
    QStringList failures;
};

void trace(const std::vector<FileOp>& ops, size_t first)
{
    // Indexed directly by each operation's kind value. `first` offsets the printed index, so a
    // recovery trace continues the numbering of the run before it.
    static const char* kinds[] = {"create", "write", "truncate", "sync", "folder sync", "rename", "unlink", "returned"};
    for (size_t i = 0; i < ops.size(); ++i)
        std::printf("%4zu %s %d %s %s %lld %lld\n", first + i, kinds[ops[i].kind], ops[i].inode,
                    qPrintable(ops[i].name), qPrintable(ops[i].name2), static_cast<long long>(ops[i].offset),
                    static_cast<long long>(ops[i].bytes.size()));
}

// Owns a temporary folder with a data subfolder for the tables. run records the file operations of
// the work and judges every crash state against what each table held after each returned change.
class Scenario {
public:
    Scenario() { QDir(tmp.path()).mkpath(QStringLiteral("data")); }

    QString data() const { return tmp.path() + QStringLiteral("/data"); }
    QString path(const QString& table) const { return QDir(data()).filePath(table); }

    // One change that returns to its caller: what it did must survive.
    void change(const std::function<void()>& f)
    {
        // markReturned is called with the running count only after f returns. check treats each
        // Mark operation in the recording as the end of one returned change.
        f();
        markReturned(++changes);
    }

    Outcome run(const QStringList& tables, const std::function<void()>& setup,
                const std::function<void(Scenario&)>& work, const Options& options = {})
    {
        // setup runs before recording starts, so what it creates forms the initial state that
        // startRecording fills in.
        setup();
        FolderState initial;
        startRecording(data(), initial);
        if (!options.dropSyncsOf.isEmpty())
            dropSyncsOfSuffix(options.dropSyncsOf);
        // On an exception, recording is stopped before rethrowing, so it is not left active for
        // the next test.
        try {
            work(*this);
        } catch (...) {
            stopRecording();
            throw;
        }
        const std::vector<FileOp> ops = stopRecording();
        if (!qEnvironmentVariableIsEmpty("ZET_DURABILITY_TRACE"))
            trace(ops, 0);
        // These counts are printed only in the summary line.
        int syncs = 0;
        int folderSyncs = 0;
        for (const FileOp& op : ops) {
            syncs += op.kind == FileOp::Sync ? 1 : 0;
            folderSyncs += op.kind == FileOp::DirSync ? 1 : 0;
        }
        Outcome outcome = check(tables, initial, ops, options);
        std::printf("%zu operations, %d file syncs, %d folder syncs, %d changes; %d crash states checked\n",
                    ops.size(), syncs, folderSyncs, changes, outcome.states);
        return outcome;
    }

private:
    // Each table is judged on its own files (its family, journal, swap
    // record and temporary families: every name that starts with its base
    // name); the same files are opened once.
    QStringList describeAll(const QStringList& tables, const FolderState& s)
    {
        // Each table's files are materialized alone into one shared check folder. Because matching
        // is by prefix and ignores case, "Keyed" takes KEYED.DB, Keyed.JNL and any other name
        // starting with Keyed.
        const QString folder = tmp.path() + QStringLiteral("/check");
        QDir(folder).mkpath(QStringLiteral("."));
        QStringList out;
        for (const QString& t : tables) {
            const QString base = t.section(QLatin1Char('.'), 0, 0);
            FolderState own;
            QCryptographicHash h(QCryptographicHash::Sha1);
            for (const auto& [name, inode] : s.names) {
                if (!name.startsWith(base, Qt::CaseInsensitive))
                    continue;
                own.names[name] = inode;
                auto it = s.inodes.find(inode);
                own.inodes[inode] = it == s.inodes.end() ? QByteArray() : it->second;
                h.addData(name.toUtf8());
                h.addData(QByteArrayView("\0", 1));
                h.addData(QByteArray::number(own.inodes[inode].size()));
                h.addData(own.inodes[inode]);
            }
            // The cache key is the table name plus SHA-1 over its names, sizes and bytes, so an
            // identical set of files is described only once per Scenario.
            const QByteArray key = t.toUtf8() + h.result();
            auto hit = described.find(key);
            if (hit == described.end()) {
                // materialize empties the check folder first, so files of the previously described
                // table do not remain beside this one.
                materialize(own, folder);
                hit = described.emplace(key, describe(folder, t)).first;
            }
            out << hit->second;
        }
        return out;
    }
    std::map<QByteArray, QString> described;

    Outcome check(const QStringList& tables, const FolderState& initial, const std::vector<FileOp>& ops,
                  const Options& options)
    {
        Outcome outcome;
        // What each table holds after each returned change.
        std::vector<QStringList> expected{describeAll(tables, initial)};
        for (size_t i = 0; i < ops.size(); ++i)
            if (ops[i].kind == FileOp::Mark)
                expected.push_back(describeAll(tables, apply(initial, ops, i)));
        // Every expectation must itself be absent or a readable set of rows; otherwise the
        // scenario itself left a damaged table, and that is reported.
        for (const QStringList& e : expected)
            for (const QString& d : e)
                if (!d.startsWith(QLatin1String("absent")) && !d.contains(QLatin1String(" rows (")))
                    outcome.failures << QStringLiteral("after a returned change: ") + shorten(d);
        std::vector<int> marks(ops.size() + 1, 0);
        for (size_t i = 0; i < ops.size(); ++i)
            marks[i + 1] = marks[i] + (ops[i].kind == FileOp::Mark ? 1 : 0);

        // A table passes when it equals its state after `returned` changes, or after the next
        // change, since the change under way may have completed. After the last change, only the
        // first form is possible.
        auto judge = [&](const FolderState& s, int returned, const QString& what) {
            ++outcome.states;
            const QStringList got = describeAll(tables, s);
            for (int t = 0; t < tables.size(); ++t) {
                const QString& before = expected[size_t(returned)][t];
                const bool afterExists = size_t(returned) + 1 < expected.size();
                if (got[t] == before || (afterExists && got[t] == expected[size_t(returned) + 1][t]))
                    continue;
                outcome.failures << QStringLiteral("%1 after change %2: %3 holds \"%4\", expected \"%5\"%6")
                                        .arg(what)
                                        .arg(returned)
                                        .arg(tables[t], shorten(got[t]), shorten(before),
                                             afterExists ? QStringLiteral(" or \"%1\"").arg(shorten(
                                                               expected[size_t(returned) + 1][t]))
                                                         : QString());
            }
        };
        forEachCrashState(initial, ops, options.powerLoss, [&](const FolderState& s, size_t point, const QString& what) {
            // A crash at a point is judged against marks[point], the number of changes that had
            // returned by then.
            judge(s, marks[point], QStringLiteral("%1 at operation %2").arg(what).arg(point));
        });
        if (!options.recoverAfterKill)
            return outcome;
        // Killed at a point where the next open has work to do: that open is
        // recorded, and the power fails at any moment of it.
        int maxInode = 0;
        for (const auto& op : ops)
            maxInode = std::max(maxInode, op.inode);
        for (const auto& [name, inode] : initial.names)
            maxInode = std::max(maxInode, inode);
        for (size_t point = 1; point <= ops.size(); ++point) {
            // The killed state has every issued operation applied, as with a kill that leaves the
            // page cache intact.
            const FolderState killed = apply(initial, ops, point);
            if (!hasActiveJournalOrSwap(killed))
                continue;
            const QString folder = tmp.path() + QStringLiteral("/recover");
            QDir(folder).mkpath(QStringLiteral("."));
            materialize(killed, folder);
            FolderState start;
            startRecording(folder, start, &killed, maxInode + 1);
            for (const QString& t : tables) {
                try {
                    zet::paradox::recoverTable(QDir(folder).filePath(t));
                } catch (const zet::paradox::ParadoxError&) {
                    // judged below: the states after it must still open
                }
            }
            std::vector<FileOp> recovery = stopRecording();
            if (!qEnvironmentVariableIsEmpty("ZET_DURABILITY_TRACE")) {
                std::printf("recovery after a kill at %zu:\n", point);
                trace(recovery, point);
            }
            // The recovery operations follow the first point operations of the run.
            // forEachCrashState starts at point, so only states during or after the recovery are
            // offered, always with power loss, on top of what the run had made durable up to the
            // kill.
            std::vector<FileOp> combined(ops.begin(), ops.begin() + long(point));
            combined.insert(combined.end(), recovery.begin(), recovery.end());
            // Recovery adds no Mark, so the expected number of returned changes stays the one at
            // the kill.
            const int returned = marks[point];
            forEachCrashState(
                initial, combined, true,
                [&](const FolderState& s, size_t at, const QString& what) {
                    judge(s, returned,
                          QStringLiteral("killed at operation %1, then during its recovery %2 at %3")
                              .arg(point)
                              .arg(what)
                              .arg(at));
                },
                point);
        }
        return outcome;
    }

    TempFolder tmp;
    int changes = 0;
};

void defineKeyed(zet::db::Table& t)
{
    // Defines four fields: a Long Id, an Alpha of 20, a Memo declared with 10 and a Blob. The
    // index with an empty name on Id is the one findKey uses in updateRow and deleteRow.
    t.fieldDefs.add(QStringLiteral("Id"), FieldType::Long);
    t.fieldDefs.add(QStringLiteral("Name"), FieldType::Alpha, 20);
    t.fieldDefs.add(QStringLiteral("Notes"), FieldType::Memo, 10);
    t.fieldDefs.add(QStringLiteral("Pic"), FieldType::Blob, 0);
    t.indexDefs.add(QString(), QStringLiteral("Id"));
}

void createKeyed(const QString& folder, const QString& name = Keyed)
{
    zet::db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(name);
    defineKeyed(t);
    t.createTable();
}

void openOn(zet::db::Table& t, const QString& folder, const QString& name)
{
    t.setDatabaseName(folder);
    t.setTableName(name);
    t.open();
}

QString longText(int id, int version)
{
    // "row 1 version 2 " is 16 characters, so 12 repetitions give 192 characters, far beyond the
    // Notes size of 10.
    return QStringLiteral("row %1 version %2 ").arg(id).arg(version).repeated(12);
}

void setRow(zet::db::Table& t, int id, int version)
{
    t.fieldByName(QStringLiteral("Id")).setAsInteger(id);
    t.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("name %1").arg(id));
    t.fieldByName(QStringLiteral("Notes")).setAsString(longText(id, version));
    // Pic's length grows with the id (307 bytes for id 1), and its fill letter follows version mod
    // 26, so each update changes the bytes.
    t.fieldByName(QStringLiteral("Pic")).setAsBytes(QByteArray(300 + id * 7, char('A' + version % 26)));
}

void postRow(zet::db::Table& t, int id, int version = 0)
{
    t.append();
    setRow(t, id, version);
    t.post();
}

void updateRow(zet::db::Table& t, int id, int version)
{
    // ASSERT_TRUE in a void helper only returns from the helper; the surrounding change() still
    // marks the change as returned.
    ASSERT_TRUE(t.findKey({id}));
    t.edit();
    setRow(t, id, version);
    t.post();
}

void deleteRow(zet::db::Table& t, int id)
{
    ASSERT_TRUE(t.findKey({id}));
    t.deleteRecord();
}

void expectSound(const Outcome& o)
{
    // At least one state is required, so a run that recorded nothing cannot pass. Up to five
    // failures are printed.
    EXPECT_GT(o.states, 0);
    EXPECT_TRUE(o.failures.isEmpty()) << o.failures.size() << " bad states of " << o.states << ", first:\n"
                                      << o.failures.mid(0, 5).join(QLatin1Char('\n')).toStdString();
}

// Posts, updates and deletes to a table with memo and blob fields: a
// post's blobs go to the .MB before its flush, which must not make an open
// after a power failure roll back the flush before it.
void blobWork(Scenario& s)
{
    zet::db::Table t;
    openOn(t, s.data(), Keyed);
    s.change([&] { postRow(t, 1); });
    s.change([&] { postRow(t, 2); });
    s.change([&] { updateRow(t, 1, 1); });
    s.change([&] { deleteRow(t, 2); });
    s.change([&] { updateRow(t, 1, 2); });
    s.change([&] { postRow(t, 3); });
}

// rows rows, the first blobRows of them with blobs, the others with a short
// note kept in the record alone (so that many rows span several blocks
// without a large blob file).
void fillKeyed(const QString& folder, int rows, int blobRows = 6)
{
    createKeyed(folder);
    zet::db::Table t;
    openOn(t, folder, Keyed);
    // Ids are multiples of 10. For example, rows 4 gives ids 10 to 40, all with blobs since 4 is
    // at most 6.
    for (int i = 1; i <= rows; ++i) {
        if (i <= blobRows) {
            postRow(t, i * 10);
            continue;
        }
        t.append();
        t.fieldByName(QStringLiteral("Id")).setAsInteger(i * 10);
        t.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("name %1").arg(i));
        t.fieldByName(QStringLiteral("Notes")).setAsString(QStringLiteral("short"));
        t.post();
    }
}

} // namespace

TEST(Durability, PostsUpdatesAndDeletesWithBlobsSurviveEveryCrashState)
{
    Scenario s;
    // The table is created in setup, so its creation is not part of the recording.
    expectSound(s.run({Keyed}, [&] { createKeyed(s.data()); }, blobWork));
}

TEST(Durability, SelfCheckAMissingJournalSyncIsReported)
{
    Scenario s;
    Options o;
    o.dropSyncsOf = QStringLiteral(".JNL");
    // Recovery replay is off, so only the states of the run itself can report the failure.
    o.recoverAfterKill = false;
    const Outcome out = s.run({Keyed}, [&] { createKeyed(s.data()); }, blobWork, o);
    EXPECT_FALSE(out.failures.isEmpty()) << "no state of " << out.states << " was found wrong";
}

TEST(Durability, SelfCheckAMissingDataSyncLosesReturnedRows)
{
    Scenario s;
    Options o;
    o.dropSyncsOf = QStringLiteral(".DB");
    o.recoverAfterKill = false;
    const Outcome out = s.run({Keyed}, [&] { createKeyed(s.data()); }, blobWork, o);
    ASSERT_FALSE(out.failures.isEmpty());
    // At least one failure must come from a power-loss state, since killed states keep the page
    // cache.
    EXPECT_TRUE(out.failures.join(QLatin1Char('\n')).contains(QLatin1String("power lost")));
}

TEST(Durability, RestructureLeavesTheOldOrTheNewTable)
{
    Scenario s;
    // Two blocks of 2 KB become one of 4 KB: an old file beside a new one
    // does not match.
    expectSound(s.run({Keyed}, [&] { fillKeyed(s.data(), 50, 3); }, [](Scenario& sc) {
        sc.change([&] { zet::paradox::restructure(sc.path(Keyed), QStringLiteral("BLOCK SIZE"), QStringLiteral("4096")); });
    }));
}

TEST(Durability, RebuildLeavesTheOldOrTheNewTable)
{
    Scenario s;
    expectSound(s.run({Keyed}, [&] { fillKeyed(s.data(), 6); }, [](Scenario& sc) {
        sc.change([&] { zet::paradox::rebuildTable(sc.path(Keyed)); });
    }));
}

TEST(Durability, CreateTableIsAtomicAndDurable)
{
    Scenario s;
    // Copy starts absent, so its expectations go from "absent" to an empty table.
    expectSound(s.run({Keyed, Copy}, [&] { fillKeyed(s.data(), 2); }, [](Scenario& sc) {
        sc.change([&] { createKeyed(sc.data(), Copy); });
        // Created again over a table with rows: the old or the new, empty one.
        sc.change([&] { createKeyed(sc.data(), Keyed); });
    }));
}

TEST(Durability, EmptyTableAndBatchMovesAreWholeChanges)
{
    Scenario s;
    expectSound(s.run({Keyed, Copy}, [&] { fillKeyed(s.data(), 4); }, [](Scenario& sc) {
        zet::db::Table source;
        zet::db::Table dest;
        openOn(source, sc.data(), Keyed);
        // dest is only given a folder and a table name here; the batch moves and emptyTable act on
        // it in this state.
        dest.setDatabaseName(sc.data());
        dest.setTableName(Copy);
        sc.change([&] {
            zet::db::BatchMove copy(&source, &dest, zet::db::BatchMode::Copy);
            copy.execute();
        });
        sc.change([&] { dest.emptyTable(); });
        sc.change([&] {
            zet::db::BatchMove append(&source, &dest, zet::db::BatchMode::Append);
            append.execute();
        });
        // source is closed before it is emptied.
        source.close();
        sc.change([&] { source.emptyTable(); });
    }));
}

TEST(Durability, LongMixedWorkload)
{
    if (qEnvironmentVariableIsEmpty("ZET_DURABILITY_LONG"))
        GTEST_SKIP() << "set ZET_DURABILITY_LONG=1 for the long run";
    Scenario s;
    expectSound(s.run({Keyed, Copy}, [&] { fillKeyed(s.data(), 30); }, [](Scenario& sc) {
        {
            zet::db::Table t;
            openOn(t, sc.data(), Keyed);
            for (int i = 1; i <= 6; ++i) {
                sc.change([&] { postRow(t, i * 10 + 5); });
                sc.change([&] { updateRow(t, i * 10, i); });
                // For i = 3 and i = 6, the row posted in that round (35, then 65) is deleted
                // again.
                if (i % 3 == 0)
                    sc.change([&] { deleteRow(t, i * 10 + 5); });
            }
        }
        sc.change([&] { zet::paradox::restructure(sc.path(Keyed), QStringLiteral("BLOCK SIZE"), QStringLiteral("2048")); });
        sc.change([&] { zet::paradox::rebuildTable(sc.path(Keyed)); });
        sc.change([&] { createKeyed(sc.data(), Copy); });
        zet::db::Table source;
        zet::db::Table dest;
        openOn(source, sc.data(), Keyed);
        dest.setDatabaseName(sc.data());
        dest.setTableName(Copy);
        sc.change([&] {
            zet::db::BatchMove append(&source, &dest, zet::db::BatchMode::Append);
            append.execute();
        });
        sc.change([&] { dest.emptyTable(); });
    }));
}
