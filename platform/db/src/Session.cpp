/*
 * Keeps a process-wide list of live sessions: each registers in its constructor and leaves it in
 * its destructor. find() returns one by case-insensitive name, and an empty name means the default
 * session. Alias questions go straight to the global DbConfig, and resolveFolder() turns an alias
 * into its path or passes any other name through as a folder.
 */
#include <zet/db/DbError.h>
#include <zet/db/Session.h>

#include <vector>

namespace zet::db {

namespace {
std::vector<Session*>& registry()
{
    // A function-local static, so the list exists before any session registers, including the
    // static default session.
    static std::vector<Session*> sessions;
    return sessions;
}
} // namespace

Session::Session(const QString& name) : name_(name)
{
    registry().push_back(this);
}

Session::~Session()
{
    auto& all = registry();
    // Removes every entry for this session, so find() cannot return a destroyed session.
    std::erase(all, this);
}

Session& Session::defaultSession()
{
    // Built on the first call and registered like any other session, so find() by the name
    // "Default" also returns it.
    static Session session(QStringLiteral("Default"));
    return session;
}

Session* Session::find(const QString& name)
{
    if (name.isEmpty())
        return &defaultSession();
    for (Session* s : registry())
        if (s->name_.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

QStringList Session::aliasNames() const
{
    return DbConfig::global().aliasNames();
}

bool Session::isAlias(const QString& name) const
{
    return DbConfig::global().find(name) != nullptr;
}

Alias Session::aliasParams(const QString& name) const
{
    const Alias* alias = DbConfig::global().find(name);
    if (!alias)
        throw DbError(QStringLiteral("Unknown database alias: %1.").arg(name));
    return *alias;
}

void Session::modifyAliasPath(const QString& name, const QString& path)
{
    // Throws for an unknown name, so modifyAliasPath() only changes aliases that already exist.
    Alias alias = aliasParams(name);
    alias.path = path;
    DbConfig::global().setAlias(alias);
}

QString Session::resolveFolder(const QString& databaseName) const
{
    if (const Alias* alias = DbConfig::global().find(databaseName))
        return alias->path;
    return databaseName;
}

} // namespace zet::db
