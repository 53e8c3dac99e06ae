/*
 * Provides the table utilities: reading a table's properties, changing a setting by repacking the
 * data file (restructure), checking a table (verify), rebuilding it from what can still be read,
 * and creating a table from scratch. Every entry point first runs recoverTable so that a flush or
 * swap left pending is settled before the files are read. The writers never touch the live family:
 * they build a complete new family under a free sibling base name, register it with beginSwap, and
 * hand it to swapIn, which writes the swap decision and moves it in. Until that decision is
 * written, a failure deletes the temporary family and abandons the swap; after it, the swap
 * belongs to the journal code and is finished there or by the next open.
 */
#include "Errors.h"
#include "PrimaryIndex.h"
#include "TableFileImpl.h"

#include <zet/paradox/Family.h>
#include <zet/paradox/Maintenance.h>
#include <zet/paradox/TableFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include "Journal.h"
#include <zet/paradox/Recovery.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zet::paradox {

using namespace format;

namespace {

// Loads the entire file into memory; a file that cannot be opened raises a table error that names
// it.
QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throwTableError(path, QStringLiteral("the file cannot be opened (%1)").arg(f.errorString()));
    return f.readAll();
}

// Returns the path findTableFile gives for dbPath; an empty result means there is no table,
// reported with the path in native separators.
QString requireTable(const QString& dbPath)
{
    const QString found = findTableFile(dbPath);
    if (found.isEmpty())
        throw ParadoxError(
            QStringLiteral("The table file \"%1\" does not exist.").arg(QDir::toNativeSeparators(dbPath)));
    return found;
}

// A base name in the table's folder that no family uses yet.
QString freeSibling(const QString& dbPath, const QString& suffix, bool numberFirst)
{
    const QFileInfo fi(dbPath);
    // Tries names until one has no family files: for "Orders.DB" and "_rbd" with numberFirst false
    // it tries Orders_rbd.DB, then Orders_rbd2.DB, Orders_rbd3.DB and so on; with numberFirst true
    // the first try is Orders_rbd1.DB. The loop has no upper bound and ends only on a free name.
    for (int n = 1;; ++n) {
        const QString number = (n == 1 && !numberFirst) ? QString() : QString::number(n);
        const QString candidate =
            fi.dir().filePath(fi.completeBaseName() + suffix + number + QStringLiteral(".DB"));
        if (familyFiles(candidate).isEmpty())
            return candidate;
    }
}

// Gives file the permission bits, owner and group of like, as far as this
// user may set them.
void copyAccess(const QString& like, const QString& file)
{
    // When like cannot be stat'ed nothing is changed.
    struct stat st {};
    const QByteArray from = QFile::encodeName(like);
    const QByteArray to = QFile::encodeName(file);
    if (::stat(from.constData(), &st) != 0)
        return;
    struct stat now {};
    // chown is tried only when owner or group differ. If changing both fails, the group alone is
    // tried, which an owner who belongs to that group may do; a failure there is ignored.
    if (::stat(to.constData(), &now) == 0 && (now.st_uid != st.st_uid || now.st_gid != st.st_gid)) {
        if (::chown(to.constData(), st.st_uid, st.st_gid) != 0)
            (void)!::chown(to.constData(), uid_t(-1), st.st_gid);
    }
    ::chmod(to.constData(), st.st_mode & 07777);
}

// Swaps a finished family under tempDb in for the family of dbPath; the
// original goes to keepAs (or is removed when keepAs is empty). The new files
// and the folder are synced first; then the decision is written, and from
// there on the swap is finished here or by the next open. `decided` tells the
// caller whether the temporary family still belongs to it.
void swapIn(const QString& dbPath, const QString& tempDb, const QString& keepAs, bool& decided)
{
    // Reset first, so that a throw anywhere before decideSwap tells the caller the temporary
    // family is still its own to delete.
    decided = false;
    const QString found = findTableFile(dbPath);
    // With no existing table (createTable on a new name), dbPath itself is the target and there is
    // nothing to park.
    const QString db = found.isEmpty() ? dbPath : found;
    const QStringList olds = found.isEmpty() ? QStringList() : familyFiles(db);
    const QStringList news = familyFiles(tempDb);
    // The new files take over the old family's mode, owner and group, so
    // that the other users of a shared folder keep their access.
    for (const QString& n : news) {
        // The old data file is the fallback model, so a new file with no old counterpart of the
        // same suffix still gets the old family's access; a counterpart is matched by suffix
        // without regard to case.
        QString like = found;
        for (const QString& o : olds)
            if (QFileInfo(o).suffix().compare(QFileInfo(n).suffix(), Qt::CaseInsensitive) == 0)
                like = o;
        if (!like.isEmpty())
            copyAccess(like, n);
    }
    // The new files were synced as they were written; their names go to
    // disk before the decision's (decideSwap).
    const QString parkedDb = keepAs.isEmpty() ? freeSibling(db, QStringLiteral("_old"), false) : keepAs;
    const QFileInfo parked(parkedDb);
    const QFileInfo target(db);
    SwapPlan plan;
    for (const QString& o : olds)
        plan.park.emplace_back(o, parked.dir().filePath(parked.completeBaseName() + QLatin1Char('.') +
                                                        QFileInfo(o).suffix()));
    for (const QString& n : news) {
        const QString suffix = QFileInfo(n).suffix();
        // A new file takes the target's base name plus its own suffix, but where an old file has
        // the same suffix in another case its exact name is reused, so a live Orders.db is
        // replaced by the new .DB under the name Orders.db.
        QString final = target.dir().filePath(target.completeBaseName() + QLatin1Char('.') + suffix);
        for (const QString& o : olds)
            if (QFileInfo(o).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
                final = o;
        plan.move.emplace_back(n, final);
    }
    if (keepAs.isEmpty())
        plan.dropBase = parkedDb;
    // The order matters: once decideSwap has written the decision, the temporary family is part of
    // the swap, so decided is set before finishSwap, and a throw from finishSwap must not make the
    // caller delete it. finishSwap is told the decision is already on disk.
    decideSwap(db, plan);
    decided = true;
    finishSwap(db, true);
}

// Refuses, before anything is written, a table whose files this user may
// not write or that are marked read-only: replacing them would change a
// table its owner protected.
void requireWritableFamily(const QString& dbPath)
{
    // Every file of the family is checked, so one read-only companion refuses the whole table. A
    // file whose mode has no write bit at all is refused even when access() allows writing, as it
    // does for root.
    for (const QString& f : familyFiles(dbPath)) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(f);
        if (::stat(name.constData(), &st) != 0 || ::access(name.constData(), W_OK) != 0 ||
            (st.st_mode & 0222) == 0)
            throwTableError(dbPath, QStringLiteral("it is read-only (\"%1\" cannot be written)")
                                        .arg(QDir::toNativeSeparators(f)));
    }
}

bool isSecondaryFile(const QString& file)
{
    // Matches the suffixes VAL, X or Y followed by two hex digits, and XG or YG followed by one
    // hex digit, in any case; writeRepacked leaves these files out of the new family.
    static const QRegularExpression re(QStringLiteral("^(VAL|X[0-9A-F]{2}|Y[0-9A-F]{2}|XG[0-9A-F]|YG[0-9A-F])$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(QFileInfo(file).suffix()).hasMatch();
}

// Copies a companion file into a new family with plain reads and writes,
// and syncs it.
void copyFileSynced(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        throwTableError(from, QStringLiteral("the file cannot be read (%1)").arg(in.errorString()));
    // NewOnly makes the copy fail instead of overwriting a file that already has the target name;
    // Unbuffered sends each write straight to the descriptor that fsync then flushes.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throwTableError(to, QStringLiteral("the file cannot be written (%1)").arg(out.errorString()));
    // The buffer is the source's size kept between 4 KB and 1 MB: a 100-byte file gets 4096 bytes,
    // a 10 KB file 10 KB, a 50 MB file 1 MB.
    QByteArray buffer(qsizetype(std::clamp<qint64>(in.size(), 4096, 1 << 20)), Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        // read returns 0 at the end and -1 on an error; both stop the loop, and the error check
        // below tells them apart.
        if (n <= 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            throwTableError(to, QStringLiteral("the file cannot be written (%1)").arg(out.errorString()));
    }
    if (in.error() != QFileDevice::NoError)
        throwTableError(from, QStringLiteral("the file cannot be read (%1)").arg(in.errorString()));
    if (::fsync(out.handle()) != 0)
        throwTableError(to, QStringLiteral("the file cannot be written to disk"));
}

// The result of a tolerant load. The blocks in t.chain are views into bytes, which holds the whole
// file, so the data must be used only while this struct is alive.
struct Loaded {
    TableFileImpl t;
    std::vector<LoadProblem> problems;
    // Records of blocks whose record count was unusable: every slot that is
    // not empty, to be recovered when it reads cleanly.
    std::vector<QByteArray> doubtful;
    QByteArray bytes;
};

// Reads the whole data file and builds the block chain without stopping at damage: the problems
// walkChain finds go to l.problems, and a missing blob file is noted there too. verifyTable and
// rebuildTable both start from this.
void loadTolerant(Loaded& l, const QString& path)
{
    l.t.path = path;
    l.t.mode = TableFile::Mode::ReadOnly;
    l.bytes = readWhole(path);
    l.t.header = parseHeader(l.bytes, l.bytes.size(), path);
    if (l.t.header.fileType != KeyedDb && l.t.header.fileType != UnkeyedDb)
        throwCorrupt(path, QStringLiteral("it is not a table data file"));
    setupLayout(l.t);
    TableFileImpl& t = l.t;
    t.chain.clear();
    walkChain(
        t.header, l.bytes, t.recordSize,
        [&](int number, int next, int prev, const char* recs, int n, int room) {
            // A negative count marks a block whose record count was unusable: every slot of its
            // room that is not all zero bytes is kept in doubtful; all-zero slots are taken as
            // empty.
            if (n < 0) {
                for (int i = 0; i < room; ++i) {
                    const char* r = recs + qsizetype(i) * t.recordSize;
                    if (std::any_of(r, r + t.recordSize, [](char c) { return c != 0; }))
                        l.doubtful.emplace_back(r, t.recordSize);
                }
                return;
            }
            // Empty blocks add nothing to the chain.
            if (n == 0)
                return;
            TableFileImpl::Block b;
            // A view into the file's bytes, which the caller holds.
            b.data = QByteArray::fromRawData(recs, qsizetype(n) * t.recordSize);
            b.records = n;
            // The first key is the first keySize bytes of the block's first record, which
            // verifyTable compares with the primary index.
            b.firstKey = QByteArray(recs, t.keySize);
            b.number = std::uint16_t(number);
            b.diskNext = std::uint16_t(next);
            b.diskPrev = std::uint16_t(prev);
            t.chain.push_back(std::move(b));
        },
        path, &l.problems);
    t.rebuildCounts();
    const bool hasBlobs = std::any_of(t.def.fields.begin(), t.def.fields.end(),
                                      [](const FieldDef& f) { return isBlobType(f.type); });
    // The blob file is opened only when a field needs one; when it is missing t.blobs stays null
    // and the absence is a load problem rather than an error.
    if (hasBlobs) {
        const QString mb = companionPath(path, QStringLiteral("MB"));
        if (QFileInfo(mb).isFile())
            t.blobs = std::make_unique<BlobFile>(mb, false);
        else
            l.problems.push_back({QStringLiteral("the blob file is missing")});
    }
}

// Reads a record for the rebuild. A blob field the blob file cannot give
// back (missing or damaged) is left empty and named in `lost`: the record's
// own bytes decide whether it is damaged, and `problem` is set only then.
Record salvageRecord(const TableFileImpl& t, const char* rec, QString& problem, QStringList& lost)
{
    // A record that decodes cleanly is returned as it is, with problem empty and lost untouched.
    Record r = t.decodeRecord(rec, &problem);
    if (problem.isEmpty())
        return r;
    // A copy of the record is made with every blob field that holds a reference zeroed; fields
    // already all zero are skipped, since they refer to nothing.
    std::vector<size_t> blobFields;
    QByteArray own(rec, t.recordSize);
    for (size_t i = 0; i < t.def.fields.size(); ++i) {
        if (!isBlobType(t.def.fields[i].type))
            continue;
        // offsets has one entry more than fields, so offsets[i + 1] − offsets[i] is the width of
        // field i.
        const int from = t.offsets[i];
        const int size = t.offsets[i + 1] - from;
        if (std::all_of(rec + from, rec + from + size, [](char c) { return c == 0; }))
            continue;
        blobFields.push_back(i);
        std::memset(own.data() + from, 0, size_t(size));
    }
    // With no blob reference to blame, the damage is in the record's own bytes: the first result
    // and its problem stand.
    if (blobFields.empty())
        return r;
    QString ownProblem;
    Record kept = t.decodeRecord(own.constData(), &ownProblem);
    // The record still fails without its blob references, so it is damaged in its own bytes and
    // the first decode's problem is returned.
    if (!ownProblem.isEmpty())
        return r;
    // Each blob field on its own: what reads is kept.
    for (const size_t i : blobFields) {
        const int from = t.offsets[i];
        QByteArray one = own;
        std::memcpy(one.data() + from, rec + from, size_t(t.offsets[i + 1] - from));
        QString why;
        Record withField = t.decodeRecord(one.constData(), &why);
        if (why.isEmpty())
            kept[i] = std::move(withField[i]);
        else
            lost << t.def.fields[i].name;
    }
    problem.clear();
    return kept;
}

// Text of a value for a report line: doubles with 15 significant digits, dates and times in ISO
// form, date-times to the second; a value of any other alternative gives an empty string.
QString valueText(const Value& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return QString::number(*n);
    if (const auto* d = std::get_if<double>(&v))
        return QString::number(*d, 'g', 15);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    if (const auto* d = std::get_if<QDate>(&v))
        return d->toString(Qt::ISODate);
    if (const auto* tm = std::get_if<QTime>(&v))
        return tm->toString(Qt::ISODate);
    if (const auto* dt = std::get_if<QDateTime>(&v))
        return dt->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QString();
}

// "Row 3 (TrialDateTime 2024-05-01 08:00:00) lost \"Logo\"": the row's place
// among the rows read, its key when the table has one, the fields.
QString lostBlobLine(const TableFileImpl& t, int row, const Record& r, const QStringList& fields)
{
    // The key is the first keyFieldCount fields, also bounded by the record's size in case it
    // holds fewer values.
    QStringList key;
    for (int i = 0; i < t.def.keyFieldCount && i < int(r.size()); ++i)
        key << t.def.fields[size_t(i)].name + QLatin1Char(' ') + valueText(r[size_t(i)]);
    QStringList quoted;
    for (const QString& f : fields)
        quoted << QLatin1Char('"') + f + QLatin1Char('"');
    // Row 5 with key field Id of 42 that lost Logo and Photo gives: Row 5 (Id 42) lost "Logo",
    // "Photo"; an unkeyed table leaves out the part in brackets.
    return QStringLiteral("Row %1").arg(row) +
           (key.isEmpty() ? QString() : QStringLiteral(" (") + key.join(QStringLiteral(", ")) + QLatin1Char(')')) +
           QStringLiteral(" lost ") + quoted.join(QStringLiteral(", "));
}

// The progress callback is optional.
void report(const ProgressFn& progress, UtilityPhase phase, int percent)
{
    if (progress)
        progress(phase, percent);
}

void checkOption(const QString& dbPath, const TableDef& def, const QString& option, const QString& value,
                 TableDef& out)
{
    // out starts as a copy of def, so exactly the one setting named is changed; refuse throws, so
    // no later line runs after it.
    out = def;
    auto refuse = [&](const QString& what) { throwTableError(dbPath, what); };
    // The option name is trimmed and uppercased, so " level " matches LEVEL; the value is trimmed
    // as well.
    const QString name = option.trimmed().toUpper();
    bool ok = false;
    if (name == QLatin1String("LEVEL")) {
        const int level = value.trimmed().toInt(&ok);
        // A new level is refused when a field's type needs a higher one, or when the current block
        // size is not in that level's list: a level-5 table with 8192-byte blocks cannot go to
        // level 4, whose list ends at 4096.
        if (!ok || (level != 3 && level != 4 && level != 5 && level != 7))
            refuse(QStringLiteral("\"%1\" is not a table level (3, 4, 5 or 7)").arg(value));
        for (const FieldDef& f : def.fields)
            if (minimumLevelFor(f.type) > level)
                refuse(
                    QStringLiteral("level %1 cannot hold the type of field \"%2\"").arg(level).arg(f.name));
        const std::vector<int> sizes = level <= 4
                                           ? std::vector<int>{1024, 2048, 3072, 4096}
                                           : std::vector<int>{1024, 2048, 3072, 4096, 8192, 16384, 32768};
        if (std::find(sizes.begin(), sizes.end(), def.blockSize) == sizes.end())
            refuse(QStringLiteral("level %1 does not allow the block size of %2 bytes")
                       .arg(level)
                       .arg(def.blockSize));
        out.level = level;
        // Level 3 forces strict integrity off, matching the STRICTINTEGRTY branch, which refuses
        // TRUE below level 4.
        if (level == 3)
            out.strictIntegrity = false;
    } else if (name == QLatin1String("BLOCK SIZE")) {
        const int size = value.trimmed().toInt(&ok);
        // The sizes accepted are those of the table's current level.
        const std::vector<int> sizes = def.level <= 4 ? std::vector<int>{1024, 2048, 4096}
                                                      : std::vector<int>{1024, 2048, 4096, 16384, 32768};
        if (!ok || std::find(sizes.begin(), sizes.end(), size) == sizes.end())
            refuse(QStringLiteral("a block size of \"%1\" bytes is a value the table level %2 does not allow")
                       .arg(value)
                       .arg(def.level));
        out.blockSize = size;
    } else if (name == QLatin1String("STRICTINTEGRTY")) {
        const QString v = value.trimmed().toUpper();
        if (v != QLatin1String("TRUE") && v != QLatin1String("FALSE"))
            refuse(QStringLiteral("\"%1\" is not TRUE or FALSE").arg(value));
        if (v == QLatin1String("TRUE") && def.level < 4)
            refuse(QStringLiteral("strict integrity is a value the table level 3 does not allow"));
        out.strictIntegrity = v == QLatin1String("TRUE");
    } else {
        refuse(QStringLiteral("\"%1\" is not a restructure option").arg(option));
    }
}

// Streams the records of the table at `source`, in chain order, into a new
// .DB/.PX at dbPath with the settings of `def`. Record bytes (and so blob
// references) do not change: the blob file and every other companion are
// copied as they are.
void writeRepacked(const QString& source, const Header& sourceHeader, qint64 sourceSize, const BlockReader& read,
                   int recordSize, int keySize, const TableDef& def, const QString& dbPath,
                   const QString& tableName)
{
    // The new header starts from the source's and changes only what the new settings touch. Bit 0
    // of the integrity byte carries strict integrity and its other bits are kept; the restructure
    // version counts up modulo 256, so 255 becomes 0. The header size is computed again for the
    // changed header.
    Header h = sourceHeader;
    h.blockSize = def.blockSize;
    h.versionByte = versionForLevel(def.level);
    h.integrityByte = std::uint8_t((h.integrityByte & ~1) | (def.strictIntegrity ? 1 : 0));
    h.restructureVersion = (h.restructureVersion + 1) & 0xFF;
    h.tableName = tableName;
    h.headerSize = headerSizeFor(h);
    const int rs = recordSize;
    // Records per block is (blockSize − BlockHeaderSize) / recordSize, rounded down; less than one
    // means a record cannot fit at all.
    const int perBlock = (h.blockSize - BlockHeaderSize) / rs;
    if (perBlock < 1)
        throwTableError(
            source,
            QStringLiteral("a record of %1 bytes does not fit a block of %2 bytes").arg(rs).arg(h.blockSize));
    const qint64 count = sourceHeader.recordCount;
    // The block count is the header's record count divided by records per block, rounded up: 45
    // records at 20 per block need 3 blocks. Above MaxBlockNumber it is refused, as block numbers
    // are written as 16-bit links. An empty table gets first block 0.
    const qint64 blocks = (count + perBlock - 1) / perBlock;
    if (blocks > MaxBlockNumber)
        throwTableError(source,
                        QStringLiteral("the table is too large for blocks of %1 bytes").arg(h.blockSize));
    h.fileBlocks = h.usedBlocks = int(blocks);
    h.firstBlock = blocks > 0 ? 1 : 0;
    h.lastBlock = int(blocks);

    QFile out(dbPath);
    // The target name comes fresh from freeSibling, so NewOnly turns a clash into an error.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throwTableError(dbPath, QStringLiteral("the file cannot be created (%1)").arg(out.errorString()));
    qint64 queued = 0; // bytes handed to the disk ahead of the final sync
    // Every write goes through put, which throws on a short write and starts writeback of each
    // further 4 MB written, tracked by queued.
    auto put = [&](const char* data, qint64 size) {
        if (out.write(data, size) != size)
            throwTableError(dbPath, QStringLiteral("the file cannot be written (%1)").arg(out.errorString()));
        // Start writing what is complete to disk while the rest is built,
        // so the sync at the end waits for little more than the tail.
        const qint64 end = out.pos();
        if (end - queued >= 4 * 1024 * 1024) {
            ::sync_file_range(out.handle(), off_t(queued), off_t(end - queued), SYNC_FILE_RANGE_WRITE);
            queued = end;
        }
    };
    // A zero-filled header reserves its space; the built header is written over it once the blocks
    // are out.
    put(QByteArray(h.headerSize, '\0').constData(), h.headerSize);

    // Up to 256 KB of blocks is written at a time; a small table needs fewer.
    // A damaged header may count more records than the file can hold, so the
    // buffers are sized by what its bytes can give (they grow if need be).
    const qint64 present = std::min<qint64>(count, sourceSize / rs);
    const qint64 expected = (present + perBlock - 1) / perBlock;
    const qsizetype ChunkBlocks =
        qsizetype(std::clamp<qint64>(expected, 1, std::max(1, (256 << 10) / h.blockSize)));
    QByteArray chunk(qsizetype(h.blockSize) * ChunkBlocks, '\0');
    // Each new block's first key, one after the other, and its record count.
    QByteArray firstKeys;
    firstKeys.reserve(qsizetype(expected) * keySize);
    // leaves[b] is the record count of new block b + 1; its size is the number of blocks started.
    std::vector<int> leaves;
    leaves.reserve(size_t(expected));
    qint64 written = 0; // records placed
    int inChunk = 0;    // finished blocks in chunk
    int inBlock = 0;    // records in the current block
    char* blk = chunk.data();
    // Closes the current block. Its number is the count of blocks started; it links to number + 1,
    // or to 0 when it is the last block, and back to number − 1, which is 0 for the first. The
    // third field is the offset of its last record, (records − 1) × recordSize, so 20 records of
    // 100 bytes give 1900. The unused tail is zeroed because the chunk buffer is reused, and a
    // full chunk is written out.
    auto finishBlock = [&]() {
        const int number = int(leaves.size());
        putLe16(blk, number < blocks ? number + 1 : 0);
        putLe16(blk + 2, number - 1);
        putLe16(blk + 4, std::uint32_t(std::uint16_t(std::int16_t((inBlock - 1) * rs))));
        std::memset(blk + BlockHeaderSize + qsizetype(inBlock) * rs, 0,
                    size_t(h.blockSize - BlockHeaderSize - inBlock * rs));
        inBlock = 0;
        if (++inChunk == ChunkBlocks) {
            put(chunk.constData(), chunk.size());
            inChunk = 0;
        }
        blk = chunk.data() + qsizetype(inChunk) * h.blockSize;
    };
    walkChain(
        sourceHeader, sourceSize, read, rs,
        [&](int, int, int, const char* recs, int n, int) {
            for (int i = 0; i < n; ++i) {
                // The file was laid out for the header's count, so blocks that hold more records
                // than that are refused as corruption.
                if (written == count)
                    throwCorrupt(source,
                                 QStringLiteral("the blocks hold more records than the header counts"));
                // A new block's first key is recorded from the record that starts it.
                if (inBlock == 0) {
                    firstKeys.append(recs + qsizetype(i) * rs, keySize);
                    leaves.push_back(0);
                }
                const int take = std::min(n - i, perBlock - inBlock);
                std::memcpy(blk + BlockHeaderSize + qsizetype(inBlock) * rs, recs + qsizetype(i) * rs,
                            size_t(take) * size_t(rs));
                inBlock += take;
                leaves.back() += take;
                written += take;
                i += take - 1;
                if (inBlock == perBlock)
                    finishBlock();
            }
        },
        source, nullptr);
    // A partly filled last block is closed, and only the finished blocks of a partial chunk are
    // written.
    if (inBlock > 0)
        finishBlock();
    if (inChunk > 0)
        put(chunk.constData(), qint64(inChunk) * h.blockSize);
    const QByteArray head = buildHeader(h);
    if (!out.seek(0))
        throwTableError(dbPath, QStringLiteral("the file cannot be written (%1)").arg(out.errorString()));
    put(head.constData(), head.size());
    // This single fsync covers the blocks and the header rewritten at offset 0.
    if (::fsync(out.handle()) != 0)
        throwTableError(dbPath, QStringLiteral("the file cannot be written to disk"));
    out.close();

    // Writes a companion file in one go to a new name and syncs it, throwing on any failed step.
    auto save = [&](const QString& path, const QByteArray& data) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) || f.write(data) != data.size() ||
            !f.flush() || ::fsync(f.handle()) != 0)
            throwTableError(path, QStringLiteral("the file cannot be written (%1)").arg(f.errorString()));
    };
    // Only a keyed table gets a primary index: one leaf per new block with its first key, its
    // number b + 1 and its record count.
    if (keySize > 0) {
        std::vector<IndexLeaf> entries;
        entries.reserve(leaves.size());
        for (size_t b = 0; b < leaves.size(); ++b)
            entries.push_back(IndexLeaf{firstKeys.constData() + qsizetype(b) * keySize, int(b) + 1, leaves[b]});
        save(companionPath(dbPath, QStringLiteral("PX")), buildPrimaryIndex(h, entries));
    }
    // The other companions, such as the blob file, are copied unchanged under the new base name
    // (Orders.MB becomes Orders_rst.MB); the data file and primary index were just written.
    for (const QString& f : familyFiles(source)) {
        const QString ext = QFileInfo(f).suffix();
        // Secondary indexes and validity files would describe the old blocks.
        if (ext.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0 ||
            ext.compare(QLatin1String("PX"), Qt::CaseInsensitive) == 0 || isSecondaryFile(f))
            continue;
        const QString target =
            QFileInfo(dbPath).dir().filePath(QFileInfo(dbPath).completeBaseName() + QLatin1Char('.') + ext);
        copyFileSynced(f, target);
    }
}

} // namespace

TableProperties readProperties(const QString& dbPath)
{
    // The pending journal or swap is settled first, so the header read is the one the files hold
    // now.
    recoverTable(dbPath);
    const QString path = requireTable(dbPath);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throwTableError(path, QStringLiteral("the file cannot be opened (%1)").arg(f.errorString()));
    // The header alone: the blocks may be damaged.
    // No more than the file holds: a buffer of the largest header for every
    // small table would be memory mapped and given back on each call.
    const QByteArray head = f.read(std::min<qint64>(f.size(), 0x10000));
    const Header h = parseHeader(head, f.size(), path);
    if (h.fileType != KeyedDb && h.fileType != UnkeyedDb)
        throwCorrupt(path, QStringLiteral("it is not a table data file"));
    TableFileImpl t;
    t.header = h;
    setupLayout(t);
    TableProperties p;
    p.fieldCount = int(t.def.fields.size());
    p.recordSize = t.recordSize;
    p.keyFieldCount = t.def.keyFieldCount;
    p.restructureVersion = h.restructureVersion;
    p.auxPasswordCount = h.auxPasswords;
    p.codePage = t.def.codePage;
    p.blockSize = t.def.blockSize;
    p.level = t.def.level;
    p.strictIntegrity = t.def.strictIntegrity;
    // The record count is capped at the largest int.
    p.recordCount = int(std::min<std::uint32_t>(h.recordCount, 0x7FFFFFFF));
    // The primary index counts when the table is keyed, and each family file with a three-letter
    // suffix starting with X counts one more; Y files are not counted.
    p.indexCount = t.def.keyFieldCount > 0 ? 1 : 0;
    for (const QString& file : familyFiles(path)) {
        const QString ext = QFileInfo(file).suffix().toUpper();
        if (ext.size() == 3 && ext[0] == QLatin1Char('X'))
            ++p.indexCount;
    }
    return p;
}

void restructure(const QString& dbPath, const QString& option, const QString& value)
{
    recoverTable(dbPath);
    const QString path = requireTable(dbPath);
    // A protected table is refused before anything is written.
    requireWritableFamily(path);
    QString temp;
    {
        // The source is read with plain reads through a window of 256 KB that
        // follows the chain (in file order after a restructure or a rebuild).
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throwTableError(path, QStringLiteral("the file cannot be opened (%1)").arg(source.errorString()));
        const qint64 size = source.size();
        ::posix_fadvise(source.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
        QByteArray head(qsizetype(std::min<qint64>(size, 0x10000)), Qt::Uninitialized);
        if (!readAt(source.handle(), head.data(), head.size(), 0))
            throwTableError(path, QStringLiteral("the file cannot be read"));
        TableFileImpl t;
        t.path = path;
        t.header = parseHeader(head, size, path);
        if (t.header.fileType != KeyedDb && t.header.fileType != UnkeyedDb)
            throwCorrupt(path, QStringLiteral("it is not a table data file"));
        setupLayout(t);
        TableDef def;
        // The option is checked before beginSwap, so a refused option leaves no temporary family
        // and no record.
        checkOption(path, t.def, option, value, def);
        temp = freeSibling(path, QStringLiteral("_rst"), false);
        beginSwap(path, temp);
        try {
            WindowReader window(source.handle(), size, t.header.blockSize, 256 << 10);
            const BlockReader read = [&](qint64 offset, qint64 length) -> const char* {
                const char* p = window.read(offset, length);
                if (!p)
                    throwTableError(path, QStringLiteral("the file cannot be read"));
                return p;
            };
            // The stored name is the table's own text in its code page, as
            // its field names and values are; the file's name may not fit
            // that code page.
            writeRepacked(path, t.header, size, read, t.recordSize, t.keySize, def, temp, t.header.tableName);
        } catch (...) {
            deleteFamily(temp);
            abandonSwap(path);
            throw;
        }
    }
    bool decided = false;
    try {
        // With no keepAs, the old family parks under an "_old" name and is removed once the new
        // one is in.
        swapIn(path, temp, QString(), decided);
    } catch (...) {
        // Once decided is true the swap is written down and will be finished by the next open, so
        // the new family must not be deleted here.
        if (!decided) {
            deleteFamily(temp);
            abandonSwap(path);
        }
        throw;
    }
}

// Verifies the table: the header through the tolerant load, the primary index against the chain,
// then every record. Each kind of record report is capped at 10 messages while the counts go on;
// ok is true only when no problem was found.
VerifyResult verifyTable(const QString& dbPath, const ProgressFn& progress)
{
    recoverTable(dbPath);
    const QString path = requireTable(dbPath);
    VerifyResult result;
    report(progress, UtilityPhase::Header, 0);
    Loaded l;
    loadTolerant(l, path);
    report(progress, UtilityPhase::Header, 100);
    TableFileImpl& t = l.t;

    report(progress, UtilityPhase::Indexes, 0);
    if (t.def.keyFieldCount > 0) {
        const QString px = companionPath(path, QStringLiteral("PX"));
        if (!QFileInfo(px).isFile()) {
            result.problems << QStringLiteral("The primary index is missing.");
        } else {
            try {
                const auto entries = readPrimaryIndex(readWhole(px), t.header, px);
                // The index matches only when it has one entry per chain block, in order, each
                // with the block's number, record count and first key bytes.
                bool match = entries.size() == t.chain.size();
                for (size_t i = 0; match && i < entries.size(); ++i)
                    match = entries[i].block == t.chain[i].number &&
                            entries[i].records == t.chain[i].count(t.recordSize) &&
                            std::memcmp(entries[i].key.constData(), t.chain[i].data.constData(),
                                        size_t(t.keySize)) == 0;
                if (!match)
                    result.problems << QStringLiteral("The primary index does not match the data blocks.");
            } catch (const ParadoxError& e) {
                result.problems << e.message();
            }
        }
    }
    report(progress, UtilityPhase::Indexes, 100);

    report(progress, UtilityPhase::Data, 0);
    for (const auto& p : l.problems)
        result.problems << p.text;
    // Whole blocks after the header; a file shorter than the header's block count is reported.
    const qint64 inFile = (l.bytes.size() - t.header.headerSize) / t.header.blockSize;
    if (inFile < t.header.fileBlocks)
        result.problems << QStringLiteral("The header counts %1 blocks but the file holds %2.")
                               .arg(t.header.fileBlocks)
                               .arg(inFile);
    int lostBlobRecords = 0;
    // Slots of blocks whose count was unusable are counted readable or damaged, without messages.
    for (const QByteArray& rec : l.doubtful) {
        QString problem;
        QStringList lost;
        salvageRecord(t, rec.constData(), problem, lost);
        if (!lost.isEmpty())
            ++lostBlobRecords;
        if (problem.isEmpty())
            ++result.readableRecords;
        else
            ++result.damagedRecords;
    }
    const QByteArray* prevKey = nullptr;
    QByteArray prevKeyBytes;
    bool orderBroken = false;
    int unusualRecords = 0;
    for (size_t bi = 0; bi < t.chain.size(); ++bi) {
        const auto& b = t.chain[bi];
        for (int i = 0; i < b.count(t.recordSize); ++i) {
            const char* rec = b.data.constData() + qsizetype(i) * t.recordSize;
            QString problem;
            QString unusual;
            t.decodeRecord(rec, &problem, &unusual);
            // A record that fails to decode is retried through salvageRecord: when only blob
            // fields fail, it counts as readable and lost blob fields are reported instead of
            // damage.
            if (!problem.isEmpty()) {
                QStringList lost;
                problem.clear();
                salvageRecord(t, rec, problem, lost);
                if (!lost.isEmpty() && ++lostBlobRecords <= 10)
                    result.problems << QStringLiteral("A record in block %1 has blob fields the blob file cannot "
                                                      "give back (%2): a rebuild keeps it with them empty.")
                                           .arg(b.number)
                                           .arg(lost.join(QStringLiteral(", ")));
            }
            if (problem.isEmpty()) {
                ++result.readableRecords;
                if (!unusual.isEmpty() && ++unusualRecords <= 10)
                    result.problems
                        << QStringLiteral("A record in block %1 is read as other programs read it: %2.")
                               .arg(b.number)
                               .arg(unusual);
            } else {
                ++result.damagedRecords;
                if (result.damagedRecords <= 10)
                    result.problems
                        << QStringLiteral("A record in block %1 is damaged: %2.").arg(b.number).arg(problem);
            }
            // Keys must rise strictly in byte order across the whole chain: an equal key is a
            // duplicate and a smaller one breaks the order. prevKey only marks that a previous key
            // exists.
            if (t.keySize > 0) {
                if (prevKey && std::memcmp(prevKeyBytes.constData(), rec, size_t(t.keySize)) >= 0)
                    orderBroken = true;
                prevKeyBytes = QByteArray(rec, t.keySize);
                prevKey = &prevKeyBytes;
            }
        }
        // Inside the loop the chain is not empty, so the division is safe.
        report(progress, UtilityPhase::Data, int((bi + 1) * 100 / t.chain.size()));
    }
    if (orderBroken)
        result.problems << QStringLiteral("Records are out of key order or have duplicate keys.");
    report(progress, UtilityPhase::Data, 100);
    result.ok = result.problems.isEmpty();
    return result;
}

// Rebuilds the table: every readable record goes into a new family with the same definition;
// records damaged in their own bytes and records whose key is already taken go to side tables, and
// the old family is kept as a backup.
RebuildResult rebuildTable(const QString& dbPath, const ProgressFn& progress)
{
    recoverTable(dbPath);
    const QString path = requireTable(dbPath);
    requireWritableFamily(path);
    report(progress, UtilityPhase::Header, 0);
    Loaded l;
    loadTolerant(l, path);
    report(progress, UtilityPhase::Header, 100);
    report(progress, UtilityPhase::Indexes, 100);
    TableFileImpl& t = l.t;

    TableDef def = t.def;
    const QString temp = freeSibling(path, QStringLiteral("_rbd"), false);
    RebuildResult result;
    result.expected = int(std::min<std::uint32_t>(t.header.recordCount, 0x7FFFFFFF));
    std::unique_ptr<TableFile> keyViol;
    std::unique_ptr<TableFile> problems;
    // Side tables have no key and no strict integrity, so they accept any record, duplicates
    // included.
    TableDef sideDef = def;
    sideDef.keyFieldCount = 0;
    sideDef.strictIntegrity = false;
    // created lists every family this call makes, so a failure can delete them all.
    QStringList created;
    bool decided = false;
    beginSwap(path, temp);
    try {
        auto out = TableFile::create(temp, def, QFileInfo(path).completeBaseName());
        created << temp;
        // A side table is created under a free name the first time a record goes to it, and its
        // path is given back in the result.
        auto toSide = [&](std::unique_ptr<TableFile>& side, QString& sidePath, const QString& suffix,
                          const Record& r) {
            if (!side) {
                sidePath = freeSibling(path, suffix, false);
                side = TableFile::create(sidePath, sideDef, QFileInfo(sidePath).completeBaseName());
                created << sidePath;
            }
            side->insert(r);
        };
        // Chain records plus doubtful slots, at least 1 to keep the percentages from dividing by
        // zero.
        const int total = std::max(1, t.count + int(l.doubtful.size()));
        int done = 0;
        report(progress, UtilityPhase::Data, 0);
        for (const auto& b : t.chain) {
            for (int i = 0; i < b.count(t.recordSize); ++i, ++done) {
                const char* rec = b.data.constData() + qsizetype(i) * t.recordSize;
                QString problem;
                QStringList lost;
                Record r = salvageRecord(t, rec, problem, lost);
                // Rows are numbered from 1 over the chain and then the doubtful slots, in read
                // order.
                if (!lost.isEmpty())
                    result.lostBlobs << lostBlobLine(t, done + 1, r, lost);
                if (!problem.isEmpty()) {
                    toSide(problems, result.problemPath, QStringLiteral("_Problem"), r);
                    ++result.problems;
                    continue;
                }
                // The first record read with a given key wins; later ones with the same key go to
                // the key-violation table.
                if (out->insertUnlessKeyTaken(r)) {
                    ++result.recovered;
                } else {
                    toSide(keyViol, result.keyViolationPath, QStringLiteral("_KeyViol"), r);
                    ++result.keyViolations;
                }
            }
            report(progress, UtilityPhase::Rebuild, done * 100 / total);
        }
        // Slots of blocks whose record count was damaged: what reads cleanly
        // is recovered, the rest kept for inspection.
        for (const QByteArray& rec : l.doubtful) {
            QString problem;
            QStringList lost;
            Record r = salvageRecord(t, rec.constData(), problem, lost);
            ++done;
            if (!lost.isEmpty())
                result.lostBlobs << lostBlobLine(t, done, r, lost);
            if (!problem.isEmpty()) {
                toSide(problems, result.problemPath, QStringLiteral("_Problem"), r);
                ++result.problems;
                continue;
            }
            if (out->insertUnlessKeyTaken(r)) {
                ++result.recovered;
            } else {
                toSide(keyViol, result.keyViolationPath, QStringLiteral("_KeyViol"), r);
                ++result.keyViolations;
            }
        }
        report(progress, UtilityPhase::Data, 100);
        // Every new table is flushed with sync and closed, and the old blob file closed, before
        // the old family is parked.
        out->flush(true);
        out.reset();
        if (keyViol)
            keyViol->flush(true);
        if (problems)
            problems->flush(true);
        keyViol.reset();
        problems.reset();
        t.blobs.reset();
        result.backupPath = freeSibling(path, QStringLiteral("_Backup"), false);
        // The backup name is free at this point, so the old family stays under it instead of being
        // removed.
        swapIn(path, temp, result.backupPath, decided);
    } catch (...) {
        keyViol.reset();
        problems.reset();
        // Side tables are closed before their files are deleted. After the decision the new family
        // is kept for the swap, while the side tables are still removed.
        for (const QString& c : created)
            if (!decided || c != temp)
                deleteFamily(c);
        if (!decided)
            abandonSwap(path);
        throw;
    }
    report(progress, UtilityPhase::Rebuild, 100);
    return result;
}

void createTable(const QString& dbPath, const TableDef& def, const QString& tableName,
                 const std::function<void(TableFile&)>& fill)
{
    // No existing table is required: swapIn replaces a family that exists and otherwise moves the
    // new one into place.
    recoverTable(dbPath);
    const QString temp = freeSibling(dbPath, QStringLiteral("_new"), false);
    beginSwap(dbPath, temp);
    bool decided = false;
    try {
        {
            // The fill callback, when given, writes the records into the new table; it is flushed
            // with sync and closed at the end of the block, before swapIn moves its files.
            auto t = TableFile::create(temp, def, tableName);
            if (fill)
                fill(*t);
            t->flush(true);
        }
        swapIn(dbPath, temp, QString(), decided);
    } catch (...) {
        if (!decided) {
            deleteFamily(temp);
            abandonSwap(dbPath);
        }
        throw;
    }
}

} // namespace zet::paradox
