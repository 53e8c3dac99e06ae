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
    if (!master_->active() || master_->isEmpty())
        return false;
    for (int i = 0; i < masterFields_.size(); ++i) {
        const int di = fieldIndex(detailFields_.value(i));
        if (di < 0)
            return false;
        const Value mv = master_->fieldByName(masterFields_[i]).value();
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
    const bool filtering = filtered_ && filter_;
    if (!filtering && !master_) {
        view_.reset();
        return;
    }
    std::vector<int> rows;
    auto& file = shared_->file();
    const int n = file.recordCount();
    for (int p = 0; p < n; ++p) {
        const Record rec = file.read(p);
        if (!matchesMaster(rec))
            continue;
        if (filtering && !filter_(Row(*this, rec)))
            continue;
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
    return view_ ? (*view_)[std::size_t(index)] : index;
}

int Table::viewIndexAtOrAfter(int phys) const
{
    const int n = viewCount();
    if (!view_)
        return phys < n ? phys : n - 1;
    auto it = std::lower_bound(view_->begin(), view_->end(), phys);
    if (it == view_->end())
        return n - 1;
    return int(it - view_->begin());
}

void Table::loadCurrent() const
{
    if (cur_ >= 0 && cur_ < viewCount()) {
        curPhys_ = physAt(cur_);
        curRecord_ = shared_->file().read(curPhys_);
    } else {
        cur_ = -1;
        curPhys_ = -1;
        curRecord_.clear();
    }
}

int Table::findPhys(const Record& rec, int hint, bool exactOnly) const
{
    auto& file = shared_->file();
    const int n = file.recordCount();
    const int keys = file.definition().keyFieldCount;
    if (keys > 0) {
        const Record key(rec.begin(), rec.begin() + keys);
        if (auto p = file.findKey(key))
            return *p;
        if (exactOnly)
            return -1;
        return std::min(file.findNearest(key), n - 1);
    }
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
    return std::min(std::max(hint, 0), n - 1);
}

void Table::sync() const
{
    if (!shared_ || seenGeneration_ == shared_->generation())
        return;
    seenGeneration_ = shared_->generation();
    rebuildView();
    if (viewCount() == 0) {
        cur_ = -1;
        loadCurrent();
        return;
    }
    if (cur_ < 0 || curRecord_.empty()) {
        cur_ = 0;
    } else {
        const int phys = findPhys(curRecord_, curPhys_, false);
        cur_ = phys < 0 ? 0 : viewIndexAtOrAfter(phys);
    }
    loadCurrent();
}

void Table::sharedRowsChanged()
{
    emit rowsChanged();
}

void Table::setCurrent(int index, bool scrolledEvent)
{
    cur_ = index;
    loadCurrent();
    if (scrolledEvent) {
        emit scrolled();
        if (afterScroll)
            afterScroll(*this);
    }
}

// --- navigation ---

void Table::first()
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    sync();
    const int n = viewCount();
    setCurrent(n > 0 ? 0 : -1, true);
    bof_ = true;
    eof_ = n == 0;
}

void Table::last()
{
    requireActive();
    checkBrowseMode();
    shared_->takeInChanges();
    sync();
    const int n = viewCount();
    setCurrent(n - 1, true);
    eof_ = true;
    bof_ = n == 0;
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
    sync();
    const int n = viewCount();
    if (n == 0) {
        eof_ = bof_ = true;
        return 0;
    }
    const int target = std::clamp(cur_ + distance, 0, n - 1);
    const int moved = target - cur_;
    eof_ = distance > 0 && cur_ + distance > n - 1;
    bof_ = distance < 0 && cur_ + distance < 0;
    if (moved != 0)
        setCurrent(target, true);
    return moved;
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
    if (state_ == DataSetState::Insert)
        return 0;
    sync();
    return cur_ + 1;
}

void Table::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    sync();
    const int n = viewCount();
    if (n == 0)
        return;
    setCurrent(std::clamp(recNo - 1, 0, n - 1), true);
    eof_ = bof_ = false;
}

Bookmark Table::bookmark() const
{
    if (!active())
        return {};
    sync();
    if (cur_ < 0)
        return {};
    return Bookmark{curRecord_, curPhys_};
}

bool Table::bookmarkValid(const Bookmark& bookmark) const
{
    if (!active() || !bookmark.isValid())
        return false;
    sync();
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
    if (!bookmarkValid(bookmark))
        throw DbError(QStringLiteral("%1: Record not found.").arg(label()));
    const int phys = findPhys(bookmark.record, bookmark.position, true);
    setCurrent(viewIndexAtOrAfter(phys), true);
    eof_ = bof_ = false;
}

// --- editing ---

} // namespace zet::db
