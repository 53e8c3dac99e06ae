#pragma once

#include "BlobFile.h"
#include "Format.h"

#include <zet/paradox/ParadoxError.h>

#include <zet/paradox/TableFile.h>

#include <QFile>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zet::paradox {

// Record counts per block in chain order, with prefix sums in O(log n).
class BlockCounts {
public:
    void rebuild(const std::vector<int>& counts);
    void add(int block, int delta);
    void append(int count);      // a new last block
    int before(int block) const; // records in blocks [0, block)
    // The block holding record `position` and the position's offset in it.
    std::pair<int, int> locate(int position) const;

private:
    std::vector<int> tree_;
    int top_ = 1;
};

// A block read from the file is no longer the one this table loaded:
// another program changed the file since (the table is to be read again).
class ChangedUnderneath : public ParadoxError {
public:
    using ParadoxError::ParadoxError;
};

// A damaged spot found while loading the block chain.
struct LoadProblem {
    QString text;
};

class TableFileImpl {
public:
    // One data block of the chain. Its records are held in memory only
    // while it has changes that are not flushed (or for verify and
    // rebuild); an unchanged block is read from the file when it is used,
    // through a small cache. The first key stays, for look-ups.
    struct Block {
        QByteArray data;     // records * recordSize bytes when held, else empty
        QByteArray firstKey; // key bytes of the first record (keyed tables)
        std::uint16_t number = 0;
        std::uint16_t diskNext = 0xFFFF;
        std::uint16_t diskPrev = 0xFFFF;
        int records = 0;
        bool dirty = true;
        int count(int) const { return records; }
        bool held() const { return !data.isEmpty() || records == 0; }
    };

    TableFileImpl() = default;
    ~TableFileImpl();
    TableFileImpl(const TableFileImpl&) = delete;
    TableFileImpl& operator=(const TableFileImpl&) = delete;

    // Loads the table; with `tolerant`, block faults are collected in
    // problems instead of thrown (verify and rebuild).
    void load(const QString& path, TableFile::Mode mode);
    static void writeNew(const QString& path, const TableDef& def, const QString& tableName);

    // A field that can be read but holds bytes this layer never writes is
    // named in `unusual` (verify reports it); the record still reads.
    Record decodeRecord(const char* rec, QString* problem = nullptr, QString* unusual = nullptr) const;
    // Encodes the non-blob fields; blob fields are left zero.
    QByteArray encodeRecord(const Record& r) const;
    QByteArray encodeKey(const Record& keyValues, int& keyLen) const;
    void storeBlobs(const Record& r, char* rec, const char* old);
    void releaseBlobs(const char* rec);

    // Lower bound of key (first keyLen bytes) in key order.
    int lowerBound(const char* key, int keyLen) const;
    const char* recordAt(int position) const;
    // The records of chain[i]: held in memory, or read from the file (the
    // pointer stays valid until a few other blocks have been read).
    const char* blockRecords(size_t i) const;
    // Takes chain[i]'s records into memory to change them.
    QByteArray& holdBlock(size_t i);
    // After a change to chain[i]'s records: marks it and renews its count and key.
    void blockChanged(size_t i);
    void insertAt(int position, const QByteArray& rec);
    void eraseAt(int position);
    std::uint16_t newBlockNumber();
    void checkWritable() const;
    // Writes every change since the last flush, all or nothing: the original
    // bytes go to the journal first, which is removed when the flush is
    // complete. With toDisk the files are synced at each step.
    void flush(bool toDisk);
    QByteArray primaryIndexBytes() const;
    void dropSecondaryFiles();
    void rebuildCounts();

    QString path;
    TableFile::Mode mode = TableFile::Mode::ReadWrite;
    TableDef def;
    format::Header header;
    std::vector<int> offsets;
    int recordSize = 0;
    int keySize = 0;
    int perBlock = 0;
    int count = 0;
    std::vector<Block> chain;
    struct CachedBlock {
        std::uint16_t number = 0;
        QByteArray records;
        std::uint64_t used = 0;
    };
    static constexpr size_t CacheBlocks = 16;
    static constexpr size_t ReadAhead = 8; // blocks read at once in a scan (at most half the cache)
    mutable std::vector<CachedBlock> cache;
    mutable std::uint64_t cacheClock = 0;
    mutable size_t lastRead = size_t(-2); // chain index of the block read last
    mutable size_t lastHit = 0;           // its slot in the cache
    mutable QByteArray readBuffer;
    BlockCounts counts;
    std::vector<std::uint16_t> freeNumbers;
    std::vector<std::uint16_t> blanked; // left the chain since the last flush
    std::vector<QByteArray> pendingReleases;
    int fileBlocks = 0;
    bool headerDirty = false;
    bool indexDirty = false;
    std::uint32_t changes = 0;
    std::unique_ptr<QFile> file;
    std::unique_ptr<BlobFile> blobs;
    QByteArray diskHeader; // header bytes as last read or written
    qint64 committedBlobSize = 0; // blob file length at the last complete flush
    bool secondaryChecked = false;
    std::function<bool()> takeReadLock;
    std::function<void()> releaseReadLock;
    bool reloadedUnseen = false; // loaded again by a read since reloadIfChanged
    std::uint64_t loadStamp = 0; // see TableFile::loadStamp
    bool unsynced = false;    // a flush not to disk wrote since the last sync
    bool keepJournal = false; // leave an idle journal file at close
    std::uint16_t frontInsertBlock = 0; // the block whose start took the last insert (0: none)
};

void setupLayout(TableFileImpl& t);
// Follows the block chain of a data file held in bytes and hands each block
// to take (n = its record count, -1 when its count is unusable; room = the
// records the bytes of the block can hold, fewer at a cut-off end of file).
// Faults throw unless problems is given; then a broken chain also yields the
// blocks it no longer reaches.
using ChainVisitor =
    std::function<void(int number, int next, int prev, const char* records, int n, int room)>;
void walkChain(const format::Header& h, const QByteArray& bytes, int recordSize, const ChainVisitor& take,
               const QString& file, std::vector<LoadProblem>* problems);
// The same over a file read one block at a time: read(offset, length) returns
// the bytes there (valid until its next call), fileSize the file's length.
using BlockReader = std::function<const char*(qint64 offset, qint64 length)>;
void walkChain(const format::Header& h, qint64 fileSize, const BlockReader& read, int recordSize,
               const ChainVisitor& take, const QString& file, std::vector<LoadProblem>* problems);
QString companionPath(const QString& dbPath, const QString& ext);
QString tableDisplayName(const QString& path);
// Reads length bytes at offset; false on a short read or an error.
bool readAt(int fd, char* to, qint64 length, qint64 offset);

// Reads blocks of a file through a window of consecutive bytes: while the
// reads go forward block after block the window grows (to maxWindow), so a
// chain stored in file order is read in a few large reads; a read elsewhere
// starts again with one block. At most maxWindow bytes (or one read's
// length) are held.
class WindowReader {
public:
    WindowReader(int fd, qint64 fileSize, qint64 blockSize, qint64 maxWindow);
    // The bytes at offset (valid until the next call); nullptr when they
    // cannot be read.
    const char* read(qint64 offset, qint64 length);

private:
    int fd_;
    qint64 fileSize_;
    qint64 unit_;
    qint64 max_;
    qint64 ahead_;
    qint64 start_ = -1;
    qint64 end_ = -1;
    QByteArray buffer_;
};

} // namespace zet::paradox
