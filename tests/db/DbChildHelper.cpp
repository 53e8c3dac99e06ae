// A second program for the sharing tests: works on the variable table in the
// folder given and answers on standard output.
//
//   db_child_helper read <folder> <group> <name>         prints VarType or "<none>"
//   db_child_helper exclusive <folder> [<file>]          prints "ok" or "busy"
//   db_child_helper hold <folder>                        prints "open", waits for a line
//   db_child_helper set <folder> <group> <name> <type>   adds or changes the row, prints "done"
//   db_child_helper delete <folder> <group> <name>       deletes the row, prints "done"
//   db_child_helper row-delete <table.DB> <field> <text> deletes the first row whose field holds
//                                                        the text, prints "done"
//   db_child_helper row-insert <table.DB> <field>=<text>... appends a row of those values, prints
//                                                        "done"
//   db_child_helper add-one <folder> <group> <name> <n>  opens the table, prints "open", waits for a
//                                                        line, then adds 1 to Decimals of the row n
//                                                        times, each a find, edit and post, again
//                                                        after a refusal; prints "done <refusals>"
//   db_child_helper hold-exclusive <folder> <file>       opens that table exclusively, prints "open",
//                                                        waits for a line
//   db_child_helper fill <folder> <group> <count>        opens the table, prints "open", waits for a
//                                                        line, then adds rows <group>/1..<count> one
//                                                        post at a time, prints "done"
#include <zet/db/Db.h>

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

using namespace zet::db;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QTextStream out(stdout);
    const QString command = args[1];
    if (command == QLatin1String("row-delete") || command == QLatin1String("row-insert")) {
        // Any table, named by its path.
        Table any;
        any.setTableName(args[2]);
        try {
            any.open();
            if (command == QLatin1String("row-delete") && args.size() == 5) {
                if (!any.locate(args[3], args[4]))
                    throw DbError(QStringLiteral("no such row"));
                any.deleteRecord();
            } else {
                any.append();
                for (const QString& pair : args.mid(3))
                    any.fieldByName(pair.section(QLatin1Char('='), 0, 0))
                        .setAsString(pair.section(QLatin1Char('='), 1));
                any.post();
            }
            out << "done" << Qt::endl;
        } catch (const zet::Error& e) {
            out << "error: " << e.message() << Qt::endl;
            return 1;
        }
        return 0;
    }
    Table t(QStringLiteral("Tab_VarConfig"));
    t.setDatabaseName(args[2]);
    t.setTableName(QStringLiteral("ZETConfigTab_Var.DB"));
    if ((command == QLatin1String("hold-exclusive") || command == QLatin1String("exclusive")) && args.size() == 4)
        t.setTableName(args[3]);
    try {
        if (command == QLatin1String("hold-exclusive") && args.size() == 4) {
            t.setExclusive(true);
            t.open();
            out << "open" << Qt::endl;
            std::string line;
            std::getline(std::cin, line);
        } else if (command == QLatin1String("read") && args.size() == 5) {
            t.open();
            out << (t.findKey({args[3], args[4]}) ? t.fieldByName(QStringLiteral("VarType")).asString()
                                                  : QStringLiteral("<none>"))
                << Qt::endl;
        } else if (command == QLatin1String("exclusive")) {
            t.setExclusive(true);
            try {
                t.open();
                out << "ok" << Qt::endl;
            } catch (const TableBusyError&) {
                out << "busy" << Qt::endl;
            }
        } else if (command == QLatin1String("hold")) {
            t.open();
            out << "open" << Qt::endl;
            std::string line;
            std::getline(std::cin, line);
        } else if (command == QLatin1String("fill") && args.size() == 5) {
            t.open();
            out << "open" << Qt::endl;
            std::string line;
            std::getline(std::cin, line);
            const int count = args[4].toInt();
            for (int i = 1; i <= count; ++i) {
                t.append();
                t.fieldByName(QStringLiteral("VarGroup")).setAsString(args[3]);
                t.fieldByName(QStringLiteral("VarName")).setAsString(QString::number(i));
                t.fieldByName(QStringLiteral("VarType")).setAsString(QStringLiteral("Manual"));
                t.post();
            }
            out << "done" << Qt::endl;
        } else if (command == QLatin1String("delete") && args.size() == 5) {
            t.open();
            if (!t.findKey({args[3], args[4]}))
                throw DbError(QStringLiteral("no such row"));
            t.deleteRecord();
            out << "done" << Qt::endl;
        } else if (command == QLatin1String("add-one") && args.size() == 6) {
            t.open();
            out << "open" << Qt::endl;
            std::string line;
            std::getline(std::cin, line);
            int refusals = 0;
            for (int i = 0; i < args[5].toInt(); ++i) {
                for (;;) {
                    try {
                        if (!t.findKey({args[3], args[4]}))
                            throw DbError(QStringLiteral("no such row"));
                        t.edit();
                        Field& f = t.fieldByName(QStringLiteral("Decimals"));
                        f.setAsInteger(f.asInteger() + 1);
                        t.post();
                        break;
                    } catch (const RowChangedError&) {
                        t.cancel();
                        ++refusals;
                    }
                }
            }
            out << "done " << refusals << Qt::endl;
        } else if (command == QLatin1String("set") && args.size() == 6) {
            t.open();
            if (t.findKey({args[3], args[4]})) {
                t.edit();
            } else {
                t.append();
                t.fieldByName(QStringLiteral("VarGroup")).setAsString(args[3]);
                t.fieldByName(QStringLiteral("VarName")).setAsString(args[4]);
            }
            t.fieldByName(QStringLiteral("VarType")).setAsString(args[5]);
            t.post();
            t.flushBuffers();
            out << "done" << Qt::endl;
        } else {
            return 2;
        }
    } catch (const zet::Error& e) {
        out << "error: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
