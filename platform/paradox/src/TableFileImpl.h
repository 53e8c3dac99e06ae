#pragma once

#include "BlobFile.h"
#include "Format.h"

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

// A damaged spot found while loading the block chain.
struct LoadProblem {
    QString text;
};

class TableFileImpl {
public:
    struct Block {
        QByteArray data; // count * recordSize bytes
        std::uint16_t number = 0;
        std::uint16_t diskNext = 0xFFFF;
        std::uint16_t diskPrev = 0xFFFF;
        bool dirty = true;
        int count(int recordSize) const { return int(data.size() / recordSize); }
    };

    // Loads the table; with `tolerant`, block faults are collected in
    // problems instead of thrown (verify and rebuild).
    void load(const QString& path, TableFile::Mode mode);
    static void writeNew(const QString& path, const TableDef& def, const QString& tableName);

    Record decodeRecord(const char* rec, QString* problem = nullptr) const;
    // Encodes the non-blob fields; blob fields are left zero.
    QByteArray encodeRecord(const Record& r) const;
    QByteArray encodeKey(const Record& keyValues, int& keyLen) const;
    void storeBlobs(const Record& r, char* rec, const char* old);
    void releaseBlobs(const char* rec);

    // Lower bound of key (first keyLen bytes) in key order.
    int lowerBound(const char* key, int keyLen) const;
    const char* recordAt(int position) const;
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
    QByteArray fileImage;  // the file as read; unchanged blocks are views into it
    qint64 committedBlobSize = 0; // blob file length at the last complete flush
    bool secondaryChecked = false;
};

// Loads all data of a .DB from bytes. Used by open, verify, rebuild and the
// fuzz target. With problems == nullptr a fault throws; otherwise faults are
// recorded and every readable block kept.
void loadChain(TableFileImpl& t, const QByteArray& bytes, std::vector<LoadProblem>* problems);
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
QString companionPath(const QString& dbPath, const QString& ext);
QString tableDisplayName(const QString& path);

} // namespace zet::paradox
