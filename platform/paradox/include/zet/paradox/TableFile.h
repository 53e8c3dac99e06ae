#pragma once

#include <zet/paradox/TableDef.h>
#include <zet/paradox/TableProperties.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zet::paradox {

class TableFileImpl;

// One open Paradox table: the .DB with its primary index (.PX) and blob file
// (.MB). The shape of the block chain and each block's first key are held in
// memory; records are read from the file as they are used, through a small
// cache of blocks. Changes stay in memory until flush() writes the changed
// blocks, the header and the primary index, all or nothing (a journal beside
// the table undoes an interrupted flush at the next open).
// Used from one thread; sharing between processes is the caller's job.
class TableFile {
public:
    enum class Mode { ReadWrite, ReadOnly };

    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Writes a new empty table (.DB, + .PX when keyed, + .MB when it has blob
    // fields). Throws ParadoxError when the file exists or the definition is
    // not valid for its level.
    static std::unique_ptr<TableFile> create(const QString& path, const TableDef& def);
    // The same with the table name stored in the header, for a table written
    // under a temporary name and renamed into place (default: the file's base name).
    static std::unique_ptr<TableFile> create(const QString& path, const TableDef& def,
                                             const QString& tableName);
    // Opens the .DB at path (the file name is matched ignoring case). Throws
    // ParadoxError naming the file when it is missing, truncated or corrupt.
    static std::unique_ptr<TableFile> open(const QString& path, Mode mode = Mode::ReadWrite);

    const TableDef& definition() const;
    TableProperties properties() const;
    QString path() const; // the .DB as found on disk

    int recordCount() const;
    // 0-based. Keyed tables: key order; unkeyed: insertion order.
    Record read(int position) const;
    // Keyed: placed by key (position ignored), returns the position; throws
    // KeyViolationError on a duplicate key. Unkeyed: -1 appends, else the
    // record goes before `position`. Values are checked against the field
    // types; a value that does not fit throws ParadoxError.
    int insert(const Record& r, int position = -1);
    // insert, with a taken key answered by nullopt (nothing stored) instead
    // of an exception: for a rebuild, which meets many such records.
    std::optional<int> insertUnlessKeyTaken(const Record& r, int position = -1);
    // Keyed: may move the record (a changed key); throws KeyViolationError
    // when the new key belongs to another record. Use findKey() afterwards.
    void update(int position, const Record& r);
    void remove(int position);
    void clear(); // removes every record

    // Exact: position of the record whose first keyValues.size() key fields
    // equal keyValues, or nullopt. Nearest: first position whose key is >=
    // keyValues (recordCount() when none). Unkeyed tables throw.
    std::optional<int> findKey(const Record& keyValues) const;
    int findNearest(const Record& keyValues) const;

    // Reads the records at positions [first, end) (clipped to the table) in
    // order, decoding only the fields listed (indexes into the definition):
    // take gets each position and the values in the order of `fields`. For
    // walks that need a few fields of many records. Throws ParadoxError for
    // an index that names no field, as read() does for a damaged record.
    void readFields(int first, int end, const std::vector<int>& fields,
                    const std::function<void(int position, const Record& values)>& take) const;

    // Writes pending blocks, the header and the primary index, all or
    // nothing; with toDisk the journal is synced before anything is written
    // in place, and every file written is synced before it returns. The
    // first flush that writes removes secondary indexes and validity files
    // of other programs (.Xnn, .Ynn, .XGn, .YGn, .VAL), which it would leave
    // out of date.
    void flush(bool toDisk);
    bool hasPendingChanges() const;
    // Counter stored in the header, advanced by every flush that wrote.
    std::uint32_t changeCount() const;
    // When another process flushed the table since it was read, re-read it
    // (pending changes of this object are dropped); true when reloaded.
    bool reloadIfChanged();
    // A number that differs after every load of the file, the first and
    // every reload (also one made inside a read because another program
    // changed the file): positions taken before a change of it may name
    // other records now. Unique among the TableFile objects of a process.
    std::uint64_t loadStamp() const;
    // Called around every read of blocks from the file, and around loading
    // it again when another program changed it, so that no half-written
    // state is read: take() holds the caller's cross-process read lock (false:
    // it could not be had), release() lets it go. A take() while the lock is
    // held already (a read again after loading) is matched by its own release().
    void setReadLock(std::function<bool()> take, std::function<void()> release);
    // The journal file that flushes keep idle beside the table is removed
    // when the table is closed; a caller that cannot be sure that no other
    // program is flushing the table at that moment asks to leave it.
    void keepJournalOnClose();

private:
    explicit TableFile(std::unique_ptr<TableFileImpl> impl);
    std::unique_ptr<TableFileImpl> d;
};

} // namespace zet::paradox
