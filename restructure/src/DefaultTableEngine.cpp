#include "zet/restructure/DefaultTableEngine.h"

#include "zet/db/DbError.h"
#include "zet/db/Session.h"
#include "zet/db/Table.h"
#include "zet/db/TableReservation.h"
#include "zet/paradox/Maintenance.h"
#include "zet/restructure/TableSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zet::restructure {

namespace {

// RestTbl on the table layer: a cursor of the default session named by the
// table's full path, and the file layer's in-place restructure.
class DefaultTableEngine : public TableEngine {
public:
    DefaultTableEngine() : table_(QStringLiteral("RestTbl")) { table_.setSession(session()); }

    void openTable(const QString& path, bool exclusive) override
    {
        table_.close();
        table_.setDatabaseName({});
        table_.setTableName(path);
        table_.setExclusive(exclusive);
        // A table is restructured by writing its new files beside it: in a
        // folder that cannot be written it is not opened for that at all.
        const QFileInfo file(path);
        if (exclusive && file.exists() && !QFileInfo(file.absolutePath()).isWritable())
            throw db::DbError(QStringLiteral("The folder %1 cannot be written, so the table %2 cannot be "
                                             "opened for restructuring.")
                                  .arg(file.absolutePath(), path));
        try {
            table_.open();
        } catch (const db::TableBusyError&) {
            throw; // in use, or only readable by this user: said as it is
        } catch (const Error&) {
            // A file of another kind that merely carries the extension is
            // no damaged table; say what it is.
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && !LooksLikeParadoxTable(file.read(128)))
                throw db::DbError(QStringLiteral("The file \"%1\" is not a Paradox table.")
                                      .arg(QDir::toNativeSeparators(path)));
            throw;
        }
    }
    void closeTable() override { table_.close(); }
    bool isTableOpen() const override { return table_.active(); }
    bool isTableExclusive() const override { return table_.active() && table_.exclusive(); }
    QString tableName() const override { return table_.tableName(); }

    CursorProperties cursorProperties() const override
    {
        const paradox::TableProperties p = table_.properties();
        return {p.tableType, p.level, p.blockSize / 1024, p.strictIntegrity};
    }

    std::shared_ptr<void> keepFromOthers(const QString& tableName) override
    {
        return std::make_shared<db::TableReservation>(tableName,
                                                      db::TableReservation::Take::FromExclusiveOpen);
    }

    void restructure(const QString& tableName, const QString& option, const QString& value) override
    {
        db::TableReservation::replaceFiles(tableName,
                                           [&] { paradox::restructure(tableName, option, value); });
    }

    QStringList aliasNames() const override { return session().aliasNames(); }
    AliasDescription aliasDescription(const QString& alias) const override
    {
        const db::Alias a = session().aliasParams(alias);
        return {a.type, a.path};
    }
    QString privateDir() const override { return session().privateDir(); }
    void setPrivateDir(const QString& folder) override { session().setPrivateDir(folder); }

private:
    static db::Session& session() { return db::Session::defaultSession(); }

    db::Table table_;
};

} // namespace

std::shared_ptr<TableEngine> makeDefaultTableEngine()
{
    return std::make_shared<DefaultTableEngine>();
}

} // namespace zet::restructure
