// Kills a program in the middle of changing a table (SIGKILL, at each write
// of a post, a restructure and a rebuild, and at random moments) and checks
// what the next program finds: every row whose post had returned, a table
// that verifies clean and that another reader (pxlib) reads the same way.
#include "PxlibOracle.h"
#include "TempFolder.h"

#include <zet/paradox/Paradox.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

using namespace zet::paradox;
using zet::test::TempFolder;

namespace {

constexpr int BaselineRows = 69; // three full blocks of 1 KB

TableDef crashDef()
{
    TableDef def;
    def.fields = {{QStringLiteral("Id"), FieldType::Long, 0},
                  {QStringLiteral("Name"), FieldType::Alpha, 20},
                  {QStringLiteral("Notes"), FieldType::Memo, 10}};
    def.keyFieldCount = 1;
    def.blockSize = 1024;
    return def;
}

// Even ids in key order: every block but the last is full, so a post of an
// odd id below the last block splits a block.
void makeBaseline(const TempFolder& dir)
{
    auto t = TableFile::create(dir.file("Crash.DB"), crashDef());
    for (int i = 0; i < BaselineRows; ++i)
        t->insert({std::int64_t(2 * i), QStringLiteral("row %1").arg(2 * i),
                   i % 3 == 0 ? QStringLiteral("memo of row %1 ").arg(2 * i).repeated(20)
                              : QStringLiteral("m%1").arg(2 * i)});
    t->flush(true);
}

void copyFolder(const QString& from, const QString& to)
{
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)));
}

std::map<QString, QByteArray> family(const QString& folder)
{
    std::map<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("Crash.*")}, QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out[name] = f.readAll();
    }
    return out;
}

struct ChildRun {
    bool killed = false;
    QList<QByteArray> lines;
};

ChildRun runChild(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(PARADOX_CRASH_CHILD), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    ChildRun r;
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.lines = p.readAllStandardOutput().split('\n');
    return r;
}

int writesOf(const ChildRun& r)
{
    for (const QByteArray& line : r.lines)
        if (line.startsWith("writes "))
            return line.mid(7).toInt();
    ADD_FAILURE() << "no count of writes: " << r.lines.join(' ').toStdString();
    return 0;
}

// Opens the table as the next program would (finishing or undoing what was
// interrupted), checks it and returns its ids.
std::set<std::int64_t> idsAfterCrash(const QString& folder)
{
    const QString db = QDir(folder).filePath(QStringLiteral("Crash.DB"));
    std::set<std::int64_t> ids;
    {
        auto t = TableFile::open(db);
        for (int i = 0; i < t->recordCount(); ++i)
            ids.insert(std::get<std::int64_t>(t->read(i)[0]));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Crash.JNL"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Crash.SWAP"))));
    const VerifyResult v = verifyTable(db);
    EXPECT_TRUE(v.ok) << v.problems.join(QLatin1Char(' ')).toStdString();
    const auto px = zet::test::pxlibRead(db, QDir(folder).filePath(QStringLiteral("Crash.MB")));
    EXPECT_EQ(px.recordCount, int(ids.size()));
    std::set<std::int64_t> pxIds;
    for (const QStringList& row : px.rows)
        pxIds.insert(row[0].toLongLong());
    EXPECT_EQ(pxIds, ids);
    return ids;
}

void expectBaseline(const std::set<std::int64_t>& ids)
{
    for (int i = 0; i < BaselineRows; ++i)
        EXPECT_TRUE(ids.count(2 * i)) << "row " << 2 * i << " lost";
}

} // namespace

TEST(Crash, KilledAtEachWriteOfAPostTheTableIsTheOldOrTheNew)
{
    TempFolder base;
    makeBaseline(base);
    TempFolder dry;
    copyFolder(base.path(), dry.path());
    const int writes = writesOf(runChild({QStringLiteral("post"), dry.path(), QStringLiteral("1"), QStringLiteral("0")}));
    // journal, the split blocks, the header, the index, the blob file, the journal's removal
    ASSERT_GE(writes, 6);
    EXPECT_EQ(idsAfterCrash(dry.path()).count(1), 1u);
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE(k);
        TempFolder dir;
        copyFolder(base.path(), dir.path());
        const ChildRun r = runChild({QStringLiteral("post"), dir.path(), QStringLiteral("1"), QString::number(k)});
        ASSERT_TRUE(r.killed);
        const auto ids = idsAfterCrash(dir.path());
        expectBaseline(ids);
        EXPECT_LE(ids.size(), size_t(BaselineRows + 1));
    }
}

TEST(Crash, KilledAtRandomMomentsNoReturnedPostIsLost)
{
    TempFolder dir;
    makeBaseline(dir);
    std::mt19937 random(18);
    std::set<std::int64_t> returned;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        QProcess p;
        p.start(QStringLiteral(PARADOX_CRASH_CHILD),
                {QStringLiteral("stream"), dir.path(), QString::number(1 + 2000 * round)});
        ASSERT_TRUE(p.waitForReadyRead(30000));
        QThread::msleep(std::uniform_int_distribution<int>(0, 60)(random));
        p.kill();
        p.waitForFinished(30000);
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                returned.insert(line.toLongLong());
        const auto ids = idsAfterCrash(dir.path());
        expectBaseline(ids);
        for (std::int64_t id : returned)
            EXPECT_TRUE(ids.count(id)) << "returned post " << id << " lost";
    }
    EXPECT_GE(returned.size(), 10u);
}

TEST(Crash, KilledAtEachStepOfARestructureOrRebuildTheTableIsTheOldOrTheNew)
{
    TempFolder base;
    makeBaseline(base);
    const auto before = family(base.path());
    std::set<std::int64_t> baseline;
    for (int i = 0; i < BaselineRows; ++i)
        baseline.insert(2 * i);
    for (const QString& op : {QStringLiteral("restructure"), QStringLiteral("rebuild")}) {
        SCOPED_TRACE(op.toStdString());
        TempFolder dry;
        copyFolder(base.path(), dry.path());
        const int writes = writesOf(runChild({op, dry.path(), QStringLiteral("0")}));
        ASSERT_GE(writes, 4);
        for (int k = 1; k <= writes; ++k) {
            SCOPED_TRACE(k);
            TempFolder dir;
            copyFolder(base.path(), dir.path());
            ASSERT_TRUE(runChild({op, dir.path(), QString::number(k)}).killed);
            EXPECT_EQ(idsAfterCrash(dir.path()), baseline);
            // No half-written or parked family is left behind.
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Crash_rst*"), QStringLiteral("Crash_rbd*"),
                                                  QStringLiteral("Crash_old*")},
                                                 QDir::Files),
                      QStringList());
            const auto after = family(dir.path());
            const bool old = after == before;
            const bool renewed = op == QLatin1String("restructure")
                                     ? readProperties(dir.file("Crash.DB")).level == 5
                                     : QFileInfo::exists(dir.file("Crash_Backup.DB"));
            // A rebuilt healthy table may come out byte-identical: the backup tells.
            if (op == QLatin1String("restructure"))
                EXPECT_TRUE(old != renewed) << "old " << old << " new " << renewed;
            else
                EXPECT_TRUE(old || renewed);
            if (renewed && op == QLatin1String("rebuild")) {
                // The backup is the old family, byte for byte.
                for (const auto& [name, bytes] : before) {
                    QFile f(dir.file(QString(name).replace(QStringLiteral("Crash."), QStringLiteral("Crash_Backup."))));
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                    EXPECT_EQ(f.readAll(), bytes) << name.toStdString();
                }
            }
        }
    }
}
