#pragma once

#include <zet/db/Db.h>

#include <TempFolder.h>

#include <QVariantList>

namespace zet::db::test {

using paradox::FieldType;

// Tests never read the user's own configuration: the aliases file is a
// path that does not exist unless a test sets one.
inline void isolateConfig()
{
    qputenv("ZET_DBCONFIG", "/nonexistent/zet-db-tests/dbconfig.ini");
    DbConfig::reloadGlobal();
}
inline const bool configIsolated = (isolateConfig(), true);

// The variable table's shape: key (VarGroup, VarName), a type text and a
// limit with decimals.
inline void createVarTable(const QString& folder, const QString& file = QStringLiteral("ZETConfigTab_Var.DB"))
{
    Table t;
    t.setDatabaseName(folder);
    t.setTableName(file);
    t.fieldDefs.add(QStringLiteral("VarGroup"), FieldType::Alpha, 30);
    t.fieldDefs.add(QStringLiteral("VarName"), FieldType::Alpha, 20);
    t.fieldDefs.add(QStringLiteral("VarType"), FieldType::Alpha, 15);
    t.fieldDefs.add(QStringLiteral("Decimals"), FieldType::Short);
    t.fieldDefs.add(QStringLiteral("AbsLimitMin"), FieldType::Number);
    t.indexDefs.add(QString(), QStringLiteral("VarGroup;VarName"));
    t.createTable();
}

inline void openOn(Table& t, const QString& folder,
                   const QString& file = QStringLiteral("ZETConfigTab_Var.DB"))
{
    t.setDatabaseName(folder);
    t.setTableName(file);
    t.open();
}

// Appends and posts one row, setting the named fields in order.
inline void addRow(Table& t, const QStringList& fields, const QVariantList& values)
{
    t.append();
    for (int i = 0; i < fields.size(); ++i)
        t.fieldByName(fields[i]).setAsVariant(values[i]);
    t.post();
}

inline void addVar(Table& t, const QString& group, const QString& name, const QString& type, double limit = 0)
{
    addRow(t,
           {QStringLiteral("VarGroup"), QStringLiteral("VarName"), QStringLiteral("VarType"),
            QStringLiteral("AbsLimitMin")},
           {group, name, type, limit});
}

// The values of one field over the cursor's rows, walked from the first.
inline QStringList column(Table& t, const QString& field)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.fieldByName(field).asString();
    return out;
}

} // namespace zet::db::test
