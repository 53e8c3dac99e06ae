/*
 * Writes the table's pending changes in a journaled flush. flush() first collects every write in
 * memory: relinked or dirty data blocks in runs, blanked blocks, the new header, the changed
 * pieces of the primary index and one-byte marks in the blob file. It then writes a journal with
 * the bytes those places hold now and the checksums of the new bytes, makes the writes in place
 * and, with toDisk, syncs each file. Only after all writes does it retire the journal and adopt
 * the new header and counters, so an interrupted flush leaves the journal behind.
 */
#include "TableFileImpl.h"

#include "Codec.h"
#include "Journal.h"
#include "PrimaryIndex.h"
#include "Errors.h"

#include <zet/common/CodePage.h>
#include <zet/common/Folders.h>
#include <zet/paradox/Family.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <zet/paradox/Recovery.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace zet::paradox {

using namespace format;

// ---- flush -----------------------------------------------------------------

namespace {

// One write of a flush: new bytes for a place in one file of the family.
struct Change {
    // Which file of the family the bytes go to.
    JournalFile::Code file;
    // Byte offset within that file.
    qint64 offset;
    QByteArray bytes;
};

QByteArray readRange(QFile& f, qint64 offset, qint64 size)
{
    // A non-positive size or a failed seek gives empty bytes.
    if (size <= 0 || !f.seek(offset))
        return {};
    return f.read(size);
}

void writeOrThrow(QFile& f, qint64 pos, const QByteArray& data, const QString& path)
{
    // A short write counts as a failure.
    if (!f.seek(pos) || f.write(data) != data.size())
        throwTableError(path, QStringLiteral("the file cannot be written (%1)").arg(f.errorString()));
}

} // namespace

QByteArray TableFileImpl::primaryIndexBytes() const
{
    std::vector<IndexLeaf> leaves;
    leaves.reserve(chain.size());
    // One leaf per chain block, in chain order, keyed by the block's first key and pointing to its
    // block number.
    for (const Block& b : chain)
        leaves.push_back(IndexLeaf{b.firstKey.constData(), b.number, b.records});
    return buildPrimaryIndex(header, leaves);
}

void TableFileImpl::dropSecondaryFiles()
{
    // Secondary indexes and validity files of other programs hold record
    // positions and settings this layer does not keep up to date: they go
    // with the first change, so no stale index stays beside the table.
    if (secondaryChecked)
        return;
    // Set once, so later flushes skip the scan.
    secondaryChecked = true;
    static const QRegularExpression stale(QStringLiteral("^(VAL|X[0-9A-F]{2}|Y[0-9A-F]{2}|XG[0-9A-F]|YG[0-9A-F])$"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QString& f : familyFiles(path))
        if (stale.match(QFileInfo(f).suffix()).hasMatch()) {
            observeWrite("drop-secondary");
            if (!QFile::remove(f))
                throwTableError(path, QStringLiteral("its out-of-date index \"%1\" cannot be removed")
                                          .arg(QDir::toNativeSeparators(f)));
        }
}

void TableFileImpl::flush(bool toDisk)
{
    std::vector<std::pair<std::uint16_t, const Block*>> writes;
    for (size_t i = 0; i < chain.size(); ++i) {
        Block& b = chain[i];
        const std::uint16_t next = i + 1 < chain.size() ? chain[i + 1].number : 0;
        const std::uint16_t prev = i > 0 ? chain[i - 1].number : 0;
        // A block is written when its data changed or when its neighbours in the chain differ from
        // the links on disk.
        if (b.dirty || b.diskNext != next || b.diskPrev != prev)
            writes.emplace_back(b.number, &b);
    }
    if (writes.empty() && blanked.empty() && !headerDirty && !indexDirty) {
        // Nothing new: what an earlier flush left unsynced goes to disk now.
        if (toDisk && unsynced) {
            ::fdatasync(file->handle());
            // The index is synced by path, because it is not open here.
            syncPath(companionPath(path, QStringLiteral("PX")));
            if (blobs)
                blobs->sync();
            unsynced = false;
        }
        return;
    }
    checkWritable();
    dropSecondaryFiles();
    // Blocks that are only relinked are rewritten whole: read them while
    // the file still holds them as loaded.
    for (auto& [number, b] : writes)
        holdBlock(size_t(b - chain.data()));

    // 1. Everything the flush will write, in memory.
    std::vector<Change> edits;
    const qint64 bs = header.blockSize;
    // Indexed by block number, which starts at 1, so slot 0 is unused.
    std::vector<char> inChain(size_t(fileBlocks) + 1, 0);
    for (const auto& b : chain)
        inChain[b.number] = 1;
    QByteArray empty(int(bs), '\0');
    // An empty block stores (0 - 1) * recordSize as its last-entry offset: with 30-byte records,
    // -30.
    putLe16(empty.data() + 4, std::uint32_t(std::uint16_t(std::int16_t(-recordSize))));
    for (std::uint16_t n : blanked)
        if (n <= fileBlocks && !inChain[n])
            edits.push_back({JournalFile::Data, header.headerSize + qint64(n - 1) * bs, empty});
    // Sorted by block number, so neighbouring blocks join into one write.
    std::sort(writes.begin(), writes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray run;
    int runStart = 0;
    auto flushRun = [&]() {
        if (!run.isEmpty())
            edits.push_back({JournalFile::Data, header.headerSize + qint64(runStart - 1) * bs, run});
        run.clear();
    };
    for (size_t i = 0; i < chain.size(); ++i) {
        // next/prev as they will be on disk
        Block& b = chain[i];
        // Links are set for every chain block, including blocks not written, so the next flush
        // compares against them.
        b.diskNext = i + 1 < chain.size() ? chain[i + 1].number : 0;
        b.diskPrev = i > 0 ? chain[i - 1].number : 0;
    }
    for (const auto& [number, b] : writes) {
        // A run ends at a gap in the numbers or once it holds 8 MiB: blocks 4, 5 and 7 give one
        // write for 4 and 5 and another for 7.
        if (!run.isEmpty() && (number != runStart + run.size() / bs || run.size() >= 8 * 1024 * 1024))
            flushRun();
        if (run.isEmpty())
            runStart = number;
        const qsizetype at = run.size();
        run.resize(at + bs);
        char* p = run.data() + at;
        std::memset(p, 0, size_t(bs));
        putLe16(p, b->diskNext);
        putLe16(p + 2, b->diskPrev);
        // The same last-entry offset that buildPrimaryIndex() uses.
        putLe16(p + 4, std::uint32_t(std::uint16_t(std::int16_t((b->count(recordSize) - 1) * recordSize))));
        std::memcpy(p + BlockHeaderSize, b->data.constData(), size_t(b->data.size()));
    }
    flushRun();
    Header next = header;
    next.recordCount = std::uint32_t(count);
    next.usedBlocks = int(chain.size());
    next.fileBlocks = fileBlocks;
    next.firstBlock = chain.empty() ? 0 : chain.front().number;
    next.lastBlock = chain.empty() ? 0 : chain.back().number;
    // The change counter on disk is the number of completed flushes plus this one, cut to 16 bits.
    next.changeCount = std::uint16_t(changes + 1);
    const QByteArray head = buildHeader(next);
    edits.push_back({JournalFile::Data, 0, head});
    // The file never shrinks here; it grows to hold every block up to fileBlocks.
    const qint64 dbEnd = std::max(file->size(), header.headerSize + qint64(fileBlocks) * bs);

    const bool writeIndex = indexDirty && def.keyFieldCount > 0;
    const QString px = companionPath(path, QStringLiteral("PX"));
    QFile pxFile(px);
    const bool pxExisted = pxFile.exists();
    QByteArray newPx;
    QByteArray oldPx;
    if (writeIndex) {
        newPx = primaryIndexBytes();
        if (pxExisted) {
            if (!pxFile.open(QIODevice::ReadOnly))
                throwTableError(px, QStringLiteral("the primary index cannot be read (%1)").arg(pxFile.errorString()));
            oldPx = pxFile.readAll();
            pxFile.close();
        }
        // Runs of differing block-size pieces, each written (and saved) in one go.
        qsizetype runFrom = -1;
        // Pieces past the old file's end always differ. When the size is a multiple of the block
        // size, the last pass has len 0 and closes an open run; otherwise the check below does.
        for (qsizetype at = 0; at <= newPx.size(); at += bs) {
            const qsizetype len = std::min<qsizetype>(bs, newPx.size() - at);
            const bool differs = len > 0 && (at + len > oldPx.size() ||
                                             std::memcmp(newPx.constData() + at, oldPx.constData() + at, size_t(len)) != 0);
            if (differs && runFrom < 0)
                runFrom = at;
            if (!differs && runFrom >= 0) {
                edits.push_back({JournalFile::Index, runFrom, newPx.mid(runFrom, at - runFrom)});
                runFrom = -1;
            }
        }
        if (runFrom >= 0)
            edits.push_back({JournalFile::Index, runFrom, newPx.mid(runFrom)});
    }
    std::vector<qint64> freeMarks;
    if (blobs)
        for (const QByteArray& ref : pendingReleases) {
            // A negative offset means the reference has no mark to write.
            const qint64 at = blobs->freeMarkOffset(ref.constData());
            if (at >= 0) {
                freeMarks.push_back(at);
                edits.push_back({JournalFile::Blob, at, QByteArray(1, '\x04')});
            }
        }

    // 2. The journal: what those places hold now.
    std::vector<JournalFile> journal;
    bool blobsChanged = false;
    {
        JournalFile db;
        db.code = JournalFile::Data;
        db.size = file->size();
        db.newSize = dbEnd;
        // Blocks beyond the old end need no saving: the rollback cuts them off.
        for (const Change& c : edits)
            if (c.file == JournalFile::Data && c.offset < db.size)
                db.saved.emplace_back(c.offset, readRange(*file, c.offset, std::min<qint64>(c.bytes.size(), db.size - c.offset)));
        // Every write is listed with its offset, length and CRC-32.
        for (const Change& c : edits)
            if (c.file == JournalFile::Data)
                db.written.push_back({c.offset, c.bytes.size(), crc32(c.bytes)});
        journal.push_back(std::move(db));
    }
    if (writeIndex) {
        JournalFile ix;
        ix.code = JournalFile::Index;
        ix.existed = pxExisted;
        ix.size = oldPx.size();
        for (const Change& c : edits)
            if (c.file == JournalFile::Index && c.offset < oldPx.size())
                ix.saved.emplace_back(c.offset, oldPx.mid(c.offset, c.bytes.size()));
        // When the new index is shorter, the old tail is saved too, because the resize below cuts
        // it off.
        if (newPx.size() < oldPx.size())
            ix.saved.emplace_back(newPx.size(), oldPx.mid(newPx.size()));
        ix.newSize = newPx.size();
        for (const Change& c : edits)
            if (c.file == JournalFile::Index)
                ix.written.push_back({c.offset, c.bytes.size(), crc32(c.bytes)});
        journal.push_back(std::move(ix));
    }
    if (blobs) {
        JournalFile mb;
        mb.code = JournalFile::Blob;
        // The blob file's size at the last flush; blobs appended since then lie beyond it.
        mb.size = committedBlobSize;
        mb.newSize = blobs->size();
        for (qint64 at : freeMarks) {
            mb.saved.emplace_back(at, blobs->readAt(at, 1));
            mb.written.push_back({at, 1, crc32(QByteArray(1, '\x04'))});
        }
        // Blobs appended since the last flush are in the file already.
        if (mb.newSize > committedBlobSize)
            mb.written.push_back({committedBlobSize, mb.newSize - committedBlobSize,
                                  crc32(blobs->readAt(committedBlobSize, mb.newSize - committedBlobSize))});
        // blobsChanged decides below whether the blob file must be synced.
        blobsChanged = !freeMarks.empty() || mb.newSize != committedBlobSize;
        journal.push_back(std::move(mb));
    }
    // The journal goes out before any byte changes in place.
    writeJournal(path, journal, toDisk);

    // 3. The changes in place.
    if (file->size() < dbEnd) {
        observeWrite("db-extend");
        // The file is grown before the blocks are written, so blocks past the old end land in a
        // file of full length.
        if (!file->resize(dbEnd))
            throwTableError(path, QStringLiteral("the file cannot be extended (%1)").arg(file->errorString()));
    }
    for (const Change& c : edits) {
        if (c.file != JournalFile::Data)
            continue;
        observeWrite(c.offset == 0 ? "db-header" : "db-block");
        writeOrThrow(*file, c.offset, c.bytes, path);
    }
    if (writeIndex) {
        // ReadWrite creates the .PX file when it does not exist yet.
        if (!pxFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            throwTableError(px, QStringLiteral("the primary index cannot be written (%1)").arg(pxFile.errorString()));
        for (const Change& c : edits)
            if (c.file == JournalFile::Index) {
                observeWrite("px");
                writeOrThrow(pxFile, c.offset, c.bytes, px);
            }
        // Truncates an index that shrank; the writes above already grew it where it got longer.
        if (pxFile.size() != newPx.size()) {
            observeWrite("px-resize");
            if (!pxFile.resize(newPx.size()))
                throwTableError(px, QStringLiteral("the primary index cannot be written (%1)").arg(pxFile.errorString()));
        }
    }
    for (const Change& c : edits)
        if (c.file == JournalFile::Blob) {
            observeWrite("mb");
            blobs->patch(c.offset, c.bytes);
        }
    // Qt's buffered bytes go to the operating system before fdatasync runs.
    file->flush();
    if (toDisk) {
        // Each file once, its data only (a grown file's length with it).
        observeWrite("db-sync");
        if (::fdatasync(file->handle()) != 0)
            throwTableError(path, QStringLiteral("the file cannot be written to disk"));
        if (writeIndex) {
            observeWrite("px-sync");
            if (::fdatasync(pxFile.handle()) != 0)
                throwTableError(px, QStringLiteral("the file cannot be written to disk"));
        } else if (unsynced) {
            // The index was not written this time, but an earlier flush may have left it unsynced.
            syncPath(px);
        }
        if (blobs && (blobsChanged || unsynced)) {
            observeWrite("mb-sync");
            blobs->sync();
        }
    }
    pxFile.close();
    // Complete: every write is on disk (with toDisk) before the journal is
    // retired.
    retireJournal(path);
    // A flush without toDisk leaves the files for a later flush to sync.
    unsynced = !toDisk;

    // 4. The flush is complete.
    header = next;
    ++changes;
    // The header as written; reloadIfChanged() compares the file's first bytes with it.
    diskHeader = head;
    // What was written is read from the file again when next used.
    for (const auto& [number, b] : writes) {
        // writes holds const pointers into chain, whose blocks are not const.
        Block* w = const_cast<Block*>(b);
        w->dirty = false;
        // Dropping the data makes the block be read from the file when it is next used.
        w->data = QByteArray();
    }
    cache.clear();
    blanked.clear();
    pendingReleases.clear();
    headerDirty = indexDirty = false;
    if (blobs)
        committedBlobSize = blobs->size();
}

} // namespace zet::paradox
