#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace zet::restructure {

// The engine's cursor properties of an open table, as far as the tool reads them.
struct CursorProperties {
    QString tableType; // "PARADOX" for a Paradox table
    int tableLevel = 0;
    int blockSizeKb = 0; // block size in kilobytes
    bool strictIntegrity = false;
};

// The database description of an alias.
struct AliasDescription {
    QString type; // "STANDARD" for a folder of tables
    QString path; // the physical folder
};

// The table engine as the tool sees it: one table component (the tool's
// RestTbl, named by the full path of its file), the engine's restructure call
// and the default session. Every failure throws a zet::Error whose message is
// the engine's text; nothing here shows a message.
class TableEngine {
public:
    virtual ~TableEngine() = default;

    // Sets the table name to `path` and opens the table; `exclusive` locks out
    // every other user of it. On failure the table is closed.
    virtual void openTable(const QString& path, bool exclusive) = 0;
    // Closes the table; nothing happens when it is closed already.
    virtual void closeTable() = 0;
    virtual bool isTableOpen() const = 0;
    // Whether the table was opened exclusively (false while it is closed).
    virtual bool isTableExclusive() const = 0;
    // The table name last set (kept after closing), empty before the first open.
    virtual QString tableName() const = 0;
    // The cursor properties of the open table; throws when it is closed.
    virtual CursorProperties cursorProperties() const = 0;

    // Keeps the open table `tableName` from every other program until the
    // returned handle is released, also while it is closed for a restructure
    // and opened again. The default keeps nothing.
    virtual std::shared_ptr<void> keepFromOthers(const QString& tableName)
    {
        (void)tableName;
        return {};
    }

    // Rewrites the closed Paradox table `tableName` with one optional
    // parameter (option "LEVEL", "BLOCK SIZE" or "STRICTINTEGRTY" and its
    // value as text). On failure the table's files are left as they were.
    virtual void restructure(const QString& tableName, const QString& option, const QString& value) = 0;

    // The default session.
    virtual QStringList aliasNames() const = 0;
    // Throws when the alias is unknown.
    virtual AliasDescription aliasDescription(const QString& alias) const = 0;
    virtual QString privateDir() const = 0;
    // Throws when the folder cannot serve as the private folder.
    virtual void setPrivateDir(const QString& folder) = 0;
};

} // namespace zet::restructure
