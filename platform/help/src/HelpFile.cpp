/*
 * Splits help addresses and joins a ChmFile with its ContextMap. open checks that the objects it
 * relies on can be read before building the HelpFile. resolve maps a stored or linked name to an
 * object path by dropping leading folders. The contents, index and word search are built on first
 * use and kept in mutable members.
 */
#include "zet/help/HelpFile.h"

#include "zet/help/HelpBrowser.h"

#include <QStringList>

namespace zet::help {

HelpAddress SplitHelpAddress(const QString& address)
{
    HelpAddress parts;
    QString rest = address;
    // The first "::" ends the file part. Example: "help.chm::/a\b.htm>Main" gives file "help.chm",
    // window type "Main", topic "/a/b.htm".
    const qsizetype separator = rest.indexOf(QLatin1String("::"));
    if (separator >= 0) {
        parts.file = rest.left(separator);
        rest = rest.mid(separator + 2);
    }
    // The last '>' starts the window type.
    const qsizetype window = rest.lastIndexOf(QLatin1Char('>'));
    if (window >= 0) {
        parts.windowType = rest.mid(window + 1);
        rest = rest.left(window);
    }
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "About.htm" becomes "/About.htm".
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    parts.topic = rest;
    return parts;
}

HelpFile::HelpFile(QString path, ChmFile file, ContextMap map)
    : path_(std::move(path)), file_(std::move(file)), map_(std::move(map))
{
}

std::shared_ptr<HelpFile> HelpFile::open(const QString& path)
{
    auto file = ChmFile::open(path);
    if (!file)
        return nullptr;
    // A damaged file (cut short, say) still opens; it counts as unreadable
    // when its system object or an object of its context map, contents or
    // index that the directory lists cannot be read.
    for (const QString& path : file->list()) {
        const bool needed = path == QLatin1String("/#SYSTEM") || path == QLatin1String("/#IVB") ||
                            path == QLatin1String("/#STRINGS") || path.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive) ||
                            path.endsWith(QLatin1String(".hhk"), Qt::CaseInsensitive);
        if (needed && !file->read(path, 8 << 20))
            return nullptr;
    }
    // Without the system object the file does not count as a help file.
    if (!file->contains(QStringLiteral("/#SYSTEM")))
        return nullptr;
    // A missing or unreadable map gives empty bytes and an empty map, not a failure.
    const QByteArray ivb = file->read(QStringLiteral("/#IVB"), 1 << 20).value_or(QByteArray());
    const QByteArray strings = file->read(QStringLiteral("/#STRINGS"), 8 << 20).value_or(QByteArray());
    ContextMap map = ContextMap::parse(ivb, strings);
    // The constructor is private, so the object is made with new rather than make_shared.
    return std::shared_ptr<HelpFile>(new HelpFile(path, std::move(*file), std::move(map)));
}

std::optional<QString> HelpFile::resolve(const QString& name) const
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A '#' after the first character starts a fragment, which is cut: "a.htm#top" becomes
    // "a.htm".
    const qsizetype fragment = path.indexOf(QLatin1Char('#'), 1);
    if (fragment > 0)
        path.truncate(fragment);
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Example: "html/sub/a.htm" tries "/html/sub/a.htm", then "/sub/a.htm", then "/a.htm".
    while (!parts.isEmpty()) {
        const QString candidate = QLatin1Char('/') + parts.join(QLatin1Char('/'));
        if (file_.contains(candidate))
            return candidate;
        parts.removeFirst();
    }
    return std::nullopt;
}

std::optional<QString> HelpFile::contextTopic(std::uint32_t context) const
{
    const auto name = map_.topic(context);
    if (!name)
        return std::nullopt;
    // The name stored in the map is only a hint; resolve finds the object path actually held.
    return resolve(*name);
}

std::optional<QByteArray> HelpFile::read(const QString& objectPath) const
{
    // Uses ChmFile's default limit of 32 MiB.
    return file_.read(objectPath);
}

namespace {

Sitemap readSitemap(const ChmFile& file, const char* extension)
{
    // The first object with the extension that can be read wins; if one fails to read, the next is
    // tried.
    for (const QString& path : file.list()) {
        if (path.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) {
            if (const auto bytes = file.read(path, 8 << 20))
                return Sitemap::parse(*bytes);
        }
    }
    return {};
}

} // namespace

const Sitemap& HelpFile::contents() const
{
    // Parsed on first call only, then served from the cache.
    if (!contents_)
        contents_ = readSitemap(file_, ".hhc");
    return *contents_;
}

const Sitemap& HelpFile::index() const
{
    if (!index_)
        index_ = readSitemap(file_, ".hhk");
    return *index_;
}

const TopicSearch& HelpFile::search() const
{
    if (!search_) {
        // Emplaced before the loop, so even a file without topics is scanned only once; each topic
        // is read up to 4 MiB and decoded like a page.
        search_.emplace();
        for (const QString& path : file_.list()) {
            if (!path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) &&
                !path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
                continue;
            if (const auto bytes = file_.read(path, 4 << 20))
                search_->addTopic(path, DecodeHelpTopic(*bytes));
        }
    }
    return *search_;
}

} // namespace zet::help
