#include "zet/restructure/DefaultTableEngine.h"

#include "zet/common/Error.h"

namespace zet::restructure {

namespace {

// Stands in until the table layer is linked: opens nothing.
class NoTableEngine : public TableEngine {
public:
    void openTable(const QString& path, bool) override
    {
        name_ = path;
        throw zet::Error(QStringLiteral("No table engine is available to open ") + path + QLatin1Char('.'));
    }
    void closeTable() override {}
    bool isTableOpen() const override { return false; }
    bool isTableExclusive() const override { return false; }
    QString tableName() const override { return name_; }
    CursorProperties cursorProperties() const override
    {
        throw zet::Error(QStringLiteral("Table is not open."));
    }
    void restructure(const QString&, const QString&, const QString&) override
    {
        throw zet::Error(QStringLiteral("No table engine is available."));
    }
    QStringList aliasNames() const override { return {}; }
    AliasDescription aliasDescription(const QString& alias) const override
    {
        throw zet::Error(QStringLiteral("Unknown database alias: ") + alias + QLatin1Char('.'));
    }
    QString privateDir() const override { return privateDir_; }
    void setPrivateDir(const QString& folder) override { privateDir_ = folder; }

private:
    QString name_;
    QString privateDir_;
};

} // namespace

std::shared_ptr<TableEngine> makeDefaultTableEngine()
{
    return std::make_shared<NoTableEngine>();
}

} // namespace zet::restructure
