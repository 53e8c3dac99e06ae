#pragma once

#include <zet/db/DbConfig.h>

#include <QString>
#include <QStringList>

namespace zet::db {

// A database session: a named context through which tables reach their
// aliases, with a network control folder and a private folder. Sessions
// are registered by name while they live, so a table can be re-pointed to
// a session by its name. The aliases themselves are the process's
// DbConfig::global(); a path changed through any session is seen by all.
//
// Cross-process coordination does not depend on the network control folder:
// every table carries its own lock beside its files (see Table), so two
// programs sharing a table agree on it whatever folders their sessions name.
// The folders are kept for the callers that set and show them.
class Session {
public:
    explicit Session(const QString& name);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session tables use when none is named ("Default").
    static Session& defaultSession();
    // The live session of that name (ignoring case), or nullptr.
    static Session* find(const QString& name);

    const QString& name() const { return name_; }
    const QString& netFileDir() const { return netFileDir_; }
    void setNetFileDir(const QString& folder) { netFileDir_ = folder; }
    const QString& privateDir() const { return privateDir_; }
    void setPrivateDir(const QString& folder) { privateDir_ = folder; }

    QStringList aliasNames() const;
    bool isAlias(const QString& name) const;
    // Throws DbError("Unknown database alias: <name>.") when there is none.
    Alias aliasParams(const QString& name) const;
    // Changes the PATH of an alias for this process (not in the file).
    void modifyAliasPath(const QString& name, const QString& path);
    // The folder of a table's database name: the alias's PATH when the name
    // is an alias, else the name itself taken as a folder.
    QString resolveFolder(const QString& databaseName) const;

private:
    QString name_;
    QString netFileDir_;
    QString privateDir_;
};

} // namespace zet::db
