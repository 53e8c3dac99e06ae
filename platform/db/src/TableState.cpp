#include "TableState.h"

#include <zet/db/DbError.h>
#include <zet/db/Table.h>
#include <zet/paradox/Family.h>
#include <zet/paradox/ParadoxError.h>
#include <zet/paradox/Recovery.h>
#include <zet/db/TableReservation.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <map>

namespace zet::db {

namespace {
constexpr int WriteLockTimeoutMs = 10000;

std::map<QString, std::weak_ptr<TableState>>& openStates()
{
    static std::map<QString, std::weak_ptr<TableState>> states;
    return states;
}

QString stateKey(const QString& dbPath)
{
    const QFileInfo info(dbPath);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

std::shared_ptr<TableState> findOpen(const QString& key)
{
    auto& states = openStates();
    auto it = states.find(key);
    if (it == states.end())
        return {};
    auto state = it->second.lock();
    if (!state)
        states.erase(it);
    return state;
}

std::map<QString, std::weak_ptr<TableLock>>& reservations()
{
    static std::map<QString, std::weak_ptr<TableLock>> held;
    return held;
}

TableBusyError busy(const QString& path)
{
    return TableBusyError(
        QStringLiteral("The table %1 is in use by another program or window and cannot be opened.")
            .arg(path));
}

TableBusyError readOnly(const QString& path)
{
    return TableBusyError(
        QStringLiteral("The table %1 can only be read by this user, so it cannot be opened exclusively.").arg(path));
}

// Finishes a swap of families that a killed program left half done, under
// the folder's exclusive guard; while a live program swaps, the table is busy.
void recoverIfNeeded(const QString& dbPath)
{
    // An interrupted flush is undone by the open itself, under the read
    // lock (a live writer holds the write lock until its journal is gone).
    QDeadlineTimer deadline(WriteLockTimeoutMs);
    while (paradox::swapPending(dbPath)) {
        if (FolderGuard::replacing(dbPath))
            throw busy(dbPath); // a program is in the middle of changing it
        // Other programs open tables of this folder under its shared guard
        // for a moment: wait for them, not for a replacement.
        const FolderGuard guard(dbPath, FolderGuard::Kind::Exclusive, 0);
        if (guard.held()) {
            if (!paradox::swapPending(dbPath))
                return;
            std::shared_ptr<TableLock> lock = TableState::reserved(TableState::keyOf(dbPath));
            const bool ours = lock != nullptr;
            if (!ours) {
                lock = std::make_shared<TableLock>(dbPath);
                if (!lock->tryOpenExclusive())
                    throw busy(dbPath);
            }
            try {
                paradox::recoverTable(dbPath);
            } catch (const paradox::ParadoxError& e) {
                throw DbError(e.message());
            }
            if (ours)
                lock->follow();
            return;
        }
        if (deadline.hasExpired())
            throw busy(dbPath);
        QThread::msleep(5);
    }
}

} // namespace

QString TableState::keyOf(const QString& dbPath)
{
    const QString found = paradox::findTableFile(dbPath);
    return stateKey(found.isEmpty() ? dbPath : found);
}

std::shared_ptr<TableLock> TableState::reserved(const QString& key)
{
    auto& held = reservations();
    auto it = held.find(key);
    if (it == held.end())
        return {};
    auto lock = it->second.lock();
    if (!lock)
        held.erase(it);
    return lock;
}

void TableState::setReserved(const QString& key, const std::shared_ptr<TableLock>& lock)
{
    if (lock)
        reservations()[key] = lock;
    else
        reservations().erase(key);
}

std::shared_ptr<TableState> TableState::acquire(const QString& dbPath, bool exclusive)
{
    recoverIfNeeded(dbPath);
    const QString found = paradox::findTableFile(dbPath);
    if (found.isEmpty())
        throw DbError(QStringLiteral("Table does not exist: %1.").arg(dbPath));
    const QString key = stateKey(found);
    if (auto state = findOpen(key)) {
        if (exclusive || state->exclusive_)
            throw busy(found);
        return state;
    }
    std::shared_ptr<TableLock> lock = reserved(key);
    if (!lock) {
        if (FolderGuard::replacing(found))
            throw busy(found); // no need to wait for the end of a restructure
        // The family stays as it is while its .DB is opened and locked.
        const FolderGuard guard(found, FolderGuard::Kind::Shared, WriteLockTimeoutMs);
        if (!guard.held())
            throw busy(found);
        lock = std::make_shared<TableLock>(found);
        if (exclusive && !lock->writable())
            throw readOnly(found);
        if (!(exclusive ? lock->tryOpenExclusive() : lock->tryOpenShared()))
            throw busy(found);
    }
    std::shared_ptr<TableState> state(new TableState());
    state->key_ = key;
    state->path_ = found;
    state->exclusive_ = exclusive;
    // Read the file under the read lock, so no other program is half way
    // through writing it.
    if (!lock->lockRead(WriteLockTimeoutMs))
        throw busy(found);
    try {
        // A table this user may only read (a configuration disk, another
        // user's files) is opened for reading.
        state->readOnly_ = !lock->writable();
        state->file_ = paradox::TableFile::open(found, state->readOnly_ ? paradox::TableFile::Mode::ReadOnly
                                                                         : paradox::TableFile::Mode::ReadWrite);
    } catch (const paradox::ParadoxError& e) {
        lock->unlockIo();
        throw DbError(e.message());
    }
    lock->unlockIo();
    // Just read under the read lock: the first walk or search needs no
    // second look at the disk (a table open costs one read of it).
    state->lastCheck_.start();
    state->lock_ = std::move(lock);
    state->installReadLock();
    openStates()[key] = state;
    return state;
}

bool TableState::isOpenHere(const QString& dbPath)
{
    const QString found = paradox::findTableFile(dbPath);
    return !found.isEmpty() && findOpen(stateKey(found)) != nullptr;
}

TableState::ExclusiveUse::ExclusiveUse(const QString& dbPath)
{
    const QString found = paradox::findTableFile(dbPath);
    const QString path = found.isEmpty() ? dbPath : found;
    if (!found.isEmpty() && findOpen(stateKey(found)))
        throw busy(path);
    guard_ = std::make_unique<FolderGuard>(path, FolderGuard::Kind::Exclusive, WriteLockTimeoutMs);
    if (!guard_->held())
        throw busy(path);
    lock_ = reserved(stateKey(path));
    if (lock_) {
        reserved_ = true;
        return;
    }
    lock_ = std::make_shared<TableLock>(path);
    if (!lock_->writable())
        throw readOnly(path);
    if (!lock_->tryOpenExclusive())
        throw busy(path);
}

TableState::ExclusiveUse::~ExclusiveUse()
{
    // A reservation goes on over the family now under the name, locked
    // before the guard lets anyone else look.
    if (reserved_)
        lock_->follow();
}

TableState::~TableState()
{
    // The file removes its idle journal as it closes: under the write lock,
    // so that the journal is no other program's, written for a flush under way.
    if (file_ && lock_) {
        if (lock_->lockWrite(1000)) {
            file_.reset();
            lock_->unlockIo();
        } else {
            file_->keepJournalOnClose();
        }
    }
    auto& states = openStates();
    auto it = states.find(key_);
    if (it != states.end() && it->second.expired())
        states.erase(it);
}

bool TableState::takeRead()
{
    // Counted: a read that loads the file again reads it under the same lock.
    if (writing_ || readDepth_ > 0) {
        readDepth_ += writing_ ? 0 : 1;
        return true;
    }
    if (!lock_->lockRead(WriteLockTimeoutMs))
        return false;
    readDepth_ = 1;
    return true;
}

void TableState::releaseRead()
{
    if (!writing_ && readDepth_ > 0 && --readDepth_ == 0)
        lock_->unlockIo();
}

void TableState::installReadLock()
{
    file_->setReadLock([this] { return takeRead(); }, [this] { releaseRead(); });
}

TableState::ReadHold::ReadHold(TableState& state, bool takeIn) : s_(state)
{
    if (!s_.takeRead())
        throw busy(s_.path_);
    stamp_ = s_.file_->loadStamp();
    if (!takeIn || s_.writing_)
        return;
    try {
        reloaded_ = s_.file_->reloadIfChanged();
    } catch (const paradox::ParadoxError& e) {
        s_.releaseRead();
        throw DbError(e.message());
    }
    s_.lastCheck_.start();
    stamp_ = s_.file_->loadStamp();
}

TableState::ReadHold::~ReadHold()
{
    s_.releaseRead();
}

void TableState::detach(Table* t)
{
    std::erase(cursors_, t);
}

void TableState::changed(Table* origin)
{
    ++generation_;
    const auto cursors = cursors_; // a handler may open or close cursors
    for (Table* t : cursors)
        if (t != origin && std::find(cursors_.begin(), cursors_.end(), t) != cursors_.end())
            t->sharedRowsChanged();
}

void TableState::refreshFromDisk()
{
    // Under this process's write lock no other program can have changed
    // the file, and a reload would drop the changes not yet flushed.
    if (writing_)
        return;
    bool reloaded = false;
    {
        const ReadHold hold(*this, true);
        reloaded = hold.reloaded();
    }
    if (reloaded)
        changed(nullptr);
}

void TableState::takeInChanges()
{
    constexpr qint64 IntervalMs = 20;
    if (lastCheck_.isValid() && !lastCheck_.hasExpired(IntervalMs))
        return;
    refreshFromDisk();
}

void TableState::flushToDisk()
{
    // Changes made together go to the disk when they are all made.
    if (together_)
        return;
    try {
        file_->flush(true);
    } catch (const paradox::ParadoxError& e) {
        throw DbError(e.message());
    }
}

TableState::Write::Write(TableState& state) : s_(state)
{
    if (s_.together_) {
        nested_ = true;
        return;
    }
    if (s_.readOnly_)
        throw DbError(QStringLiteral("Table \"%1\": the table is open for reading only.")
                          .arg(QDir::toNativeSeparators(s_.path_)));
    if (!s_.lock_->lockWrite(WriteLockTimeoutMs))
        throw TableBusyError(
            QStringLiteral("The table %1 is being changed by another program; try again.").arg(s_.path_));
    s_.writing_ = true;
    try {
        if (s_.file_->reloadIfChanged())
            s_.changed(nullptr);
    } catch (const paradox::ParadoxError& e) {
        s_.writing_ = false;
        s_.lock_->unlockIo();
        throw DbError(e.message());
    }
}

void TableState::Write::commit()
{
    if (nested_) {
        committed_ = true;
        return;
    }
    // Every post is on disk when it returns: the journal, then the files,
    // each synced before the next step.
    try {
        s_.file_->flush(true);
    } catch (const paradox::ParadoxError& e) {
        throw DbError(e.message());
    }
    committed_ = true;
}

TableState::Write::~Write()
{
    if (nested_) {
        if (!committed_)
            s_.togetherBroken_ = true;
        return;
    }
    if (!committed_ && s_.file_->hasPendingChanges()) {
        try {
            // the write lock is held: the old object may remove the idle journal
            s_.file_ = paradox::TableFile::open(s_.path_);
            s_.installReadLock();
        } catch (...) {
            // the old object stays; its next flush writes what it holds
        }
        s_.changed(nullptr);
    }
    s_.writing_ = false;
    s_.lock_->unlockIo();
}

TableState::Together::Together(TableState& state) : s_(state)
{
    s_.together_ = true;
    s_.togetherBroken_ = false;
}

TableState::Together::~Together()
{
    s_.together_ = false;
}

TableReservation::TableReservation(const QString& dbPath, Take take) : key_(TableState::keyOf(dbPath))
{
    const QString found = paradox::findTableFile(dbPath);
    const QString path = found.isEmpty() ? dbPath : found;
    if (TableState::reserved(key_))
        throw busy(path);
    if (auto open = findOpen(key_)) {
        if (take != Take::FromExclusiveOpen || !open->exclusive())
            throw busy(path);
        lock_ = open->lock();
    } else {
        const FolderGuard guard(path, FolderGuard::Kind::Shared, WriteLockTimeoutMs);
        if (!guard.held())
            throw busy(path);
        auto lock = std::make_shared<TableLock>(path);
        if (!lock->writable())
            throw readOnly(path);
        if (!lock->tryOpenExclusive())
            throw busy(path);
        lock_ = lock;
    }
    TableState::setReserved(key_, lock_);
}

TableReservation::~TableReservation()
{
    TableState::setReserved(key_, nullptr);
}

void TableReservation::replaceFiles(const QString& dbPath, const std::function<void()>& change)
{
    const TableState::ExclusiveUse use(dbPath);
    change();
}

} // namespace zet::db
