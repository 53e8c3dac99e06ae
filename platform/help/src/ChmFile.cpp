/*
 * Wraps a chm_lib handle in a unique_ptr whose Closer calls chm_close, so a moved-from ChmFile
 * holds null and closes nothing. Objects are looked up by their UTF-8 path; list walks the
 * directory through the collect callback; read resolves an object and pulls its bytes in a loop.
 */
#include "zet/help/ChmFile.h"

#include <QFile>

#include <chm_lib.h>

namespace zet::help {

void ChmFile::Closer::operator()(chmFile* file) const
{
    // Null after a move; chm_close is never called for it.
    if (file)
        chm_close(file);
}

ChmFile::~ChmFile() = default;

std::optional<ChmFile> ChmFile::open(const QString& path)
{
    if (!QFile::exists(path))
        return std::nullopt;
    // encodeName gives the file system's 8-bit form of the path that chm_open expects.
    const QByteArray native = QFile::encodeName(path);
    chmFile* file = chm_open(native.constData());
    if (!file)
        return std::nullopt;
    return ChmFile(file);
}

bool ChmFile::contains(const QString& objectPath) const
{
    chmUnitInfo info{};
    const QByteArray name = objectPath.toUtf8();
    return chm_resolve_object(file_.get(), name.constData(), &info) == CHM_RESOLVE_SUCCESS;
}

namespace {

struct Listing {
    QStringList paths;
    int maxCount = 0;
};

int collect(chmFile*, chmUnitInfo* info, void* context)
{
    auto* listing = static_cast<Listing*>(context);
    // Once maxCount paths are held, returning success ends the enumeration early.
    if (listing->paths.size() >= listing->maxCount)
        return CHM_ENUMERATOR_SUCCESS;
    const char* path = info->path;
    // The name is bounded by the array size, in case it fills the array without a terminator.
    const auto length = static_cast<qsizetype>(qstrnlen(path, sizeof info->path));
    listing->paths.append(QString::fromUtf8(path, length));
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

QStringList ChmFile::list(int maxCount) const
{
    Listing listing;
    listing.maxCount = maxCount;
    chm_enumerate(file_.get(), CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collect, &listing);
    return listing.paths;
}

std::optional<QByteArray> ChmFile::read(const QString& objectPath, qint64 maxSize) const
{
    chmUnitInfo info{};
    const QByteArray name = objectPath.toUtf8();
    if (chm_resolve_object(file_.get(), name.constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // The size is checked before anything is allocated.
    if (info.length > static_cast<LONGUINT64>(maxSize))
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(info.length), Qt::Uninitialized);
    LONGUINT64 done = 0;
    // Retrieval may return fewer bytes than asked: with length 100 and 60 returned, the next call
    // asks 40 from offset 60. A result of zero or less fails, so the loop cannot spin.
    while (done < info.length) {
        const LONGINT64 got =
            chm_retrieve_object(file_.get(), &info, reinterpret_cast<unsigned char*>(bytes.data()) + done,
                                done, static_cast<LONGINT64>(info.length - done));
        if (got <= 0)
            return std::nullopt;
        done += static_cast<LONGUINT64>(got);
    }
    return bytes;
}

} // namespace zet::help
