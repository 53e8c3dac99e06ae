// Look-ups made once for one build or one check of the numeric pages, which
// otherwise repeat the same table searches for every line.
#pragma once

#include "zet/data/Units.h"
#include "zet/db/Table.h"

#include <QHash>
#include <QString>

#include <map>
#include <optional>

namespace zet::trial {

// Unit rows looked up once: the lines of a layout convert with a handful of
// units, each conversion looking its unit up several times. The units table
// does not change while the pages are built or checked.
class OnePassUnits : public data::UnitTable {
public:
    explicit OnePassUnits(data::UnitTable* installed) : installed_(installed) {}
    std::optional<data::UnitRow> find(const QString& unitName) override
    {
        auto row = rows_.find(unitName);
        if (row == rows_.end())
            row = rows_.emplace(unitName, installed_ ? installed_->find(unitName) : std::nullopt).first;
        return row->second;
    }

private:
    data::UnitTable* installed_;
    std::map<QString, std::optional<data::UnitRow>> rows_;
};

// The fields of an open table by name, ignoring case as Table::findField
// does, in one hash. The table keeps its field objects while it stays open;
// their values follow its current row.
class FieldIndex {
public:
    explicit FieldIndex(const db::Table& table)
    {
        if (!table.active())
            return;
        for (int i = 0; i < table.fieldCount(); ++i) {
            db::Field& f = table.field(i);
            const QString key = f.fieldName().toCaseFolded();
            if (!fields_.contains(key)) // the first of a name, as findField finds it
                fields_.insert(key, &f);
        }
    }
    db::Field* find(const QString& name) const { return fields_.value(name.toCaseFolded()); }

private:
    QHash<QString, db::Field*> fields_;
};

} // namespace zet::trial
