#include "zet/common/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace zet {

QString IncludeTrailingSeparator(const QString& folder)
{
    const QChar sep = QDir::separator();
    if (folder.isEmpty() || folder.back() != sep)
        return folder + sep;
    return folder;
}

namespace {

// Calls visit(entry) for each entry of the open folder fd but "." and "..",
// read with one small buffer on the stack.
template <class Visit> void ForEachEntry(int fd, Visit&& visit)
{
    alignas(8) char buffer[8192];
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            visit(*entry);
        }
    }
}

// True for a folder, or a link to one, when only files are wanted.
bool isFolderEntry(int fd, const struct dirent64& entry)
{
    if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
        struct stat st {};
        return ::fstatat(fd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    return entry.d_type == DT_DIR;
}

bool isAscii(const char* s)
{
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

// True when s begins with prefix, ASCII letters in any case; with whole, when
// it is nothing more.
bool startsWithAsciiIgnoringCase(const char* s, const char* prefix, bool whole = false)
{
    for (; *prefix; ++s, ++prefix)
        if (asciiLower(*s) != asciiLower(*prefix))
            return false;
    return !whole || *s == '\0';
}

// A path as the system takes it, built on the stack when it is plain ASCII
// (then its bytes are its characters) and through QFile::encodeName else.
class PathBytes {
public:
    explicit PathBytes(QStringView a, QStringView b = {})
    {
        if (a.size() + b.size() < qsizetype(sizeof stack_) && ascii(a) && ascii(b)) {
            char* out = stack_;
            for (const QChar c : a)
                *out++ = char(c.unicode());
            for (const QChar c : b)
                *out++ = char(c.unicode());
            *out = '\0';
            data_ = stack_;
        } else {
            heap_ = QFile::encodeName(a.toString() + b.toString());
            data_ = heap_.constData();
        }
    }
    PathBytes(const PathBytes&) = delete;
    PathBytes& operator=(const PathBytes&) = delete;
    const char* data() const { return data_; }

private:
    static bool ascii(QStringView s)
    {
        for (const QChar c : s)
            if (c.unicode() >= 0x80 || c.unicode() == 0)
                return false;
        return true;
    }
    char stack_[512];
    QByteArray heap_;
    const char* data_ = nullptr;
};

constexpr int LookupChunk = 4;

// found[i] answers names[i], for up to LookupChunk names: with no allocation
// but the answers, since the table layer asks this several times per change.
void findAll(const QString& folder, const QString* names, QString* found, int count)
{
    const QString prefix = folder.isEmpty() ? QString() : IncludeTrailingSeparator(folder);
    // The names that are not there as spelt.
    int missing[LookupChunk];
    int missingCount = 0;
    for (int i = 0; i < count; ++i) {
        const QString& name = names[i];
        found[i] = QString();
        if (name.isEmpty())
            continue;
        struct stat st {};
        const PathBytes exact(name.startsWith(QLatin1Char('/')) ? QStringView() : QStringView(prefix), name);
        if (::stat(exact.data(), &st) == 0)
            found[i] = prefix + name;
        else
            missing[missingCount++] = i;
    }
    if (missingCount == 0)
        return;
    // Journals and swap records are mostly absent: one listing serves every
    // name, compared in place; only a name that matches (or one that is not
    // plain ASCII) is decoded.
    const PathBytes folderBytes(folder.isEmpty() ? QStringView(u".") : QStringView(folder));
    const int fd = ::open(folderBytes.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::optional<PathBytes> bytes[LookupChunk];
    bool ascii[LookupChunk];
    for (int m = 0; m < missingCount; ++m) {
        bytes[m].emplace(names[missing[m]]);
        ascii[m] = isAscii(bytes[m]->data());
    }
    // Of several spellings that match, the first in code order, so the
    // answer does not depend on the order the folder lists them in.
    QString best[LookupChunk];
    ForEachEntry(fd, [&](const struct dirent64& entry) {
        const char* entryName = entry.d_name;
        const bool asciiEntry = isAscii(entryName);
        QString decoded;
        for (int m = 0; m < missingCount; ++m) {
            QString candidate;
            if (asciiEntry && ascii[m]) {
                if (!startsWithAsciiIgnoringCase(entryName, bytes[m]->data(), true))
                    continue;
                candidate = QString::fromLatin1(entryName);
            } else {
                if (decoded.isNull())
                    decoded = QFile::decodeName(entryName);
                if (decoded.compare(names[missing[m]], Qt::CaseInsensitive) != 0)
                    continue;
                candidate = decoded;
            }
            if (best[m].isNull() || candidate < best[m])
                best[m] = candidate;
        }
    });
    ::close(fd);
    for (int m = 0; m < missingCount; ++m)
        if (!best[m].isNull())
            found[missing[m]] = prefix + best[m];
}

} // namespace

QString FindFileIgnoringCase(const QString& folder, const QString& name)
{
    QString found;
    findAll(folder, &name, &found, 1);
    return found;
}

QStringList FindFilesIgnoringCase(const QString& folder, const QStringList& names)
{
    QStringList found(names.size());
    for (qsizetype i = 0; i < names.size(); i += LookupChunk)
        findAll(folder, names.constData() + i, found.data() + i,
                int(std::min<qsizetype>(LookupChunk, names.size() - i)));
    return found;
}

QStringList FolderFileNamesStartingWith(const QString& folder, const QString& prefix)
{
    QStringList out;
    const PathBytes folderBytes(folder.isEmpty() ? QStringView(u".") : QStringView(folder));
    const int fd = ::open(folderBytes.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return out;
    const PathBytes prefixBytes(prefix);
    const bool asciiPrefix = isAscii(prefixBytes.data());
    ForEachEntry(fd, [&](const struct dirent64& entry) {
        const char* name = entry.d_name;
        QString decoded;
        if (asciiPrefix && isAscii(name)) {
            if (!startsWithAsciiIgnoringCase(name, prefixBytes.data()))
                return;
        } else {
            decoded = QFile::decodeName(name);
            if (!decoded.startsWith(prefix, Qt::CaseInsensitive))
                return;
        }
        if (isFolderEntry(fd, entry))
            return;
        out << (decoded.isNull() ? QString::fromLatin1(name) : decoded);
    });
    ::close(fd);
    return out;
}

bool FileExistsIgnoringCase(const QString& folder, const QString& name)
{
    const QString path = FindFileIgnoringCase(folder, name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString ResolveFileIgnoringCase(const QString& folder, const QString& name)
{
    const QString found = FindFileIgnoringCase(folder, name);
    if (!found.isEmpty())
        return found;
    return folder.isEmpty() ? name : IncludeTrailingSeparator(folder) + name;
}

} // namespace zet
