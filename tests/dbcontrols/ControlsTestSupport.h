/*
 * Shared setup for the data-control tests: it builds two small tables in a folder the test names
 * and opens tables on existing files. createSettings makes an unkeyed table with two rows and one
 * field of each kind the controls show. createGroups makes a table keyed on VarGroup whose keys
 * include the VarGroup values stored in the settings rows. addRow appends, fills and posts one
 * row, so each created table ends up open and holding its rows. configIsolated points the
 * configuration variable at a path that does not exist and reloads the global configuration when
 * the program's globals are initialized.
 */
#pragma once

#include <zet/db/Db.h>

#include <TempFolder.h>

#include <QVariantList>

namespace zet::dbcontrols::test {

using db::FieldType;

// Tests never read the user's own aliases file.
inline const bool configIsolated = [] {
    qputenv("ZET_DBCONFIG", "/nonexistent/zet-dbcontrols-tests/dbconfig.ini");
    // The new environment value only takes effect through this reload; the lambda's bool result
    // exists only so the initializer has something to store.
    db::DbConfig::reloadGlobal();
    return true;
}();

// Fields and values are paired by position, so values needs at least as many entries as fields;
// fields not listed keep whatever append gives them.
inline void addRow(db::Table& t, const QStringList& fields, const QVariantList& values)
{
    t.append();
    for (int i = 0; i < fields.size(); ++i)
        t.fieldByName(fields[i]).setAsVariant(values[i]);
    t.post();
}

// A settings-like table with one field of each kind the controls show, two
// rows, unkeyed.
inline void createSettings(const QString& folder)
{
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(QStringLiteral("Settings.DB"));
    t.fieldDefs.add(QStringLiteral("ShipName"), FieldType::Alpha, 30);
    t.fieldDefs.add(QStringLiteral("Allowed"), FieldType::Logical);
    t.fieldDefs.add(QStringLiteral("MultiLine"), FieldType::Alpha, 5);
    t.fieldDefs.add(QStringLiteral("BasedOn"), FieldType::Short);
    t.fieldDefs.add(QStringLiteral("Notes"), FieldType::Memo, 20);
    t.fieldDefs.add(QStringLiteral("Limit"), FieldType::Number);
    t.fieldDefs.add(QStringLiteral("Logo"), FieldType::Graphic);
    t.fieldDefs.add(QStringLiteral("VarGroup"), FieldType::Alpha, 30);
    t.createTable();
    t.open();
    // Logo is left out, so the graphic field is never set in either row.
    const QStringList fields{QStringLiteral("ShipName"),  QStringLiteral("Allowed"),
                             QStringLiteral("MultiLine"), QStringLiteral("BasedOn"),
                             QStringLiteral("Notes"),     QStringLiteral("Limit"),
                             QStringLiteral("VarGroup")};
    // MultiLine holds the text "True" or "False" rather than a boolean, so a checkbox can be
    // tested on text storage; Boiler and Turbine also exist as keys in Groups.DB.
    addRow(t, fields,
           {QStringLiteral("Aurora"), true, QStringLiteral("True"), 1, QStringLiteral("first notes"), 1.5,
            QStringLiteral("Boiler")});
    addRow(t, fields,
           {QStringLiteral("Borealis"), false, QStringLiteral("False"), 0, QStringLiteral("second"), 2.5,
            QStringLiteral("Turbine")});
}

// Groups: key VarGroup with a caption.
inline void createGroups(const QString& folder)
{
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(QStringLiteral("Groups.DB"));
    t.fieldDefs.add(QStringLiteral("VarGroup"), FieldType::Alpha, 30);
    t.fieldDefs.add(QStringLiteral("Caption"), FieldType::Alpha, 30);
    t.fieldDefs.add(QStringLiteral("NumColumns"), FieldType::Short);
    // An unnamed index on VarGroup makes it the table's key.
    t.indexDefs.add(QString(), QStringLiteral("VarGroup"));
    t.createTable();
    t.open();
    const QStringList fields{QStringLiteral("VarGroup"), QStringLiteral("Caption"),
                             QStringLiteral("NumColumns")};
    addRow(t, fields, {QStringLiteral("Boiler"), QStringLiteral("Main boiler"), 2});
    addRow(t, fields, {QStringLiteral("Pump"), QStringLiteral("Feed pumps"), 1});
    // NumColumns is 2, 1 and 4, so a filter on NumColumns > 1 keeps Boiler and Turbine and drops
    // Pump.
    addRow(t, fields, {QStringLiteral("Turbine"), QStringLiteral("HP turbine"), 4});
}

// Creates nothing: the file must already exist, for example from createSettings or createGroups.
inline void openOn(db::Table& t, const QString& folder, const QString& file)
{
    t.setDatabaseName(folder);
    t.setTableName(file);
    t.open();
}

} // namespace zet::dbcontrols::test
