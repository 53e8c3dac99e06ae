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

#include <array>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zet::paradox {

using namespace format;

namespace {

constexpr char Magic[8] = {'Z', 'E', 'T', 'J', 'N', 'L', '\x01', '\0'};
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
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : data)
        c = table[(c ^ std::uint8_t(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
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
    for (const JournalFile& f : files) {
        body.append(char(f.code));
        body.append(char(f.existed ? 0 : 1));
        putLe64(body, quint64(f.size));
        putLe32To(body, 0);
        ++entries;
        for (const auto& [offset, bytes] : f.saved) {
            body.append(char(f.code));
            body.append(char(2));
            putLe64(body, quint64(offset));
            putLe32To(body, std::uint32_t(bytes.size()));
            body.append(bytes);
            ++entries;
        }
    }
    putLe32To(out, entries);
    out += body;
    putLe32To(out, crc32(out));
    out.append(EndMagic, 8);

    const QString path = journalPath(dbPath);
    observeWrite("journal");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throwTableError(dbPath, QStringLiteral("its change journal \"%1\" cannot be created")
                                    .arg(QDir::toNativeSeparators(path)));
    try {
        writeAll(fd, out.constData(), out.size(), 0, path);
    } catch (...) {
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        throw;
    }
    if (sync)
        ::fdatasync(fd); // the data and the length, no other metadata
    ::close(fd);
    if (sync)
        syncFolderOf(path);
}

void removeJournal(const QString& dbPath, bool sync)
{
    const QString path = journalPath(dbPath);
    observeWrite("journal-remove");
    if (::unlink(QFile::encodeName(path).constData()) != 0 && QFileInfo::exists(path))
        throwTableError(dbPath, QStringLiteral("its change journal cannot be removed"));
    if (sync)
        syncFolderOf(path);
}

bool rollBackJournal(const QString& dbPath)
{
    const QString path = journalPath(dbPath);
    QFile f(path);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        throwTableError(dbPath, QStringLiteral("its change journal cannot be read"));
    const QByteArray bytes = f.readAll();
    f.close();
    const qsizetype n = bytes.size();
    bool complete = n >= 8 + 4 + 4 + 8 && std::memcmp(bytes.constData(), Magic, 8) == 0 &&
                    std::memcmp(bytes.constData() + n - 8, EndMagic, 8) == 0 &&
                    le32(bytes.constData() + n - 12) == crc32(bytes.left(n - 12));
    struct Entry {
        JournalFile::Code code;
        int kind;
        qint64 offset;
        QByteArray data;
    };
    std::vector<Entry> entries;
    if (complete) {
        const char* p = bytes.constData();
        const qsizetype end = n - 12;
        qsizetype pos = 12;
        const std::uint32_t count = le32(p + 8);
        for (std::uint32_t i = 0; i < count && complete; ++i) {
            if (pos + 14 > end) {
                complete = false;
                break;
            }
            Entry e;
            e.code = JournalFile::Code(p[pos]);
            e.kind = std::uint8_t(p[pos + 1]);
            e.offset = qint64(quint64(le32(p + pos + 2)) | quint64(le32(p + pos + 6)) << 32);
            const std::uint32_t len = le32(p + pos + 10);
            pos += 14;
            if (e.code > JournalFile::Blob || e.kind > 2 || e.offset < 0 || len > quint64(end - pos)) {
                complete = false;
                break;
            }
            e.data = bytes.mid(pos, len);
            pos += len;
            entries.push_back(std::move(e));
        }
        complete = complete && pos == end;
    }
    if (complete) {
        // The flush may have written any part of its changes: put back every
        // saved byte, then each file's old length.
        for (int code = JournalFile::Data; code <= JournalFile::Blob; ++code) {
            const Entry* size = nullptr;
            for (const Entry& e : entries)
                if (e.code == code && e.kind != 2)
                    size = &e;
            if (!size)
                continue;
            const QString file = fileFor(dbPath, JournalFile::Code(code));
            if (size->kind == 1) {
                if (QFileInfo::exists(file) && !QFile::remove(file))
                    throwTableError(file, QStringLiteral("an unfinished change cannot be undone"));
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
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        throwTableError(dbPath, QStringLiteral("its change journal cannot be removed"));
    syncFolderOf(path);
    return true;
}

// ---- swaps -------------------------------------------------------------------

namespace {

void writeSwapRecord(const QString& dbPath, const QByteArray& text)
{
    const QString record = swapRecordPath(dbPath);
    const QString temp = record + QStringLiteral(".new");
    observeWrite("swap-record");
    {
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() || !f.flush() ||
            ::fsync(f.handle()) != 0) {
            f.remove();
            throwTableError(dbPath, QStringLiteral("the new files cannot be put in place (%1)").arg(f.errorString()));
        }
    }
    if (!rename(temp, record)) {
        QFile::remove(temp);
        throwTableError(dbPath, QStringLiteral("the new files cannot be put in place"));
    }
    syncFolderOf(record);
}

} // namespace

void beginSwap(const QString& dbPath, const QString& tempDb)
{
    writeSwapRecord(dbPath, SwapMagic + "\nbuild\t" + QFileInfo(tempDb).fileName().toUtf8() + "\nend\n");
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
    writeSwapRecord(dbPath, text);
}

bool finishSwap(const QString& dbPath)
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
    syncFolderOf(record);
    for (const auto& [from, to] : plan.move) {
        if (!exists(from))
            continue;
        observeWrite("swap-move");
        if (!rename(from, to))
            throwTableError(to, QStringLiteral("the new file cannot be put in place"));
    }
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
    QFile::remove(record);
    syncFolderOf(record);
    return true;
}

bool swapPending(const QString& dbPath)
{
    return QFileInfo::exists(swapRecordPath(dbPath));
}

bool needsRecovery(const QString& dbPath)
{
    return QFileInfo::exists(swapRecordPath(dbPath)) || QFileInfo::exists(journalPath(dbPath));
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
