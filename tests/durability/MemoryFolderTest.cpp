// The memory folder must answer as a disk does, or the fuzz targets that run
// in it test something else than the program: the same calls, run in a disk
// folder and in the memory folder, give the same results, errors, bytes,
// names and modes; and every seed input of the table fuzz targets leaves the
// same files and meets the same messages in both.

#include "MemoryFolder.h"
#include "TableInputs.h"
#include "TempFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using zet::durability::clearMemoryFolder;
using zet::durability::memoryFolder;
using zet::test::TempFolder;

// What a step saw, in words: compared between the two folders.
class Transcript {
public:
    explicit Transcript(QString folder) : folder_(std::move(folder)) {}
    QByteArray path(const char* name) const { return QFile::encodeName(folder_ + QLatin1Char('/') + name); }
    const QString& folder() const { return folder_; }

    void result(const char* step, long long rc)
    {
        // errno is read only for a negative result and before anything else runs, so it still
        // holds the error of the call just made. A result recorded from a bool (0 or 1) never
        // picks up an error name.
        const int error = rc < 0 ? errno : 0;
        // Each line reads "step: result" plus the errno name (from strerrorname_np) when the call
        // failed. Names are compared and messages are not, so the two folders match even where
        // wording could differ.
        lines_ << QStringLiteral("%1: %2%3")
                      .arg(QLatin1String(step))
                      .arg(rc)
                      .arg(error ? QStringLiteral(" ") + QString::fromLatin1(strerrorname_np(error))
                                 : QString());
    }
    void note(const char* step, const QString& what)
    {
        lines_ << QLatin1String(step) + QStringLiteral(": ") + what;
    }
    const QStringList& lines() const { return lines_; }

private:
    QString folder_;
    QStringList lines_;
};

// A folder's own mode and size are the file system's (a fresh disk folder
// is private): only that it is one counts.
QString modeOf(const struct stat& st)
{
    // Only the fact that a folder is one is kept. Its permission bits and size would differ
    // between the disk folder and the memory folder.
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    // A file's permission bits are printed as four octal digits (0640 reads "0640"), followed by
    // its size and link count. Any type other than file or folder prints as "other".
    return QStringLiteral("%1 %2 size %3 links %4")
        .arg(S_ISREG(st.st_mode) ? QStringLiteral("file") : QStringLiteral("other"))
        .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
        .arg(st.st_size)
        .arg(st.st_nlink);
}

// Reads from the current offset to the end. The bytes are percent-encoded, so the zero bytes of a
// hole show up in the transcript as %00. A read error ends the loop and replaces the content with
// the error name.
QString readAll(int fd)
{
    QByteArray bytes;
    char buffer[7]; // small, so reads end inside the file
    ssize_t n = 0;
    // Example: after "hello" is written and "x" is written at offset 10, the file holds 11 bytes.
    // Reading from offset 2 then takes 7 bytes, then 2, then 0, giving "llo%00%00%00%00%00x".
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return n < 0 ? QStringLiteral("error %1").arg(QString::fromLatin1(strerrorname_np(errno)))
                 : QString::fromLatin1(bytes.toPercentEncoding());
}

// The names of the folder by getdents64 and by readdir, sorted (the order
// of a listing is the file system's own).
QString listing(const QString& folder)
{
    QStringList raw;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The buffer is aligned for dirent64. It holds only a few records, so a listing takes several
    // getdents64 calls, and the seam must resume where the last call stopped.
    alignas(8) char buffer[64]; // a few entries per call
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        // Zero marks the end and a negative value an error; both end the listing in the same way.
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            // An entry whose type is reported as a folder gets a trailing slash, so the two
            // folders must agree on entry types as well as names.
            raw << QString::fromLatin1(e->d_name) + (e->d_type == DT_DIR ? QStringLiteral("/") : QString());
            // d_reclen, not the name's length, moves to the next record, because records are
            // padded.
            at += e->d_reclen;
        }
    }
    ::close(fd);
    QStringList viaDir;
    if (DIR* d = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = ::readdir(d))
            viaDir << QString::fromLatin1(e->d_name);
        ::rewinddir(d);
        // After the "|" marker comes 1 or 0: whether readdir returns an entry again once rewinddir
        // has been called. A rewind that did not restart would change this.
        viaDir << QStringLiteral("|") << QString::number(::readdir(d) != nullptr);
        ::closedir(d);
    }
    raw.sort();
    viaDir.sort();
    return raw.join(QLatin1Char(' ')) + QStringLiteral(" ; ") + viaDir.join(QLatin1Char(' '));
}

// The steps depend on each other, so their order matters. The file created as a is later renamed
// to b, linked to c and unlinked, while the descriptors stay open throughout.
void calls(Transcript& t)
{
    struct stat st {};
    t.result("open a missing name", ::open(t.path("a"), O_RDONLY));
    const int a = ::open(t.path("a"), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
    // The descriptor is recorded only as created or not, because memory descriptors start at a
    // different number than the system's.
    t.result("create", a >= 0);
    t.result("create again, exclusive", ::open(t.path("a"), O_RDWR | O_CREAT | O_EXCL, 0640));
    t.result("write", ::write(a, "hello", 5));
    t.result("write past the end", ::pwrite(a, "x", 1, 10));
    t.result("fstat", ::fstat(a, &st));
    t.note("fstat", modeOf(st));
    t.result("seek to the end", ::lseek(a, 0, SEEK_END));
    // The current offset is 11 here, so seeking back 20 would land before the start and the call
    // fails.
    t.result("seek before the start", ::lseek(a, -20, SEEK_CUR));
    t.result("data past the end", ::lseek(a, 40, SEEK_DATA));
    t.result("seek to 2", ::lseek(a, 2, SEEK_SET));
    t.note("read from 2", readAll(a));
    char byte = 0;
    // Reading past the end returns 0 bytes, which is not an error.
    t.result("pread past the end", ::pread(a, &byte, 1, 100));
    t.result("pread at a negative offset", ::pread(a, &byte, 1, -1));
    t.result("shorten", ::ftruncate(a, 3));
    // The file is first cut to "hel"; lengthening it to 6 fills offsets 3 to 5 with zero bytes.
    t.result("lengthen", ::ftruncate(a, 6));
    t.result("negative length", ::ftruncate(a, -1));
    ::lseek(a, 0, SEEK_SET);
    t.note("read the whole", readAll(a));

    const int appending = ::open(t.path("a"), O_WRONLY | O_APPEND);
    // O_APPEND makes this write land at offset 6, whatever that descriptor's offset is, so the
    // file becomes 8 bytes long.
    t.result("append", ::write(appending, "++", 2));
    t.result("read a write-only file", ::read(appending, &byte, 1));
    ::close(appending);
    const int reading = ::open(t.path("a"), O_RDONLY);
    t.result("write a read-only open", ::write(reading, "z", 1));
    t.result("shorten a read-only open", ::ftruncate(reading, 0));
    t.note("read after the append", readAll(reading));

    const int b = ::open(t.path("b"), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    t.result("write b", ::write(b, "bee", 3));
    ::close(b);
    // The file currently named b stays open here, so the step at 214 can show that its bytes
    // ("bee") survive being replaced by the rename.
    const int oldB = ::open(t.path("b"), O_RDONLY);
    t.result("rename onto an existing name, no replace",
             ::renameat2(AT_FDCWD, t.path("a"), AT_FDCWD, t.path("b"), RENAME_NOREPLACE));
    t.result("rename a to b", ::rename(t.path("a"), t.path("b")));
    t.result("stat a", ::stat(t.path("a"), &st));
    t.result("stat b", ::stat(t.path("b"), &st));
    t.note("stat b", modeOf(st));
    t.note("the old b, still open", readAll(oldB));
    t.result("rename a missing name", ::rename(t.path("a"), t.path("c")));
    // Renaming a name onto itself succeeds and changes nothing.
    t.result("rename onto itself", ::rename(t.path("b"), t.path("b")));
    t.result("link", ::link(t.path("b"), t.path("c")));
    // Descriptor a now refers to the file named b. After the link it reports two links.
    t.result("fstat after link", ::fstat(a, &st));
    t.note("fstat after link", modeOf(st));
    t.result("unlink c", ::unlink(t.path("c")));
    // The descriptor a still refers to this file, so its bytes remain readable at 223, and fstat
    // at 224 reports zero links.
    t.result("unlink b while open", ::unlink(t.path("b")));
    ::lseek(a, 0, SEEK_SET);
    t.note("read the unlinked file", readAll(a));
    t.result("fstat the unlinked file", ::fstat(a, &st));
    t.note("fstat the unlinked file", modeOf(st));
    t.result("unlink it again", ::unlink(t.path("b")));
    t.result("close", ::close(a));
    // The descriptor is already closed, so closing it again records a bad-descriptor error.
    t.result("close again", ::close(a));
    ::close(oldB);
    ::close(reading);

    // x does not exist, so the name below it cannot be found.
    t.result("open a name below a name", ::open(t.path("x/y"), O_RDONLY));
    t.result("open the folder for writing", ::open(QFile::encodeName(t.folder()).constData(), O_WRONLY));
    t.result("stat the folder", ::stat(QFile::encodeName(t.folder()).constData(), &st));
    t.note("stat the folder", modeOf(st));

    const int d = ::open(t.path("d"), O_WRONLY | O_CREAT, 0600);
    ::close(d);
    const int dir = ::open(QFile::encodeName(t.folder()).constData(), O_RDONLY | O_DIRECTORY);
    t.result("fstatat in the folder", ::fstatat(dir, "d", &st, 0));
    t.note("fstatat in the folder", modeOf(st));
    const int e = ::openat(dir, "e", O_WRONLY | O_CREAT | O_EXCL, 0644);
    // Recorded as a bool for the same reason as at 175: descriptor numbers differ between the two
    // folders.
    t.result("openat in the folder", e >= 0);
    ::close(e);
    // e is a file, so removing it as a folder fails.
    t.result("unlinkat a file as a folder", ::unlinkat(dir, "e", AT_REMOVEDIR));
    t.result("read the folder", ::read(dir, &byte, 1));
    // The folder is listed while d and e both exist, before e is removed at 248.
    t.note("names", listing(t.folder()));
    t.result("unlinkat in the folder", ::unlinkat(dir, "e", 0));
    t.result("chmod", ::chmod(t.path("d"), 0444));
    t.result("stat after chmod", ::stat(t.path("d"), &st));
    t.note("stat after chmod", modeOf(st));
    struct statx sx {};
    t.result("statx", ::statx(AT_FDCWD, t.path("d"), 0, STATX_BASIC_STATS, &sx));
    // Mode and size come straight from the statx record, without modeOf.
    t.note("statx", QStringLiteral("%1 %2").arg(sx.stx_mode & 07777, 4, 8).arg(sx.stx_size));
    t.result("access for writing", ::access(t.path("d"), W_OK));
    t.result("access for executing", ::access(t.path("d"), X_OK));
    t.result("access a missing name", ::access(t.path("nothing"), F_OK));
    // The mode is changed on the folder's own descriptor. Only the result is recorded, since
    // modeOf ignores a folder's permission bits.
    t.result("fchmod", ::fchmod(dir, 0755));
    ::close(dir);
    t.note("names at the end", listing(t.folder()));
}

// The same through Qt's file classes, which the engine also uses.
void throughQt(Transcript& t)
{
    // Runs Qt's file classes against the folder and records each success as 1 or 0.
    const QString f = t.folder();
    {
        QSaveFile save(f + QStringLiteral("/saved.txt"));
        t.result("save open", save.open(QIODevice::WriteOnly));
        save.write("saved once");
        t.result("save commit", save.commit());
    }
    QFile saved(f + QStringLiteral("/saved.txt"));
    t.result("open saved", saved.open(QIODevice::ReadOnly));
    t.note("saved", QString::fromLatin1(saved.readAll()));
    saved.close();
    t.result("copy", QFile::copy(f + QStringLiteral("/saved.txt"), f + QStringLiteral("/copy.txt")));
    // QFile::copy returns false when the destination already exists, and this step records that
    // refusal.
    t.result("copy onto an existing name",
             QFile::copy(f + QStringLiteral("/saved.txt"), f + QStringLiteral("/copy.txt")));
    t.result("rename", QFile::rename(f + QStringLiteral("/copy.txt"), f + QStringLiteral("/moved.txt")));
    // QFile::rename also fails when the target name exists, so saved.txt stays and moved.txt keeps
    // the copied bytes.
    t.result("rename onto an existing name",
             QFile::rename(f + QStringLiteral("/saved.txt"), f + QStringLiteral("/moved.txt")));
    const QFileInfo moved(f + QStringLiteral("/moved.txt"));
    t.note("moved", QStringLiteral("%1 %2 %3 %4")
                        .arg(moved.exists())
                        .arg(moved.isFile())
                        .arg(moved.size())
                        .arg(int(moved.permissions()), 0, 16));
    t.result("set permissions",
             QFile::setPermissions(f + QStringLiteral("/moved.txt"), QFileDevice::ReadOwner));
    t.note("permissions",
           QString::number(int(QFileInfo(f + QStringLiteral("/moved.txt")).permissions()), 16));
    t.note("folder", QStringLiteral("%1 %2").arg(QFileInfo(f).isDir()).arg(QFileInfo(f).exists()));
    // Hidden names are listed too, so a temporary file that QSaveFile left behind would appear.
    t.note("entries", QDir(f).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')));
    t.result("remove", QFile::remove(f + QStringLiteral("/moved.txt")));
    t.result("remove again", QFile::remove(f + QStringLiteral("/moved.txt")));
}

// Each folder gets its own Transcript, so the lines of the two runs never mix.
QStringList transcriptOn(const QString& folder, const std::function<void(Transcript&)>& steps)
{
    Transcript t(folder);
    steps(t);
    return t.lines();
}

TEST(MemoryFolder, AnswersAsTheDiskDoes)
{
    for (const auto& steps :
         {std::function<void(Transcript&)>(calls), std::function<void(Transcript&)>(throughQt)}) {
        // A new disk folder and an emptied memory folder for each set of steps, so both runs start
        // with no names.
        TempFolder disk;
        clearMemoryFolder();
        const QStringList onDisk = transcriptOn(disk.path(), steps);
        // The memory run follows the disk run. Both use the same step function with only the
        // folder changed.
        const QStringList inMemory = transcriptOn(memoryFolder(), steps);
        EXPECT_EQ(onDisk.join(QLatin1Char('\n')).toStdString(),
                  inMemory.join(QLatin1Char('\n')).toStdString());
    }
    // Nothing reached a disk under the memory folder's name (asked of the
    // system itself, past the seam).
    errno = 0;
    EXPECT_EQ(::syscall(SYS_access, QFile::encodeName(memoryFolder()).constData(), F_OK), -1);
    // ENOENT, and not some other error, shows that the path is missing on the real disk.
    EXPECT_EQ(errno, ENOENT);
}

// The folder's files: name, mode and bytes, read through the seam.
QStringList snapshot(const QString& folder)
{
    // The names come out sorted and include hidden and system files. Each gets its permission
    // bits, size and SHA-1, so contents are compared without printing the bytes.
    QStringList files;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QFile f(folder + QLatin1Char('/') + name);
        f.open(QIODevice::ReadOnly);
        struct stat st {};
        ::stat(QFile::encodeName(f.fileName()).constData(), &st);
        const QByteArray bytes = f.readAll();
        files << QStringLiteral("%1 %2 %3 %4")
                     .arg(name)
                     .arg(st.st_mode & 07777, 4, 8)
                     .arg(bytes.size())
                     .arg(QString::fromLatin1(
                         QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    }
    return files;
}

using Input = void (*)(const QString&, const std::uint8_t*, std::size_t, zet::fuzz::Messages);

// What one input left behind: the messages the fuzz input reported, and the folder's files.
struct Outcome {
    QStringList messages;
    QStringList files;
};

// Runs one fuzz input in a folder and takes a snapshot of what is left. The folder's own path is
// replaced by "<folder>" in the messages, since the disk and memory paths differ.
Outcome runIn(const QString& folder, Input input, const QByteArray& bytes)
{
    Outcome o;
    input(folder, reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()),
          &o.messages);
    o.messages.replaceInStrings(QDir::toNativeSeparators(folder), QStringLiteral("<folder>"));
    o.files = snapshot(folder);
    return o;
}

TEST(MemoryFolder, TableInputsMeetTheSameFilesAndMessages)
{
    const QString seeds = zet::test::sourceDir() + QStringLiteral("/tests/fuzz/paradox/");
    struct Corpus {
        const char* folder;
        Input input;
        bool everyOperation; // also each operation and variant on the seed's body
    };
    for (const Corpus& corpus : {Corpus{"corpus", zet::fuzz::RunReaderInput, false},
                                 Corpus{"maintenance-corpus", zet::fuzz::RunMaintenanceInput, true}}) {
        const QDir dir(seeds + QLatin1String(corpus.folder));
        const QStringList names = dir.entryList(QDir::Files, QDir::Name);
        // A corpus folder with no files fails the test instead of passing with nothing checked.
        ASSERT_FALSE(names.isEmpty()) << dir.path().toStdString();
        for (const QString& name : names) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray seed = f.readAll();
            // An empty seed is skipped, because byte 0 is read and rewritten below.
            if (seed.isEmpty())
                continue;
            QList<QByteArray> inputs{seed};
            if (corpus.everyOperation) {
                // The same body under every operation, with two variants:
                // byte 0 = kind + 3 * operation + 21 * variant.
                for (int op = 0; op < 7; ++op) {
                    for (int variant = 0; variant < 2; ++variant) {
                        QByteArray other = seed;
                        // Keeps the seed's kind (byte 0 modulo 3) and sets the operation and
                        // variant. For example, a seed byte of 5 (kind 2) with operation 4 and
                        // variant 1 becomes 2 + 12 + 21 = 35. Values run from 0 to 41.
                        other[0] = char(std::uint8_t(seed[0]) % 3 + 3 * op + 21 * variant);
                        // The combination that equals the seed itself is already in the list, so
                        // it is not added again.
                        if (other != seed)
                            inputs << other;
                    }
                }
            }
            for (const QByteArray& input : inputs) {
                // A fresh disk folder and an emptied memory folder for each input. One input's
                // files therefore cannot affect the next one's outcome.
                TempFolder disk;
                clearMemoryFolder();
                const Outcome onDisk = runIn(disk.path(), corpus.input, input);
                const Outcome inMemory = runIn(memoryFolder(), corpus.input, input);
                // A failure names the seed file and the first byte it was run with, so the exact
                // input can be found again.
                const std::string which =
                    name.toStdString() + " with first byte " + std::to_string(std::uint8_t(input[0]));
                EXPECT_EQ(onDisk.messages.join(QLatin1Char('\n')).toStdString(),
                          inMemory.messages.join(QLatin1Char('\n')).toStdString())
                    << which;
                EXPECT_EQ(onDisk.files.join(QLatin1Char('\n')).toStdString(),
                          inMemory.files.join(QLatin1Char('\n')).toStdString())
                    << which;
            }
        }
    }
}

} // namespace
