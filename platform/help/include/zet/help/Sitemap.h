#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace zet::help {

// One entry of a help file's contents (.hhc) or index (.hhk): its name, the
// topics it opens (the first is the one a click opens) and the entries
// nested under it.
struct SitemapEntry {
    QString name;
    QStringList topics;
    std::vector<SitemapEntry> children;
};

// Reads the sitemap notation of the contents and index files: lists (UL)
// nesting "text/sitemap" objects whose "Name" and "Local" parameters give an
// entry's name and topics. Tolerant of what help compilers accept (any case,
// missing closing tags, quotes of either kind); bounded: at most MaxDepth
// levels of nesting (deeper lists are flattened into the deepest) and at
// most MaxEntries entries. Never throws.
class Sitemap {
public:
    static constexpr int MaxDepth = 16;
    static constexpr int MaxEntries = 20000;

    static Sitemap parse(QByteArrayView text);

    const std::vector<SitemapEntry>& entries() const { return entries_; }
    // Every entry in document order, nested ones after their parent.
    std::vector<const SitemapEntry*> flattened() const;

private:
    std::vector<SitemapEntry> entries_;
};

} // namespace zet::help
