#include "Journal.h"

#include "Errors.h"
#include "Format.h"
#include "TableFileImpl.h"

#include <zet/common/Folders.h>
#include <zet/paradox/Family.h>
#include <zet/paradox/Recovery.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <zlib.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zet::paradox {

using namespace format;

namespace {

constexpr char Magic[8] = {'Z', 'E', 'T', 'J', 'N', 'L', '\x02', '\0'};
constexpr char EndMagic[8] = {'Z', 'E', 'T', 'J', 'E', 'N', 'D', '\x01'};
const QByteArray SwapMagic = QByteArrayLiteral("ZETSWAP1");

std::atomic<WriteObserver> observer{nullptr};

void putLe64(QByteArray& out, quint64 v)
{
    char b[8];
    putLe32(b, std::uint32_t(v & 0xFFFFFFFFu));
    putLe32(b + 4, std::uint32_t(v >> 32));
    out.append(b, 8);
}

void putLe32To(QByteArray& out, std::uint32_t v)
{
    char b[4];
    putLe32(b, v);
    out.append(b, 4);
}

QString sibling(const QString& dbPath, const QString& ext)
{
    const QFileInfo fi(dbPath);
    return zet::ResolveFileIgnoringCase(fi.path(), fi.completeBaseName() + QLatin1Char('.') + ext);
}

// A file of the table's family as it is in the folder, in any letter case;
// empty when absent.
QString existingSibling(const QString& dbPath, const QString& ext)
{
    const QFileInfo fi(dbPath);
    return zet::FindFileIgnoringCase(fi.path(), fi.completeBaseName() + QLatin1Char('.') + ext);
}

// The journal and the swap record of a table as they are in the folder, in
// any letter case (one listing for both); empty when absent.
struct Leftovers {
    QString journal;
    QString swapRecord;
};

Leftovers leftoversOf(const QString& dbPath)
{
    const QFileInfo fi(dbPath);
    const QString base = fi.completeBaseName();
    const QStringList found =
        zet::FindFilesIgnoringCase(fi.path(), {base + QStringLiteral(".JNL"), base + QStringLiteral(".SWAP")});
    return {found[0], found[1]};
}

// True when the journal file at path describes a flush (complete or not).
bool journalActiveAt(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[8] = {};
    const bool active = ::pread(fd, head, 8, 0) == 8 && std::memcmp(head, Magic, 8) == 0;
    ::close(fd);
    return active;
}

QString fileFor(const QString& dbPath, JournalFile::Code code)
{
    switch (code) {
    case JournalFile::Index:
        return companionPath(dbPath, QStringLiteral("PX"));
    case JournalFile::Blob:
        return companionPath(dbPath, QStringLiteral("MB"));
    default:
        return dbPath;
    }
}

void writeAll(int fd, const char* data, qint64 size, qint64 offset, const QString& path)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n <= 0)
            throwTableError(path, QStringLiteral("the file cannot be written"));
        data += n;
        size -= n;
        offset += n;
    }
}

bool rename(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

void setWriteObserver(WriteObserver o)
{
    observer.store(o);
}

void observeWrite(const char* step)
{
    if (WriteObserver o = observer.load())
        o(step);
}

std::uint32_t crc32(const QByteArray& data)
{
    return crc32(data.constData(), data.size());
}

std::uint32_t crc32(const char* data, qint64 size)
{
    // zlib's CRC-32 is the IEEE one
    uLong c = ::crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt n = uInt(std::min<qint64>(size, 1 << 30));
        c = ::crc32(c, reinterpret_cast<const Bytef*>(data), n);
        data += n;
        size -= n;
    }
    return std::uint32_t(c);
}

void syncPath(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void syncFolderOf(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString journalPath(const QString& dbPath)
{
    return sibling(dbPath, QStringLiteral("JNL"));
}

QString swapRecordPath(const QString& dbPath)
{
    return sibling(dbPath, QStringLiteral("SWAP"));
}

void writeJournal(const QString& dbPath, const std::vector<JournalFile>& files, bool sync)
{
    QByteArray out(Magic, 8);
    std::uint32_t entries = 0;
    QByteArray body;
    auto entry = [&](JournalFile::Code code, int kind, qint64 offset, const QByteArray& bytes) {
        body.append(char(code));
        body.append(char(kind));
        putLe64(body, quint64(offset));
        putLe32To(body, std::uint32_t(bytes.size()));
        body.append(bytes);
        ++entries;
    };
    for (const JournalFile& f : files) {
        entry(f.code, f.existed ? 0 : 1, f.size, {});
        if (f.newSize >= 0)
            entry(f.code, 3, f.newSize, {});
        for (const auto& [offset, bytes] : f.saved)
            entry(f.code, 2, offset, bytes);
        for (const JournalFile::Written& w : f.written) {
            QByteArray check;
            putLe32To(check, std::uint32_t(w.length));
            putLe32To(check, w.crc);
            entry(f.code, 4, w.offset, check);
        }
    }
    putLe32To(out, entries);
    out += body;
    putLe32To(out, crc32(out));
    out.append(EndMagic, 8);

    const QString path = journalPath(dbPath);
    observeWrite("journal");
    // An idle journal file is written over: its name is on disk already, so
    // only its data needs syncing. A new one needs the folder synced too.
    const QByteArray name = QFile::encodeName(path);
    bool created = true;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        // An idle journal that another user left and this one may not
        // write over (the caller holds the table's write lock) is replaced.
        if (fd < 0 && errno == EACCES && !journalActiveAt(path) && ::unlink(name.constData()) == 0) {
            created = true;
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        }
    }
    if (fd >= 0 && created) {
        // Every user who may write the table may write over its journal:
        // it takes the .DB's permission bits and group.
        struct stat st {};
        if (::stat(QFile::encodeName(dbPath).constData(), &st) == 0) {
            (void)!::fchown(fd, uid_t(-1), st.st_gid); // not in that group: it stays the user's
            ::fchmod(fd, (st.st_mode & 0666) | 0600);
        }
    }
    if (fd < 0)
        throwTableError(dbPath, QStringLiteral("its change journal \"%1\" cannot be created")
                                    .arg(QDir::toNativeSeparators(path)));
    try {
        writeAll(fd, out.constData(), out.size(), 0, path);
        if (sync)
            observeWrite("journal-sync");
        if (sync && ::fdatasync(fd) != 0)
            throwTableError(dbPath, QStringLiteral("its change journal cannot be written to disk"));
    } catch (...) {
        ::close(fd);
        ::unlink(name.constData());
        throw;
    }
    ::close(fd);
    if (sync && created) {
        observeWrite("journal-folder-sync");
        syncFolderOf(path);
    }
}

void retireJournal(const QString& dbPath)
{
    const QString path = journalPath(dbPath);
    observeWrite("journal-retire");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    const char zero[8] = {};
    const bool ok = fd >= 0 && ::pwrite(fd, zero, 8, 0) == 8;
    if (fd >= 0)
        ::close(fd);
    if (!ok && ::unlink(QFile::encodeName(path).constData()) != 0 && QFileInfo::exists(path))
        throwTableError(dbPath, QStringLiteral("its change journal cannot be removed"));
}

void removeIdleJournal(const QString& dbPath)
{
    const QString path = existingSibling(dbPath, QStringLiteral("JNL"));
    if (!path.isEmpty() && !journalActiveAt(path))
        ::unlink(QFile::encodeName(path).constData());
}

bool rollBackJournal(const QString& dbPath)
{
    const QString path = journalPath(dbPath);
    QFile f(path);
    if (!f.exists() || !journalActiveAt(path))
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throwTableError(dbPath, QStringLiteral("its change journal cannot be read"));
    const QByteArray bytes = f.readAll();
    f.close();
    // The journal runs from the magic to its trailer; an idle file written
    // over may hold older bytes beyond.
    struct Entry {
        JournalFile::Code code;
        int kind;
        qint64 offset;
        QByteArray data;
    };
    std::vector<Entry> entries;
    const qsizetype n = bytes.size();
    bool complete = n >= 12;
    qsizetype pos = 12;
    if (complete) {
        const char* p = bytes.constData();
        const std::uint32_t count = le32(p + 8);
        for (std::uint32_t i = 0; i < count && complete; ++i) {
            if (pos + 14 > n) {
                complete = false;
                break;
            }
            Entry e;
            e.code = JournalFile::Code(p[pos]);
            e.kind = std::uint8_t(p[pos + 1]);
            e.offset = qint64(quint64(le32(p + pos + 2)) | quint64(le32(p + pos + 6)) << 32);
            const std::uint32_t len = le32(p + pos + 10);
            pos += 14;
            if (e.code > JournalFile::Blob || e.kind > 4 || e.offset < 0 || len > quint64(n - pos) ||
                (e.kind == 4 && len != 8)) {
                complete = false;
                break;
            }
            e.data = bytes.mid(pos, len);
            pos += len;
            entries.push_back(std::move(e));
        }
        complete = complete && pos + 12 <= n && le32(p + pos) == crc32(bytes.left(pos)) &&
                   std::memcmp(p + pos + 4, EndMagic, 8) == 0;
    }
    auto fileOf = [&](int code) { return fileFor(dbPath, JournalFile::Code(code)); };
    bool finished = complete;
    if (complete) {
        // A flush whose every write is in the files went through: its
        // journal only came back because its retirement was not on disk.
        for (int code = JournalFile::Data; code <= JournalFile::Blob && finished; ++code) {
            bool checked = false;
            QFile file(fileOf(code));
            const bool open = file.open(QIODevice::ReadOnly);
            for (const Entry& e : entries) {
                if (e.code != code || (e.kind != 3 && e.kind != 4))
                    continue;
                checked = true;
                if (!open) {
                    finished = false;
                    break;
                }
                if (e.kind == 3) {
                    // Blobs are appended to the .MB when a record is stored,
                    // before the flush that makes them part of the table: a
                    // later change may have grown it past this flush's length.
                    // The flush's own ranges are checked by their CRCs.
                    finished = code == JournalFile::Blob ? file.size() >= e.offset : file.size() == e.offset;
                } else {
                    const qint64 len = le32(e.data.constData());
                    finished = file.seek(e.offset) && [&] {
                        const QByteArray now = file.read(len);
                        return now.size() == len && crc32(now) == le32(e.data.constData() + 4);
                    }();
                }
                if (!finished)
                    break;
            }
            // A journal with no checks (an older layout) is always rolled back.
            if (!checked && code == JournalFile::Data)
                finished = false;
        }
    }
    if (complete && !finished) {
        // The flush may have written any part of its changes: put back every
        // saved byte, then each file's old length.
        bool removed = false;
        for (int code = JournalFile::Data; code <= JournalFile::Blob; ++code) {
            const Entry* size = nullptr;
            for (const Entry& e : entries)
                if (e.code == code && e.kind <= 1)
                    size = &e;
            if (!size)
                continue;
            const QString file = fileOf(code);
            if (size->kind == 1) {
                if (QFileInfo::exists(file)) {
                    if (!QFile::remove(file))
                        throwTableError(file, QStringLiteral("an unfinished change cannot be undone"));
                    removed = true;
                }
                continue;
            }
            const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                throwTableError(file, QStringLiteral("an unfinished change cannot be undone because the "
                                                     "file cannot be written"));
            try {
                for (const Entry& e : entries)
                    if (e.code == code && e.kind == 2)
                        writeAll(fd, e.data.constData(), e.data.size(), e.offset, file);
                if (::ftruncate(fd, off_t(size->offset)) != 0)
                    throwTableError(file, QStringLiteral("an unfinished change cannot be undone"));
            } catch (...) {
                ::close(fd);
                throw;
            }
            ::fsync(fd);
            ::close(fd);
        }
        // A file the flush had created goes before its journal does.
        if (removed)
            syncFolderOf(path);
    }
    if (complete && finished) {
        // The flush is in the files, but perhaps only in the page cache (the
        // program was killed before its syncs): it goes to disk before the
        // journal that could undo it goes away.
        for (int code = JournalFile::Data; code <= JournalFile::Blob; ++code) {
            observeWrite("recover-sync");
            syncPath(fileOf(code));
        }
    }
    observeWrite("journal-remove");
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        throwTableError(dbPath, QStringLiteral("its change journal cannot be removed"));
    syncFolderOf(path);
    return true;
}

// ---- swaps -------------------------------------------------------------------

namespace {

// With sync the record is on disk (its data and its name) when this returns.
void writeSwapRecord(const QString& dbPath, const QByteArray& text, bool sync)
{
    const QString record = swapRecordPath(dbPath);
    const QString temp = record + QStringLiteral(".new");
    observeWrite("swap-record");
    {
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() || !f.flush() ||
            (sync && ::fdatasync(f.handle()) != 0)) {
            f.remove();
            throwTableError(dbPath, QStringLiteral("the new files cannot be put in place (%1)").arg(f.errorString()));
        }
    }
    if (!rename(temp, record)) {
        QFile::remove(temp);
        throwTableError(dbPath, QStringLiteral("the new files cannot be put in place"));
    }
    if (sync)
        syncFolderOf(record);
}

} // namespace

void beginSwap(const QString& dbPath, const QString& tempDb)
{
    // Not synced: it only lets the next open clear away a half-written
    // family; lost in a power failure, that family stays as litter beside
    // the table, which is untouched.
    writeSwapRecord(dbPath, SwapMagic + "\nbuild\t" + QFileInfo(tempDb).fileName().toUtf8() + "\nend\n", false);
}

void abandonSwap(const QString& dbPath)
{
    QFile::remove(swapRecordPath(dbPath));
}

void decideSwap(const QString& dbPath, const SwapPlan& plan)
{
    QByteArray text = SwapMagic + '\n';
    auto name = [](const QString& p) { return QFileInfo(p).fileName().toUtf8(); };
    for (const auto& [from, to] : plan.park)
        text += "park\t" + name(from) + '\t' + name(to) + '\n';
    for (const auto& [from, to] : plan.move)
        text += "move\t" + name(from) + '\t' + name(to) + '\n';
    if (!plan.dropBase.isEmpty())
        text += "drop\t" + name(plan.dropBase) + '\n';
    text += "end\n";
    // The new files' names go to disk before the decision can: a decision
    // on disk whose new files are not would pair old and new files.
    observeWrite("swap-names-sync");
    syncFolderOf(dbPath);
    writeSwapRecord(dbPath, text, true);
}

bool finishSwap(const QString& dbPath, bool decisionOnDisk)
{
    const QString record = swapRecordPath(dbPath);
    QFile::remove(record + QStringLiteral(".new"));
    QFile f(record);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throwTableError(dbPath, QStringLiteral("the record of an unfinished replacement cannot be read"));
    const QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    const QDir dir = QFileInfo(record).dir();
    SwapPlan plan;
    QString building;
    bool complete = !lines.isEmpty() && lines.first() == SwapMagic;
    bool ended = false;
    for (qsizetype i = 1; complete && i < lines.size() && !ended; ++i) {
        const QList<QByteArray> parts = lines[i].split('\t');
        auto path = [&](int k) {
            const QString n = QString::fromUtf8(parts[k]);
            if (n.isEmpty() || n.contains(QLatin1Char('/')) || n == QLatin1String("..") || n == QLatin1String("."))
                complete = false;
            return dir.filePath(n);
        };
        if (parts[0] == "park" && parts.size() == 3)
            plan.park.emplace_back(path(1), path(2));
        else if (parts[0] == "move" && parts.size() == 3)
            plan.move.emplace_back(path(1), path(2));
        else if (parts[0] == "drop" && parts.size() == 2)
            plan.dropBase = path(1);
        else if (parts[0] == "build" && parts.size() == 2)
            building = path(1);
        else if (parts[0] == "end" && parts.size() == 1)
            ended = true;
        else
            complete = false;
    }
    if (!complete || !ended) {
        // Written aside and renamed in whole, so this is not ours: leave the family as it is.
        QFile::remove(record);
        return true;
    }
    if (!building.isEmpty()) {
        // Died while writing the new family: the old one is the table.
        for (const QString& f : familyFiles(building))
            QFile::remove(f);
        QFile::remove(record);
        syncFolderOf(record);
        return true;
    }
    auto exists = [](const QString& p) { return QFileInfo::exists(p); };
    if (!decisionOnDisk) {
        // A record found by the next open may be in the page cache only
        // (its writer was killed before the folder sync): it goes to disk
        // before anything is moved on its word.
        observeWrite("swap-record-sync");
        syncPath(record);
        syncFolderOf(record);
    }
    // Every new file is either still waiting or in place already; a record
    // that says otherwise is not followed (the family stays as it is).
    for (const auto& [from, to] : plan.move) {
        if (!exists(from) && !exists(to)) {
            QFile::remove(record);
            return true;
        }
    }
    for (const auto& [from, to] : plan.park) {
        if (!exists(from))
            continue;
        // A name that the new family already took is not parked again.
        bool alreadyNew = false;
        for (const auto& [src, dst] : plan.move)
            if (dst == from && !exists(src))
                alreadyNew = true;
        if (alreadyNew)
            continue;
        observeWrite("swap-park");
        if (!rename(from, to))
            throwTableError(from, QStringLiteral("the old file cannot be moved aside"));
    }
    // A kept old family (a rebuild's backup) is parked on disk before the
    // new one takes its names; one that is dropped needs no such order.
    if (plan.dropBase.isEmpty())
        syncFolderOf(record);
    for (const auto& [from, to] : plan.move) {
        if (!exists(from))
            continue;
        observeWrite("swap-move");
        if (!rename(from, to))
            throwTableError(to, QStringLiteral("the new file cannot be put in place"));
    }
    // The new family holds the names on disk before the old one is removed
    // and before the record goes: a removal may reach the disk before the
    // moves do.
    observeWrite("swap-moves-sync");
    syncFolderOf(record);
    if (!plan.dropBase.isEmpty()) {
        for (const auto& [from, to] : plan.park) {
            if (exists(to)) {
                observeWrite("swap-drop");
                QFile::remove(to);
            }
        }
    }
    observeWrite("swap-done");
    // Not synced: a record that comes back is finished again, which finds
    // nothing left to do.
    QFile::remove(record);
    return true;
}

bool swapPending(const QString& dbPath)
{
    return !existingSibling(dbPath, QStringLiteral("SWAP")).isEmpty();
}

bool needsRecovery(const QString& dbPath)
{
    const Leftovers left = leftoversOf(dbPath);
    return !left.swapRecord.isEmpty() || (!left.journal.isEmpty() && journalActiveAt(left.journal));
}

void recoverTable(const QString& dbPath)
{
    if (!needsRecovery(dbPath))
        return;
    finishSwap(dbPath);
    const QString found = findTableFile(dbPath);
    rollBackJournal(found.isEmpty() ? dbPath : found);
}

} // namespace zet::paradox
