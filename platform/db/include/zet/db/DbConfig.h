#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace zet::db {

// One database alias: a name standing for a folder of tables.
struct Alias {
    QString name;
    QString type = QStringLiteral("STANDARD");
    QString path;
};

// The database configuration file: the aliases every program of the
// installation shares. A plain UTF-8 text file, one section per alias:
//
//     ; comments start with ';' or '#'
//     [ZET]
//     TYPE=STANDARD
//     PATH=/srv/zet/data/
//
//     [QUB Common]
//     PATH=/srv/qub/
//
// The section name is the alias name (blanks allowed, matched ignoring case);
// keys are matched ignoring case, TYPE defaults to "STANDARD", unknown keys
// are ignored. The file is found at $ZET_DBCONFIG when that variable is set,
// else at <user configuration folder>/ZET/dbconfig.ini; a missing file means
// no aliases.
class DbConfig {
public:
    static QString defaultFilePath();
    static QString filePath();

    // Throws DbError naming the file and line of a malformed entry.
    static DbConfig parse(const QByteArray& text, const QString& fileName = {});
    static DbConfig load(const QString& path);
    QByteArray toText() const;
    // Written to a temporary file first, then renamed over the old one.
    void save(const QString& path) const;

    const std::vector<Alias>& aliases() const { return aliases_; }
    QStringList aliasNames() const;
    const Alias* find(const QString& name) const;
    void setAlias(const Alias& alias); // adds or replaces (by name, ignoring case)
    bool removeAlias(const QString& name);

    // The process's configuration, read from filePath() on first use. Changes
    // made to it (an alias re-pointed by office mode) last for this process
    // only; reloadGlobal() reads the file again.
    static DbConfig& global();
    static void reloadGlobal();

private:
    std::vector<Alias> aliases_;
};

} // namespace zet::db
