/*
 * Handles editing and searching on Table. edit(), insert() and append() fill buffer_ and switch
 * state_; post() writes the buffer under a TableState::Write, and cancel() drops it. Each write to
 * an existing row first checks that the stored row still equals what the user saw, throwing
 * RowChangedError if not. After a write, changed(this) notifies the shared state and
 * seenGeneration_ 0 makes sync() place the cursor again. Most operations call checkBrowseMode()
 * first, and searches run within one generation, repeating when the file reloads under them.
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
#include <cmath>

namespace zet::db {

using detail::guarded;
using detail::splitFields;
using paradox::FieldType;
using paradox::Record;
using paradox::Value;

namespace {

// Every field the same; a stored NaN equals itself.
bool sameRecord(const Record& a, const Record& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto* x = std::get_if<double>(&a[i]);
        const auto* y = std::get_if<double>(&b[i]);
        if (x && y) {
            // Plain == calls two NaNs different, so a NaN field would always look changed.
            if (!(*x == *y || (std::isnan(*x) && std::isnan(*y))))
                return false;
        } else if (!(a[i] == b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

void Table::edit()
{
    requireActive();
    // When an edit or insert is already under way, the call does nothing and the buffer is kept.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    // What the cursor showed, with this program's own changes taken in:
    // the row as the user saw it.
    sync();
    const bool hadRow = cur_ >= 0 && !rowGone_;
    const bool wasEmpty = cur_ < 0 && !rowGone_;
    const Record seen = curRecord_;
    // The second sync(), after refreshFromDisk(), gives the row that is compared with seen below.
    shared_->refreshFromDisk();
    sync();
    // Never a row the user did not see: not one that took a gone row's
    // place, nor one another program put into a table shown empty.
    if (rowGone_ || (hadRow && (cur_ < 0 || !sameRecord(curRecord_, seen))) || (wasEmpty && cur_ >= 0))
        throwRowChanged();
    // When there is no current row, edit() turns into an insert.
    if (cur_ < 0) {
        insert();
        return;
    }
    buffer_ = curRecord_;
    // editOriginal_ and editPhys_ let post() find the row again and check that it is unchanged.
    editOriginal_ = curRecord_;
    editPhys_ = curPhys_;
    modified_ = false;
    state_ = DataSetState::Edit;
    emit stateChanged();
}

void Table::beginNew(bool append)
{
    requireActive();
    checkBrowseMode();
    sync();
    // -1 stands for append. curPhys_ is also -1 when there is no current row, so insert() then
    // behaves like append().
    insertBefore_ = append ? -1 : curPhys_;
    // One default Value for each field of the file. Look-up fields have no slot.
    buffer_.assign(shared_->file().definition().fields.size(), Value{});
    state_ = DataSetState::Insert;
    // A detail row starts with the master's link values, so it matches the master once posted.
    if (master_ && master_->active() && !master_->isEmpty())
        for (int i = 0; i < masterFields_.size(); ++i) {
            const int di = fieldIndex(detailFields_.value(i));
            if (di >= 0)
                buffer_[std::size_t(di)] = master_->fieldByName(masterFields_[i]).value();
        }
    if (onNewRecord)
        onNewRecord(*this);
    // modified_ is cleared after onNewRecord has run.
    modified_ = false;
    emit stateChanged();
}

void Table::insert()
{
    beginNew(false);
}

void Table::append()
{
    beginNew(true);
}

void Table::post()
{
    requireActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    if (beforePost)
        beforePost(*this);
    // Required fields are checked before the Write is taken.
    for (const auto& f : fields_)
        if (f->required() && f->isNull())
            throw DbError(QStringLiteral("%1: Field '%2' must have a value.").arg(label(), f->fieldName()));
    auto& file = shared_->file();
    int newPhys = -1;
    Record posted;
    {
        TableState::Write w(*shared_);
        const int keys = file.definition().keyFieldCount;
        if (state_ == DataSetState::Insert) {
            int before = insertBefore_;
            // In an unkeyed table, a position at or past the end becomes -1. A keyed table always
            // passes -1 to insert().
            if (keys == 0 && before >= 0 && before >= file.recordCount())
                before = -1;
            try {
                newPhys = guarded([&] { return file.insert(buffer_, keys > 0 ? -1 : before); });
            } catch (const KeyViolationError&) {
                // Rethrown with the table's label in the message.
                throw KeyViolationError(
                    QStringLiteral("Key violation: table %1 already has a row with this key.").arg(label()));
            }
        } else {
            // The stored row must still be the one the edit began from,
            // every field of it: else another program's change would be lost.
            const int phys = findPhys(editOriginal_, editPhys_, true);
            if (phys < 0 || !sameRecord(guarded([&] { return file.read(phys); }), editOriginal_))
                throwRowChanged();
            try {
                guarded([&] { file.update(phys, buffer_); });
            } catch (const KeyViolationError&) {
                throw KeyViolationError(
                    QStringLiteral("Key violation: table %1 already has a row with this key.").arg(label()));
            }
            newPhys = phys;
            // With a key, an update may move the row. It is found again by its new key, falling
            // back to phys.
            if (keys > 0)
                newPhys = guarded([&] {
                    return file.findKey(Record(buffer_.begin(), buffer_.begin() + keys)).value_or(phys);
                });
        }
        // The row is read back inside the Write, so the cursor takes exactly what was stored.
        posted = guarded([&] { return file.read(newPhys); });
        w.commit();
    }
    state_ = DataSetState::Browse;
    modified_ = false;
    shared_->changed(this);
    // On the posted row, found again by what it holds.
    curRecord_ = std::move(posted);
    curPhys_ = newPhys;
    // cur_ must be at least 0, or sync() would go to the first row instead of finding the posted
    // one by curRecord_ and curPhys_.
    cur_ = std::max(cur_, 0);
    rowLost_ = false;
    seenGeneration_ = 0;
    sync();
    // Cleared again after sync(), so a posted row that the filter hides is not reported as lost.
    rowLost_ = false;
    rowGone_ = false;
    buffer_.clear();
    eof_ = bof_ = false;
    emit stateChanged();
    emit rowsChanged();
    emit scrolled();
    if (afterPost)
        afterPost(*this);
}

void Table::cancel()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    state_ = DataSetState::Browse;
    modified_ = false;
    buffer_.clear();
    // sync() puts the cursor back on the row it was on before the edit or insert began.
    seenGeneration_ = 0;
    sync();
    emit stateChanged();
    emit scrolled();
    if (afterCancel)
        afterCancel(*this);
}

void Table::deleteRecord()
{
    requireActive();
    // Deleting an insert that was never posted just cancels it.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped, not posted, before the delete.
    if (state_ == DataSetState::Edit)
        cancel();
    sync();
    if (cur_ < 0)
        throw DbError(QStringLiteral("%1: Cannot perform this operation on an empty dataset.").arg(label()));
    if (rowGone_)
        throwRowChanged();
    if (beforeDelete)
        beforeDelete(*this);
    auto& file = shared_->file();
    const int oldIndex = cur_;
    {
        TableState::Write w(*shared_);
        // The row is found again inside the Write and compared field by field, so a row another
        // program changed is not removed.
        const int phys = findPhys(curRecord_, curPhys_, true);
        if (phys < 0)
            throw RowChangedError(QStringLiteral("%1: The row was deleted by another program.").arg(label()));
        if (!sameRecord(guarded([&] { return file.read(phys); }), curRecord_))
            throwRowChanged();
        guarded([&] { file.remove(phys); });
        w.commit();
    }
    shared_->changed(this);
    // The cursor stays at the same view index, so the row after the deleted one takes its place;
    // past the end, it goes to the new last row. The false argument holds back the scroll event
    // until afterDelete has run.
    moveWhere(
        [this, oldIndex]() -> std::optional<int> {
            const int n = viewCount();
            return n == 0 ? -1 : std::min(oldIndex, n - 1);
        },
        false);
    const int n = viewCount();
    eof_ = bof_ = n == 0;
    emit rowsChanged();
    if (afterDelete)
        afterDelete(*this);
    emit scrolled();
    if (afterScroll)
        afterScroll(*this);
}

int Table::deleteWhere(const Predicate& predicate)
{
    requireActive();
    checkBrowseMode();
    auto& file = shared_->file();
    int removed = 0;
    {
        TableState::Write w(*shared_);
        guarded([&] {
            // Walks from the end, so removing row p leaves the numbers of the rows still to visit
            // unchanged.
            for (int p = file.recordCount() - 1; p >= 0; --p)
                if (predicate(Row(*this, file.read(p)))) {
                    file.remove(p);
                    ++removed;
                }
        });
        w.commit();
    }
    if (removed > 0) {
        shared_->changed(this);
        seenGeneration_ = 0;
        sync();
        rowLost_ = false; // its own deletion: the cursor goes on from the row after
        rowGone_ = false;
        emit rowsChanged();
        emit scrolled();
    }
    return removed;
}

void Table::postTogether(const std::function<void()>& change)
{
    requireActive();
    TableState& state = *shared_;
    // A nested call runs inside the outer call's Write and Together.
    if (state.together()) {
        change();
        return;
    }
    TableState::Write w(state);
    {
        TableState::Together together(state);
        change();
        // Throwing here skips w.commit().
        if (together.broken())
            throw DbError(QStringLiteral("%1: The changes were not saved.").arg(label()));
    }
    w.commit();
}

void Table::checkBrowseMode()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    // A modified edit is posted and an unmodified one cancelled. If post() throws, the edit stays
    // open.
    if (modified_)
        post();
    else
        cancel();
}

void Table::refresh()
{
    requireActive();
    checkBrowseMode();
    shared_->refreshFromDisk();
    seenGeneration_ = 0;
    sync();
    emit rowsChanged();
}

void Table::flushBuffers()
{
    requireActive();
    shared_->flushToDisk();
}

// --- searching ---

Record Table::keyRecord(const QVariantList& values) const
{
    const auto& def = shared_->file().definition();
    if (def.keyFieldCount == 0)
        throw DbError(QStringLiteral("%1: The table has no primary key.").arg(label()));
    // A partial key is allowed: 1 to keyFieldCount values, taken as the leading key fields.
    if (values.isEmpty() || values.size() > def.keyFieldCount)
        throw DbError(QStringLiteral("%1: %2 key values given for a key of %3 fields.")
                          .arg(label())
                          .arg(values.size())
                          .arg(def.keyFieldCount));
    Record key;
    for (int i = 0; i < values.size(); ++i) {
        const auto& fd = def.fields[std::size_t(i)];
        // Each value is converted to the stored form of its key field's type and size.
        key.push_back(toStored(values[i], fd.type, fd.size));
    }
    return key;
}

bool Table::findKey(const QVariantList& values)
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    sync();
    const Record key = keyRecord(values);
    const bool found = moveWhere([&]() -> std::optional<int> {
        const auto phys = guarded([&] { return shared_->file().findKey(key); });
        // A key that is in the file but hidden by the view counts as not found, and the cursor
        // stays where it was.
        if (!phys || (view_ && !std::binary_search(view_->begin(), view_->end(), *phys)))
            return std::nullopt;
        return viewIndexAtOrAfter(*phys);
    });
    if (found)
        eof_ = bof_ = false;
    return found;
}

void Table::findNearest(const QVariantList& values)
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    sync();
    const Record key = keyRecord(values);
    const bool moved = moveWhere([&]() -> std::optional<int> {
        const int phys = guarded([&] { return shared_->file().findNearest(key); });
        // A nearest row hidden by the view moves to the next shown row, or to the last one.
        if (viewCount() == 0)
            return std::nullopt;
        return viewIndexAtOrAfter(phys);
    });
    if (moved)
        eof_ = bof_ = false;
}

bool Table::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive)
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    sync();
    if (fields.size() != values.size())
        throw DbError(QStringLiteral("%1: Locate needs one value per field.").arg(label()));
    std::vector<std::pair<int, Value>> wanted;
    for (int i = 0; i < fields.size(); ++i) {
        const Field& f = fieldByName(fields[i]);
        // Look-up fields have no slot in the record to compare.
        if (f.isLookup())
            throw DbError(QStringLiteral("%1: Cannot locate on look-up field '%2'.").arg(label(), fields[i]));
        wanted.emplace_back(f.index(), toStored(values[i], f.dataType(), 0));
    }
    const bool found = moveWhere([&]() -> std::optional<int> {
        // One pass over one state of the rows (see ReadHold).
        const TableState::ReadHold hold(*shared_);
        const int n = viewCount();
        // Scans in view order, and the first row matching every field wins.
        for (int i = 0; i < n; ++i) {
            Record rec;
            try {
                rec = shared_->file().read(physAt(i));
            } catch (const paradox::ParadoxError&) {
                if (!hold.loadedSince())
                    throw;
                return std::nullopt; // shrank as it loaded again: moveWhere() looks once more
            }
            bool all = true;
            for (const auto& [idx, v] : wanted)
                if (!sameValue(rec[std::size_t(idx)], v, caseInsensitive)) {
                    all = false;
                    break;
                }
            if (all)
                return i;
        }
        return std::nullopt;
    });
    if (found)
        eof_ = bof_ = false;
    return found;
}

QVariant Table::lookup(const QStringList& fields, const QVariantList& values,
                       const QString& resultField) const
{
    return lookupIn(fields, values, resultField, false);
}

QVariant Table::lookupIn(const QStringList& fields, const QVariantList& values, const QString& resultField,
                         bool everyRow) const
{
    requireActive();
    if (fields.size() != values.size())
        throw DbError(QStringLiteral("%1: Lookup needs one value per field.").arg(label()));
    std::vector<std::pair<int, Value>> wanted;
    for (int i = 0; i < fields.size(); ++i) {
        const Field& f = fieldByName(fields[i]);
        wanted.emplace_back(f.index(), toStored(values[i], f.dataType(), 0));
    }
    const int result = fieldByName(resultField).index();
    for (;;) {
        sync();
        const std::uint64_t gen = shared_->generation();
        QVariant found;
        {
            // One pass over one state of the rows (see ReadHold).
            const TableState::ReadHold hold(*shared_);
            // everyRow scans all physical rows, ignoring the filter and the master link.
            const int n = everyRow ? shared_->file().recordCount() : viewCount();
            try {
                for (int i = 0; i < n; ++i) {
                    const Record rec = shared_->file().read(everyRow ? i : physAt(i));
                    bool all = true;
                    for (const auto& [idx, v] : wanted)
                        if (idx < 0 || !sameValue(rec[std::size_t(idx)], v, false)) {
                            all = false;
                            break;
                        }
                    if (all) {
                        // A result field with no slot in the record gives a null QVariant.
                        found = result < 0 ? QVariant() : toVariant(rec[std::size_t(result)]);
                        break;
                    }
                }
            } catch (const paradox::ParadoxError&) {
                // A read error after the file reloaded is dropped, and the whole scan runs again.
                if (shared_->generation() == gen)
                    throw;
            }
        }
        if (shared_->generation() == gen)
            return found;
    }
}

// --- filter and master/detail ---

} // namespace zet::db
