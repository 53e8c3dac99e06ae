#pragma once

#include "zet/common/Error.h"
#include "zet/restructure/TableEngine.h"

#include <QMap>
#include <QStringList>

namespace zet::test {

// An in-memory table engine: tables by path with their properties. It records
// every restructure as "OPTION=value" and every table event (open, close,
// restructure) in order, and applies restructures to the stored properties;
// a setting the file layer refuses is refused here too.
class RecordingEngine : public zet::restructure::TableEngine {
public:
    QMap<QString, zet::restructure::CursorProperties> tables;
    QStringList restructures;
    QStringList events;
    QString failingOption;   // a restructure with this option throws
    bool failReopen = false; // with failingOption: the following open throws too
    bool grantExclusive = true;

    QMap<QString, zet::restructure::AliasDescription> aliases;
    QString privateFolder = QStringLiteral("/tmp/private");

    void openTable(const QString& path, bool exclusive) override
    {
        name_ = path;
        events << QStringLiteral("open ") + path;
        if (!tables.contains(path) || (failReopen && failedOnce_))
            throw zet::Error(QStringLiteral("Cannot open table ") + path);
        open_ = true;
        exclusive_ = exclusive && grantExclusive;
    }
    void closeTable() override
    {
        if (open_)
            events << QStringLiteral("close");
        open_ = false;
        exclusive_ = false;
    }
    bool isTableOpen() const override { return open_; }
    bool isTableExclusive() const override { return exclusive_; }
    QString tableName() const override { return name_; }
    zet::restructure::CursorProperties cursorProperties() const override
    {
        if (!open_)
            throw zet::Error(QStringLiteral("Table is not open"));
        return tables.value(name_);
    }
    void restructure(const QString& tableName, const QString& option, const QString& value) override
    {
        events << QStringLiteral("restructure ") + tableName;
        if (open_)
            throw zet::Error(QStringLiteral("Table is busy"));
        if (option == failingOption) {
            failedOnce_ = true;
            throw zet::Error(QStringLiteral("Restructure failed"));
        }
        auto& p = tables[tableName];
        refuseAsTheFileLayerDoes(p, option, value);
        restructures << option + QLatin1Char('=') + value;
        if (option == QLatin1String("LEVEL"))
            p.tableLevel = value.toInt();
        else if (option == QLatin1String("BLOCK SIZE"))
            p.blockSizeKb = value.toInt() / 1024;
        else if (option == QLatin1String("STRICTINTEGRTY"))
            p.strictIntegrity = value == QLatin1String("TRUE");
    }

    QStringList aliasNames() const override { return aliases.keys(); }
    zet::restructure::AliasDescription aliasDescription(const QString& alias) const override
    {
        if (!aliases.contains(alias))
            throw zet::Error(QStringLiteral("Unknown database alias: ") + alias);
        return aliases.value(alias);
    }
    QString privateDir() const override { return privateFolder; }
    void setPrivateDir(const QString& folder) override { privateFolder = folder; }

private:
    // The settings the file layer refuses: a level whose block sizes do not
    // include the table's, a block size its level does not offer, strict
    // integrity on a level 3 table.
    static void refuseAsTheFileLayerDoes(const zet::restructure::CursorProperties& p, const QString& option,
                                         const QString& value)
    {
        const auto allowedKb = [](int level, int kb) {
            return kb == 1 || kb == 2 || kb == 4 || (level >= 5 && (kb == 16 || kb == 32));
        };
        bool refused = false;
        if (option == QLatin1String("LEVEL"))
            refused = !allowedKb(value.toInt(), p.blockSizeKb);
        else if (option == QLatin1String("BLOCK SIZE"))
            refused = value.toInt() % 1024 != 0 || !allowedKb(p.tableLevel, value.toInt() / 1024);
        else if (option == QLatin1String("STRICTINTEGRTY"))
            refused = value == QLatin1String("TRUE") && p.tableLevel < 4;
        if (refused)
            throw zet::Error(QStringLiteral("Refused: ") + option + QLatin1Char('=') + value);
    }

    QString name_;
    bool open_ = false;
    bool exclusive_ = false;
    bool failedOnce_ = false;
};

} // namespace zet::test
