#include "TableHelpers.h"
#include "TableState.h"

#include <zet/db/DbError.h>
#include <zet/db/Table.h>
#include <zet/paradox/TableFile.h>

namespace zet::db {

using detail::guarded;

void Table::readKeyRange(const QVariant& from, const QVariant& before, const QStringList& fields,
                         const std::function<void(const FieldValues& values)>& take)
{
    requireActive();
    std::vector<int> columns;
    columns.reserve(std::size_t(fields.size()));
    for (const QString& name : fields) {
        const Field* field = findField(name);
        if (!field || field->index() < 0)
            throw DbError(QStringLiteral("%1: Field '%2' not found.").arg(label(), name));
        columns.push_back(field->index());
    }
    // The range is found and read under one read lock, with other
    // programs' changes taken in first: no flush comes in between, so the
    // positions stay those of the rows read.
    bool reloaded = false;
    {
        const TableState::ReadHold hold(*shared_, true);
        reloaded = hold.reloaded();
        paradox::TableFile& file = shared_->file();
        const paradox::Record low = from.isNull() ? paradox::Record() : keyRecord({from});
        const paradox::Record high = before.isNull() ? paradox::Record() : keyRecord({before});
        guarded([&] {
            const int first = low.empty() ? 0 : file.findNearest(low);
            const int end = high.empty() ? file.recordCount() : file.findNearest(high);
            file.readFields(first, end, columns,
                            [&take](int, const paradox::Record& values) { take(FieldValues(values)); });
        });
    }
    if (reloaded)
        shared_->changed(nullptr);
}

} // namespace zet::db
