/*
 * Copies rows of the source table into the destination table. Copy mode replaces the destination
 * file whole with the source's definition and the chosen rows. The other modes keep the
 * destination: each of its fields is matched by name to a source field, converted when type or
 * size differ, and every row is inserted under one write lock. Key violations are counted, not
 * fatal. The chosen rows start at the source cursor's row when recordCount is set, else they are
 * all rows. Each table is closed again afterwards only if it was closed before.
 */
#include "TableState.h"
#include "ValueConvert.h"

#include <zet/db/BatchMove.h>
#include <zet/db/DbError.h>
#include <zet/db/Table.h>
#include <zet/paradox/ParadoxError.h>
#include <zet/paradox/TableFile.h>

#include <vector>

namespace zet::db {

int BatchMove::execute()
{
    // Both counters restart on every call; after a file error, moved_ still holds the rows
    // inserted before it.
    moved_ = 0;
    keyViolations_ = 0;
    if (!source || !destination)
        throw DbError(QStringLiteral("A batch move needs a source and a destination table."));
    const bool sourceWasOpen = source->active();
    source->open();
    // Closes the table on every way out, throws included, unless it was already open when execute
    // began.
    struct CloseAfter {
        Table* t;
        bool keep;
        ~CloseAfter()
        {
            if (!keep)
                t->close();
        }
    } closeSource{source, sourceWasOpen};
    source->checkBrowseMode();

    const int n = source->recordCount();
    int start = 0;
    int count = n;
    // Example: 10 rows, cursor on recNo 4, recordCount 20: start 3, count min(20, 7) = 7. With no
    // current row recNo is 0, so start is 0.
    if (recordCount > 0) {
        start = std::max(source->recNo() - 1, 0);
        count = std::min(recordCount, n - start);
    }
    const paradox::TableDef sourceDef = source->definition();

    if (mode == BatchMode::Copy) {
        const bool destWasOpen = destination->active();
        // Closed because its file is replaced below; it is opened again only if it was open
        // before.
        destination->close();
        paradox::TableDef def = sourceDef;
        // The copy takes the destination's name whole: killed or out of
        // power, the folder holds the old destination or the full copy.
        Table::writeNewTable(destination->tablePath(), def, [&](paradox::TableFile& file) {
            for (int i = 0; i < count; ++i)
                file.insert(source->recordAt(start + i));
        });
        moved_ = count;
        if (destWasOpen)
            destination->open();
        return moved_;
    }

    const bool destWasOpen = destination->active();
    destination->open();
    CloseAfter closeDest{destination, destWasOpen};
    destination->checkBrowseMode();
    const auto& destDef = destination->definition();
    std::vector<int> from;
    // For each destination field, the index of the source field with the same name (ignoring
    // case), or -1 when there is none; with duplicate names the last one wins.
    for (const auto& f : destDef.fields) {
        int found = -1;
        for (int j = 0; j < int(sourceDef.fields.size()); ++j)
            if (sourceDef.fields[std::size_t(j)].name.compare(f.name, Qt::CaseInsensitive) == 0)
                found = j;
        from.push_back(found);
    }
    auto& state = *destination->shared_;
    {
        TableState::Write w(state);
        for (int i = 0; i < count; ++i) {
            const paradox::Record src = source->recordAt(start + i);
            paradox::Record rec;
            for (std::size_t k = 0; k < destDef.fields.size(); ++k) {
                const auto& f = destDef.fields[k];
                // With no matching source field, f stands in so that the reference is bound; that
                // column is then left null.
                const auto& sf = from[k] < 0 ? f : sourceDef.fields[std::size_t(from[k])];
                if (from[k] < 0)
                    rec.push_back(paradox::Value{});
                else if (sf.type == f.type && sf.size <= f.size)
                    rec.push_back(src[std::size_t(from[k])]);
                else
                    rec.push_back(toStored(toVariant(src[std::size_t(from[k])]), f.type, f.size));
            }
            // A key violation skips that row only; any other file error keeps the rows inserted so
            // far, reports the change and is rethrown as a DbError.
            try {
                state.file().insert(rec);
                ++moved_;
            } catch (const paradox::KeyViolationError&) {
                ++keyViolations_;
            } catch (const paradox::ParadoxError& e) {
                w.commit();
                state.changed(nullptr);
                throw DbError(e.message());
            }
        }
        w.commit();
    }
    // Reported after the write scope has ended, so the lock is already released.
    state.changed(nullptr);
    return moved_;
}

} // namespace zet::db
