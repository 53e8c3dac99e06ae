/*
 * Moves the Table cursor over a view of the shared file. With a filter or master link, view_ is a
 * sorted list of physical row numbers; with neither, view indexes equal physical ones. The
 * TableState generation changes when the file changes, and sync() then rebuilds the view and finds
 * the current row again by key or by content, marking it lost if it is no longer shown. Navigation
 * goes through moveWhere() and land(), which repeat whenever the generation moves under them, so
 * cur_, curPhys_ and curRecord_ are set only from reads made within one generation.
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

const Record* Table::activeRecord() const
{
    // override_ takes precedence over both the edit buffer and the cursor row. In Edit or Insert,
    // the buffer is returned without a sync().
    if (override_)
        return override_;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return &buffer_;
    sync();
    return cur_ >= 0 ? &curRecord_ : nullptr;
}

// --- the view: rows through the filter and master link ---

bool Table::matchesMaster(const Record& rec) const
{
    if (!master_)
        return true;
    // A closed or empty master hides every detail row.
    if (!master_->active() || master_->isEmpty())
        return false;
    for (int i = 0; i < masterFields_.size(); ++i) {
        // A detail field this table lacks hides every row. value(i) gives an empty name when
        // detailFields_ is shorter than masterFields_.
        const int di = fieldIndex(detailFields_.value(i));
        if (di < 0)
            return false;
        const Value mv = master_->fieldByName(masterFields_[i]).value();
        // The last argument asks for a case-sensitive comparison.
        if (!sameValue(rec[std::size_t(di)], mv, false))
            return false;
    }
    return true;
}

void Table::rebuildView() const
{
    if (!shared_) {
        view_.reset();
        return;
    }
    // A filter counts only when it is both enabled and set. With no filter and no master, view_ is
    // reset and view indexes are physical ones.
    const bool filtering = filtered_ && filter_;
    if (!filtering && !master_) {
        view_.reset();
        return;
    }
    std::vector<int> rows;
    auto& file = shared_->file();
    // One pass under the read lock: the file loads again at most once (a
    // row count that shrank with it ends the pass; sync() sees the new
    // generation and makes it again).
    const TableState::ReadHold hold(*shared_);
    for (int p = 0; p < file.recordCount(); ++p) {
        const Record rec = file.read(p);
        if (!matchesMaster(rec))
            continue;
        if (filtering && !filter_(Row(*this, rec)))
            continue;
        // Rows go in in physical order, so view_ stays sorted and the binary searches on it hold.
        rows.push_back(p);
    }
    view_ = std::move(rows);
}

int Table::viewCount() const
{
    if (!shared_)
        return 0;
    return view_ ? int(view_->size()) : shared_->file().recordCount();
}

int Table::physAt(int index) const
{
    // There is no bounds check, so callers must keep index below viewCount().
    return view_ ? (*view_)[std::size_t(index)] : index;
}

int Table::viewIndexAtOrAfter(int phys) const
{
    const int n = viewCount();
    // Without a view, the result is phys itself capped at the last row; on an empty table, n-1 is
    // -1.
    if (!view_)
        return phys < n ? phys : n - 1;
    // With a view, the result is the first shown row at or after phys, or the last shown row past
    // the end. With view {2,5,9}, phys 6 gives index 2 (row 9), and phys 10 also gives 2.
    auto it = std::lower_bound(view_->begin(), view_->end(), phys);
    if (it == view_->end())
        return n - 1;
    return int(it - view_->begin());
}

void Table::loadCurrent() const
{
    const std::uint64_t gen = shared_ ? shared_->generation() : 0;
    // A cur_ outside the view lands on no row.
    if (!land(cur_ >= 0 && cur_ < viewCount() ? cur_ : -1, gen))
        seenGeneration_ = 0; // read in a layout that is gone: found again by the next sync()
}

bool Table::land(int index, std::uint64_t gen) const
{
    // An index outside the view clears the cursor and still counts as success.
    if (index < 0 || index >= viewCount()) {
        cur_ = -1;
        curPhys_ = -1;
        curRecord_.clear();
        return true;
    }
    const int phys = physAt(index);
    Record rec;
    try {
        rec = shared_->file().read(phys);
    } catch (const paradox::ParadoxError&) {
        // A read error is swallowed only when the generation moved, that is, when the file
        // reloaded and shrank. The caller then tries again.
        if (shared_->generation() != gen)
            return false; // the table shrank under the read
        throw;
    }
    // Even a good read is dropped if the generation moved during it, because the row may come from
    // a different layout.
    if (shared_->generation() != gen)
        return false;
    cur_ = index;
    curPhys_ = phys;
    curRecord_ = std::move(rec);
    return true;
}

int Table::findPhys(const Record& rec, int hint, bool exactOnly) const
{
    auto& file = shared_->file();
    const int n = file.recordCount();
    const int keys = file.definition().keyFieldCount;
    if (keys > 0) {
        // With a primary key, the first keyFieldCount values identify the row.
        const Record key(rec.begin(), rec.begin() + keys);
        if (auto p = file.findKey(key))
            return *p;
        if (exactOnly)
            return -1;
        // When there is no exact key, the nearest key position is used, capped at the last row.
        return std::min(file.findNearest(key), n - 1);
    }
    // Without a key, rows match by their whole content, searched outward from hint: hint, hint-1,
    // hint+1, hint-2 and so on. The copy nearest the old position wins.
    if (hint >= 0 && hint < n && file.read(hint) == rec)
        return hint;
    for (int d = 1; d < n; ++d) {
        if (hint - d >= 0 && hint - d < n && file.read(hint - d) == rec)
            return hint - d;
        if (hint + d >= 0 && hint + d < n && file.read(hint + d) == rec)
            return hint + d;
    }
    if (exactOnly)
        return -1;
    // The fallback is hint clamped to the rows, and -1 when there are no rows.
    return std::min(std::max(hint, 0), n - 1);
}

void Table::sync() const
{
    if (!shared_)
        return;
    for (;;) {
        // Repeats until one whole pass, from rebuild to landing, runs within a single generation.
        const std::uint64_t gen = shared_->generation();
        if (seenGeneration_ == gen)
            return;
        rebuildView();
        if (shared_->generation() != gen)
            continue;
        // The row to find again: the one the cursor is on, or the one it lost.
        const bool wasLost = rowLost_;
        const Record id = wasLost ? lostRecord_ : curRecord_;
        const int hint = wasLost ? lostPhys_ : curPhys_;
        const int n = viewCount();
        int index = -1;
        bool lost = false;
        bool before = false;
        // With no row to follow, the cursor goes to the first row, or to none.
        if (id.empty() || (cur_ < 0 && !wasLost)) {
            index = n > 0 ? 0 : -1;
        } else {
            auto& file = shared_->file();
            const int keys = file.definition().keyFieldCount;
            int phys = -1;
            bool exact = false;
            try {
                if (keys > 0) {
                    const Record key(id.begin(), id.begin() + keys);
                    if (auto p = file.findKey(key)) {
                        phys = *p;
                        exact = true;
                    } else {
                        phys = file.findNearest(key);
                    }
                } else {
                    phys = findPhys(id, hint, true);
                    exact = phys >= 0;
                    if (!exact)
                        phys = std::clamp(hint, 0, file.recordCount());
                }
            } catch (const paradox::ParadoxError&) {
                if (shared_->generation() == gen)
                    throw;
            }
            if (shared_->generation() != gen)
                continue; // the search loaded the file again
            // Only an exact find that is still in the view keeps the cursor on the row. Anything
            // else marks the row lost.
            const bool inView = exact && (!view_ || std::binary_search(view_->begin(), view_->end(), phys));
            if (inView) {
                index = view_ ? int(std::lower_bound(view_->begin(), view_->end(), phys) - view_->begin()) : phys;
            } else {
                lost = true;
                // at is the view position where the lost row would sit. When a row follows it, the
                // cursor goes there and before is true; otherwise the cursor goes to the last row.
                // With view {2,5,9}, lost phys 6 lands on index 2 with before true, and phys 12
                // lands on index 2 with before false.
                const int at = view_ ? int(std::lower_bound(view_->begin(), view_->end(), phys) - view_->begin())
                                     : std::min(phys, n);
                before = at < n;
                index = n == 0 ? -1 : (before ? at : n - 1);
            }
        }
        if (!land(index, gen))
            continue;
        rowLost_ = lost;
        // rowLost_ is recomputed on each sync. rowGone_ stays set until a successful move clears
        // it.
        if (lost) {
            lostRecord_ = id;
            lostPhys_ = hint;
            lostBefore_ = before;
            rowGone_ = true;
        }
        seenGeneration_ = gen;
        return;
    }
}

bool Table::rowLost() const
{
    if (!active())
        return false;
    sync();
    // rowGone_ can be true while rowLost_ is false: the row was lost in an earlier sync and the
    // cursor has not moved since.
    return rowGone_;
}

void Table::throwRowChanged() const
{
    throw RowChangedError(QStringLiteral("%1: The row was changed or deleted by another program.").arg(label()));
}

void Table::sharedRowsChanged()
{
    emit rowsChanged();
}

bool Table::moveWhere(const std::function<std::optional<int>()>& where, bool scrolledEvent)
{
    for (;;) {
        sync();
        const std::uint64_t gen = shared_->generation();
        // where() runs after sync(). An empty result counts only if the generation held during it;
        // otherwise the whole step repeats.
        const std::optional<int> index = where();
        if (!index) {
            if (shared_->generation() != gen)
                continue;
            return false;
        }
        // Any successful move clears both rowLost_ and rowGone_.
        if (shared_->generation() != gen || !land(*index, gen))
            continue;
        rowLost_ = false;
        rowGone_ = false;
        break;
    }
    if (scrolledEvent) {
        emit scrolled();
        if (afterScroll)
            afterScroll(*this);
    }
    return true;
}

void Table::setCurrent(int index, bool scrolledEvent)
{
    moveWhere([index]() -> std::optional<int> { return index; }, scrolledEvent);
}

// --- navigation ---

void Table::first()
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    // On an empty view, -1 lands on no row, which land() counts as success.
    moveWhere([this]() -> std::optional<int> { return viewCount() > 0 ? 0 : -1; });
    bof_ = true;
    eof_ = viewCount() == 0;
}

void Table::last()
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    // viewCount()-1 is -1 when the view is empty, so the cursor lands on no row.
    moveWhere([this]() -> std::optional<int> { return viewCount() - 1; });
    eof_ = true;
    bof_ = viewCount() == 0;
}

void Table::next()
{
    moveBy(1);
}

void Table::prior()
{
    moveBy(-1);
}

int Table::moveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    for (;;) {
        sync();
        const std::uint64_t gen = shared_->generation();
        const int n = viewCount();
        if (n == 0) {
            eof_ = bof_ = true;
            return 0;
        }
        // From a lost row: the row in its place stands after it (or, at
        // the end, before it), and is the first step that way.
        int from = cur_;
        if (rowLost_ && lostBefore_ && distance > 0)
            from = cur_ - 1;
        else if (rowLost_ && !lostBefore_ && distance < 0)
            from = cur_ + 1;
        // With 10 rows, the cursor at 8 and moveBy(5), the target is 9, moved is 1 and pastEnd is
        // true. With a lost row and lostBefore_ at index 4, distance 1 gives a from of 3, so the
        // row now at 4 is the first step.
        const int target = std::clamp(from + distance, 0, n - 1);
        const int moved = target - from;
        // eof_ and bof_ are set by trying to go past an end, not by reaching it.
        const bool pastEnd = distance > 0 && from + distance > n - 1;
        const bool pastStart = distance < 0 && from + distance < 0;
        // A move of zero skips land() and the scroll events but still updates eof_ and bof_.
        if (moved != 0) {
            if (!land(target, gen))
                continue; // the rows moved under the read: step again from the row last seen
            rowLost_ = false;
            rowGone_ = false;
        }
        eof_ = pastEnd;
        bof_ = pastStart;
        if (moved != 0) {
            emit scrolled();
            if (afterScroll)
                afterScroll(*this);
        }
        return moved;
    }
}

bool Table::eof() const
{
    if (!active())
        return true;
    sync();
    return eof_ || viewCount() == 0;
}

bool Table::bof() const
{
    if (!active())
        return true;
    sync();
    return bof_ || viewCount() == 0;
}

int Table::recordCount() const
{
    if (!active())
        return 0;
    sync();
    return viewCount();
}

int Table::recNo() const
{
    if (!active())
        return 0;
    // A row being inserted has no record number.
    if (state_ == DataSetState::Insert)
        return 0;
    sync();
    // With no current row, cur_ is -1 and the result is 0.
    return cur_ + 1;
}

void Table::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    sync();
    // An empty view leaves the cursor, eof_ and bof_ as they were.
    if (viewCount() == 0)
        return;
    moveWhere([this, recNo]() -> std::optional<int> {
        const int n = viewCount();
        // Record numbers start at 1 and are clamped: 0 goes to the first row, and anything beyond
        // the count goes to the last.
        return n == 0 ? -1 : std::clamp(recNo - 1, 0, n - 1);
    });
    eof_ = bof_ = false;
}

Bookmark Table::bookmark() const
{
    if (!active())
        return {};
    sync();
    if (cur_ < 0)
        return {};
    // The bookmark holds the row's contents and physical position, so findPhys() can find it by
    // key, or by content near that position.
    return Bookmark{curRecord_, curPhys_};
}

bool Table::bookmarkValid(const Bookmark& bookmark) const
{
    if (!active() || !bookmark.isValid())
        return false;
    sync();
    // In a keyed table, the match is by key alone. In an unkeyed table, the contents must be
    // equal.
    const int phys = findPhys(bookmark.record, bookmark.position, true);
    if (phys < 0)
        return false;
    if (!view_)
        return true;
    return std::binary_search(view_->begin(), view_->end(), phys);
}

void Table::gotoBookmark(const Bookmark& bookmark)
{
    requireActive();
    checkBrowseMode();
    moveWhere([this, &bookmark]() -> std::optional<int> {
        // Throwing inside where() leaves moveWhere() before any move.
        if (!bookmark.isValid())
            throw DbError(QStringLiteral("%1: Record not found.").arg(label()));
        const int phys = findPhys(bookmark.record, bookmark.position, true);
        if (phys < 0 || (view_ && !std::binary_search(view_->begin(), view_->end(), phys)))
            throw DbError(QStringLiteral("%1: Record not found.").arg(label()));
        return viewIndexAtOrAfter(phys);
    });
    eof_ = bof_ = false;
}

// --- editing ---

} // namespace zet::db
