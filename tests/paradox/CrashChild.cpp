// The program the crash tests kill. It changes the table "Crash.DB" in the
// folder given and reports each change that returned on standard output.
//
//   paradox_crash_child post <folder> <id> <killAt>        posts one row through zet::db
//   paradox_crash_child stream <folder> <firstId>          posts rows until killed
//   paradox_crash_child restructure <folder> <killAt>      restructures to level 5
//   paradox_crash_child rebuild <folder> <killAt>          rebuilds the table
//
// killAt n > 0: the program kills itself (SIGKILL) just before the n-th
// write its table layers make (for restructure and rebuild: the n-th step of
// the swap of families); 0 prints "writes <count>" at the end instead.
#include <zet/db/Db.h>
#include <zet/paradox/Paradox.h>

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

int killAt = 0;
int writes = 0;
bool swapsOnly = false;

void countWrite(const char* step)
{
    if (swapsOnly && std::strncmp(step, "swap", 4) != 0)
        return;
    if (++writes == killAt)
        std::raise(SIGKILL);
}

void post(zet::db::Table& t, int id)
{
    t.append();
    t.fieldByName(QStringLiteral("Id")).setAsInteger(id);
    t.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("row %1").arg(id));
    // Every third row has a memo longer than its part in the record.
    t.fieldByName(QStringLiteral("Notes"))
        .setAsString(id % 3 == 0 ? QStringLiteral("memo of row %1 ").arg(id).repeated(20)
                                 : QStringLiteral("m%1").arg(id));
    t.post();
    t.flushBuffers();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString command = args[1];
    const QString folder = args[2];
    const QString db = QDir(folder).filePath(QStringLiteral("Crash.DB"));
    zet::paradox::setWriteObserver(countWrite);
    try {
        if (command == QLatin1String("stream")) {
            zet::db::Table t(QStringLiteral("t"));
            t.setDatabaseName(folder);
            t.setTableName(QStringLiteral("Crash.DB"));
            t.open();
            for (int id = args[3].toInt();; id += 2) {
                post(t, id);
                std::printf("%d\n", id);
                std::fflush(stdout);
            }
        }
        if (args.size() < 4)
            return 2;
        killAt = args.last().toInt();
        if (command == QLatin1String("post")) {
            zet::db::Table t(QStringLiteral("t"));
            t.setDatabaseName(folder);
            t.setTableName(QStringLiteral("Crash.DB"));
            t.open();
            writes = 0; // opening may finish an earlier change: not counted
            post(t, args[3].toInt());
        } else if (command == QLatin1String("restructure")) {
            swapsOnly = true;
            zet::paradox::restructure(db, QStringLiteral("LEVEL"), QStringLiteral("5"));
        } else if (command == QLatin1String("rebuild")) {
            swapsOnly = true;
            zet::paradox::rebuildTable(db);
        } else {
            return 2;
        }
    } catch (const zet::Error& e) {
        std::printf("error: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    std::printf("writes %d\n", writes);
    return 0;
}
