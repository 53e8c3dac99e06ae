/*
 * Methods of Table that change which rows the view holds, and methods that read rows by their
 * position in it. A new filter predicate, turning filtering on or off, and a new or moved master
 * link each check browse mode when the table is active, reset seenGeneration_ to 0, go back to the
 * first row and emit rowsChanged, so views reload. recordAt and bookmarkAt sync first and then map
 * a view index to a physical record through physAt. withRow lends one row to field reads by
 * pointing override_ at it for the length of a single callback.
 */
#include "TableHelpers.h"
#include "TableState.h"
#include "ValueConvert.h"

#include <zet/common/Folders.h>
#include <zet/db/DbError.h>
#include <zet/db/Session.h>
#include <zet/db/Table.h>
#include <zet/paradox/Family.h>
#include <zet/paradox/ParadoxError.h>
#include <zet/paradox/TableFile.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace zet::db {

using paradox::FieldType;
using paradox::Record;
using paradox::Value;
using detail::guarded;
using detail::splitFields;

void Table::setFilter(Predicate predicate)
{
    if (active())
        checkBrowseMode();
    // A predicate set while filtered_ is off is only stored; it takes effect when
    // setFiltered(true) resets the view.
    filter_ = std::move(predicate);
    if (active() && filtered_) {
        seenGeneration_ = 0;
        first();
        emit rowsChanged();
    }
}

void Table::setFiltered(bool filtered)
{
    if (active())
        checkBrowseMode();
    if (filtered_ == filtered)
        return;
    filtered_ = filtered;
    if (active()) {
        seenGeneration_ = 0;
        first();
        emit rowsChanged();
    }
}

void Table::setMasterSource(Table* master, const QString& masterFields, const QString& detailFields)
{
    const QStringList masterList = splitFields(masterFields);
    const QStringList detailList = detailFields.isEmpty() ? masterList : splitFields(detailFields);
    // A null master clears the link, so only a real master is checked: master fields "A;B" with
    // detail fields "C" fail, since 2 differs from 1; empty detail fields reuse the master list.
    if (master && (master == this || masterList.isEmpty() || masterList.size() != detailList.size()))
        throw DbError(QStringLiteral("%1: Invalid master link.").arg(label()));
    if (active())
        checkBrowseMode();
    disconnect(masterScroll_);
    disconnect(masterRows_);
    disconnect(masterGone_);
    master_ = master;
    masterFields_ = master ? masterList : QStringList();
    detailFields_ = master ? detailList : QStringList();
    if (master_) {
        masterScroll_ = connect(master_, &Table::scrolled, this, &Table::masterMoved);
        masterRows_ = connect(master_, &Table::rowsChanged, this, &Table::masterMoved);
        // Once the master is destroyed, the link drops to null and the view is rebuilt without it.
        masterGone_ = connect(master_, &QObject::destroyed, this, [this] {
            master_ = nullptr;
            masterMoved();
        });
    }
    if (active()) {
        seenGeneration_ = 0;
        first();
        emit rowsChanged();
    }
}

void Table::masterMoved()
{
    if (!active())
        return;
    checkBrowseMode();
    seenGeneration_ = 0;
    first();
    emit rowsChanged();
}

// --- rows by index ---

Record Table::recordAt(int index) const
{
    requireActive();
    sync();
    if (index < 0 || index >= viewCount())
        throw DbError(QStringLiteral("%1: Row %2 out of range.").arg(label()).arg(index));
    return shared_->file().read(physAt(index));
}

Bookmark Table::bookmarkAt(int index) const
{
    requireActive();
    sync();
    if (index < 0 || index >= viewCount())
        throw DbError(QStringLiteral("%1: Row %2 out of range.").arg(label()).arg(index));
    // The row shown at `index`: when the rows moved under the read, the
    // row that stood there can no longer be told.
    const std::uint64_t gen = shared_->generation();
    const int phys = physAt(index);
    Record rec;
    try {
        rec = shared_->file().read(phys);
    } catch (const paradox::ParadoxError&) {
        // A read error while the generation moved is treated as the row having moved, not as a
        // fault of the file.
        if (shared_->generation() == gen)
            throw;
    }
    if (shared_->generation() != gen)
        throwRowChanged();
    return Bookmark{std::move(rec), phys};
}

void Table::withRow(int index, const std::function<void()>& fn) const
{
    const Record rec = recordAt(index);
    // The previous override is put back on both the normal and the throwing exit, so nested
    // withRow calls restore the outer row.
    const Record* saved = override_;
    override_ = &rec;
    try {
        fn();
    } catch (...) {
        override_ = saved;
        throw;
    }
    override_ = saved;
}

} // namespace zet::db
