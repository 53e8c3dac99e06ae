/*
 * Implements TableFile by forwarding to its TableFileImpl, which holds the definition, the header,
 * the chain of data blocks and the dirty flags. Reads run through current(), which reloads the
 * table and retries once when the file changed under it, provided this object has no unflushed
 * changes. Writes check that the table is writable and encode the record. In keyed tables they
 * find its place with lowerBound(). They then change blocks in memory only; nothing reaches the
 * file before flush().
 */
#include "Codec.h"
#include "Errors.h"
#include "TableFileImpl.h"

#include <zet/paradox/Family.h>
#include <zet/paradox/TableFile.h>
#include <zet/paradox/Recovery.h>

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <utility>

namespace zet::paradox {

namespace {

// Runs a read of the table. Unchanged blocks are read from the file when
// they are used; when another program has changed the file since it was
// loaded, the table is loaded again and the read runs once more on it, under
// the same read lock, so that no other program's flush comes in between.
template <class F> auto current(TableFileImpl& d, const TableFile& t, F&& read)
{
    try {
        // The first try runs without the read lock, on the table as it was loaded.
        return read();
    } catch (const ChangedUnderneath& e) {
        // A reload would throw away this object's unflushed changes, so the other program's change
        // is reported instead.
        if (t.hasPendingChanges())
            throw ParadoxError(e.message());
    }
    // Without a lock callback the reload runs unlocked; a callback that returns false stops the
    // read.
    if (d.takeReadLock && !d.takeReadLock())
        throwTableError(d.path, QStringLiteral("another program is changing it; try again"));
    // The guard releases the lock on every way out, including when load() or the second read
    // throws.
    const auto release = qScopeGuard([&] {
        if (d.releaseReadLock)
            d.releaseReadLock();
    });
    d.load(d.path, d.mode);
    // Lets the next reloadIfChanged() report this reload to its caller.
    d.reloadedUnseen = true;
    try {
        return read();
    } catch (const ChangedUnderneath& e) {
        throw ParadoxError(e.message()); // a program that writes without the lock
    }
}

} // namespace

TableFile::TableFile(std::unique_ptr<TableFileImpl> impl) : d(std::move(impl)) {}
TableFile::~TableFile() = default;

std::unique_ptr<TableFile> TableFile::create(const QString& path, const TableDef& def)
{
    return create(path, def, QFileInfo(path).completeBaseName());
}

std::unique_ptr<TableFile> TableFile::create(const QString& path, const TableDef& def, const QString& tableName)
{
    TableFileImpl::writeNew(path, def, tableName);
    auto t = open(path);
    t->d->unsynced = true; // its files go to disk with the first flush to disk
    // A keyed table gets its primary index written at once: indexDirty makes flush() build the .PX
    // file, without syncing it to disk.
    if (def.keyFieldCount > 0) {
        t->d->indexDirty = true;
        t->flush(false);
    }
    return t;
}

std::unique_ptr<TableFile> TableFile::open(const QString& path, Mode mode)
{
    auto impl = std::make_unique<TableFileImpl>();
    impl->load(path, mode);
    return std::unique_ptr<TableFile>(new TableFile(std::move(impl)));
}

const TableDef& TableFile::definition() const
{
    return d->def;
}

TableProperties TableFile::properties() const
{
    TableProperties p;
    p.fieldCount = int(d->def.fields.size());
    p.recordSize = d->recordSize;
    p.keyFieldCount = d->def.keyFieldCount;
    p.restructureVersion = d->header.restructureVersion;
    p.auxPasswordCount = d->header.auxPasswords;
    p.codePage = d->def.codePage;
    p.blockSize = d->def.blockSize;
    p.level = d->def.level;
    p.strictIntegrity = d->def.strictIntegrity;
    p.recordCount = d->count;
    // One for the primary index, plus one for each family file with a three-letter suffix that
    // starts with X, such as X01.
    p.indexCount = d->def.keyFieldCount > 0 ? 1 : 0;
    for (const QString& f : familyFiles(d->path)) {
        const QString ext = QFileInfo(f).suffix().toUpper();
        if ((ext.size() == 3 && ext[0] == QLatin1Char('X')))
            ++p.indexCount;
    }
    return p;
}

QString TableFile::path() const
{
    return d->path;
}

int TableFile::recordCount() const
{
    return d->count;
}

Record TableFile::read(int position) const
{
    return current(*d, *this, [&] {
        // Positions start at 0 but the message counts from 1: position 5 in a table of 5 records
        // reads "there is no record 6 (the table holds 5)".
        if (position < 0 || position >= d->count)
            throwTableError(
                d->path,
                QStringLiteral("there is no record %1 (the table holds %2)").arg(position + 1).arg(d->count));
        return d->decodeRecord(d->recordAt(position));
    });
}

int TableFile::insert(const Record& r, int position)
{
    // A nullopt from insertUnlessKeyTaken() means the key is taken; insert() turns that into an
    // exception.
    const std::optional<int> at = insertUnlessKeyTaken(r, position);
    if (!at)
        throw KeyViolationError(QStringLiteral("Key violation: table \"%1\" holds a record with this key already.")
                                    .arg(tableDisplayName(d->path)));
    return *at;
}

std::optional<int> TableFile::insertUnlessKeyTaken(const Record& r, int position)
{
    d->checkWritable();
    Record values = r;
    for (size_t i = 0; i < d->def.fields.size() && i < values.size(); ++i) {
        if (d->def.fields[i].type != FieldType::AutoInc)
            continue;
        // A null AutoInc value takes the next counter value, and a larger given value moves the
        // counter up to it: with a counter of 7, a given 10 sets it to 10 and the next null gets
        // 11.
        if (isNull(values[i])) {
            values[i] = std::int64_t(++d->header.autoInc);
        } else if (auto v = std::get_if<std::int64_t>(&values[i]);
                   v && *v > std::int64_t(d->header.autoInc)) {
            d->header.autoInc = std::uint32_t(*v);
        }
    }
    QByteArray rec = d->encodeRecord(values);
    if (d->def.keyFieldCount > 0) {
        // In a keyed table the given position is ignored: the record goes where its key sorts,
        // found as the lower bound on the first keySize bytes.
        position = d->lowerBound(rec.constData(), d->keySize);
        if (position < d->count &&
            std::memcmp(d->recordAt(position), rec.constData(), size_t(d->keySize)) == 0)
            return std::nullopt;
    } else if (position < 0 || position > d->count) {
        position = d->count;
    }
    // Blob values are written out before the record is stored; there is no old record whose blobs
    // they replace.
    d->storeBlobs(values, rec.data(), nullptr);
    d->insertAt(position, rec);
    return position;
}

void TableFile::update(int position, const Record& r)
{
    d->checkWritable();
    if (position < 0 || position >= d->count)
        throwTableError(
            d->path,
            QStringLiteral("there is no record %1 (the table holds %2)").arg(position + 1).arg(d->count));
    QByteArray rec = d->encodeRecord(r);
    const QByteArray old(d->recordAt(position), d->recordSize);
    // Without a key, every update counts as keeping the same key and is done in place.
    const bool sameKey =
        d->keySize == 0 || std::memcmp(old.constData(), rec.constData(), size_t(d->keySize)) == 0;
    if (!sameKey) {
        const int at = d->lowerBound(rec.constData(), d->keySize);
        // This match cannot be the old record itself, because its key differs from the new one.
        if (at < d->count && std::memcmp(d->recordAt(at), rec.constData(), size_t(d->keySize)) == 0)
            throw KeyViolationError(
                QStringLiteral("Key violation: table \"%1\" holds a record with this key already.")
                    .arg(tableDisplayName(d->path)));
    }
    d->storeBlobs(r, rec.data(), old.constData());
    if (sameKey) {
        // locate() gives the block index and the record's offset within that block.
        const auto [b, o] = d->counts.locate(position);
        std::memcpy(d->holdBlock(size_t(b)).data() + qsizetype(o) * d->recordSize, rec.constData(),
                    size_t(d->recordSize));
        d->blockChanged(size_t(b));
        d->headerDirty = true;
        // The first record of a block supplies that block's key in the primary index, so the index
        // is marked for rebuild.
        if (o == 0)
            d->indexDirty = true;
        return;
    }
    // The blobs now belong to the new record: erase the old one without releasing them.
    const size_t releases = d->pendingReleases.size();
    d->eraseAt(position);
    d->pendingReleases.resize(releases);
    // The place is looked up after the erase, because the erase shifts every position after the
    // old record.
    const int at = d->lowerBound(rec.constData(), d->keySize);
    d->insertAt(at, rec);
}

void TableFile::remove(int position)
{
    d->checkWritable();
    if (position < 0 || position >= d->count)
        throwTableError(
            d->path,
            QStringLiteral("there is no record %1 (the table holds %2)").arg(position + 1).arg(d->count));
    d->eraseAt(position);
}

void TableFile::clear()
{
    d->checkWritable();
    // Records go from the last position down, each through eraseAt() as in remove().
    while (d->count > 0)
        d->eraseAt(d->count - 1);
}

std::optional<int> TableFile::findKey(const Record& keyValues) const
{
    int len = 0;
    // The key is encoded once, outside current(); len is the number of bytes it fills, and only
    // that many bytes are compared below.
    const QByteArray key = d->encodeKey(keyValues, len);
    return current(*d, *this, [&]() -> std::optional<int> {
        const int at = d->lowerBound(key.constData(), len);
        if (at < d->count && std::memcmp(d->recordAt(at), key.constData(), size_t(len)) == 0)
            return at;
        return std::nullopt;
    });
}

int TableFile::findNearest(const Record& keyValues) const
{
    int len = 0;
    const QByteArray key = d->encodeKey(keyValues, len);
    // The lower bound equals d->count when every stored key sorts before the one sought.
    return current(*d, *this, [&] { return d->lowerBound(key.constData(), len); });
}

void TableFile::flush(bool toDisk)
{
    d->flush(toDisk);
}

bool TableFile::hasPendingChanges() const
{
    // Any dirty flag, any block waiting to be blanked or any dirty block in the chain counts as
    // unflushed.
    if (d->headerDirty || d->indexDirty || !d->blanked.empty())
        return true;
    for (const auto& b : d->chain)
        if (b.dirty)
            return true;
    return false;
}

std::uint32_t TableFile::changeCount() const
{
    return d->changes;
}

void TableFile::setReadLock(std::function<bool()> take, std::function<void()> release)
{
    d->takeReadLock = std::move(take);
    d->releaseReadLock = std::move(release);
}

void TableFile::keepJournalOnClose()
{
    d->keepJournal = true;
}

std::uint64_t TableFile::loadStamp() const
{
    return d->loadStamp;
}

bool TableFile::reloadIfChanged()
{
    // A load made by a read since the last call counts as a change, but
    // the file may have changed again after it: it is looked at all the same.
    const bool reloaded = std::exchange(d->reloadedUnseen, false);
    // A table that needs recovery is always loaded again and reported as changed.
    if (needsRecovery(d->path)) {
        d->load(d->path, d->mode);
        return true;
    }
    QFile f(d->path);
    // A file that cannot be opened leaves the table as it is.
    if (!f.open(QIODevice::ReadOnly))
        return reloaded;
    // Only as many bytes as diskHeader holds are compared; any difference reloads the table.
    const QByteArray head = f.read(d->diskHeader.size());
    if (head == d->diskHeader)
        return reloaded;
    d->load(d->path, d->mode);
    return true;
}

namespace {

// The listed fields of one stored record, as decodeRecord() reads them.
void decodeFields(const TableFileImpl& d, const char* rec, const std::vector<int>& fields, Record& out)
{
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const auto i = std::size_t(fields[k]);
        const FieldDef& f = d.def.fields[i];
        if (isBlobType(f.type)) {
            // A blob field is decoded through the whole record with decodeRecord(), once for each
            // such field in the list.
            out[k] = d.decodeRecord(rec)[i];
            continue;
        }
        const char* p = rec + d.offsets[i];
        // offsets must hold one entry past the last field, because each field's stored size is the
        // gap to the next offset.
        const int size = d.offsets[i + 1] - d.offsets[i];
        if (codec::decode(f.type, size, f.size, d.def.codePage, p, out[k]) == codec::Decoded::Invalid)
            throwCorrupt(d.path, QStringLiteral("field \"%1\": the stored bytes are no valid value of its type")
                                     .arg(f.name));
    }
}

} // namespace

void TableFile::readFields(int first, int end, const std::vector<int>& fields,
                           const std::function<void(int position, const Record& values)>& take) const
{
    // Field indices are 0-based; the message names them from 1.
    for (int i : fields)
        if (i < 0 || std::size_t(i) >= d->def.fields.size())
            throwTableError(d->path, QStringLiteral("it has no field %1").arg(i + 1));
    // One block at a time: its records are decoded while the block is at
    // hand, then handed on (a reload by another program's change re-reads
    // the block, as read() does).
    std::vector<Record> rows;
    // A negative first starts at 0; end is clipped to the record count again on each pass.
    int position = std::max(first, 0);
    for (;;) {
        // Each pass decodes the rest of one block, up to end at most. A retry after a reload
        // decodes from the same position again, because position only moves after take() has run.
        current(*d, *this, [&] {
            rows.clear();
            const int stop = std::min(end, d->count);
            if (position >= stop)
                return;
            const auto [block, offset] = d->counts.locate(position);
            const char* records = d->blockRecords(std::size_t(block));
            const int n = std::min(d->chain[std::size_t(block)].records - offset, stop - position);
            rows.resize(std::size_t(n), Record(fields.size()));
            for (int k = 0; k < n; ++k)
                decodeFields(*d, records + qsizetype(offset + k) * d->recordSize, fields, rows[std::size_t(k)]);
        });
        // No rows means position has reached the stop, which ends the read.
        if (rows.empty())
            return;
        for (const Record& values : rows)
            take(position++, values);
    }
}

} // namespace zet::paradox
