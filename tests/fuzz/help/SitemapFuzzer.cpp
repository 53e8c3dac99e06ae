#include "zet/help/Sitemap.h"
#include "zet/help/TopicSearch.h"

#include <QString>

#include <algorithm>

#include <cstddef>
#include <cstdint>

// The contents and index files and the topics of a help file are outside
// input: the sitemap reader and the search's text extraction take any bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto map = zet::help::Sitemap::parse(bytes);
    std::size_t names = 0;
    for (const auto* entry : map.flattened())
        names += static_cast<std::size_t>(entry->name.size() + entry->topics.size());
    zet::help::TopicSearch search;
    search.addTopic(QStringLiteral("/t.htm"), QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), 4096))));
    (void)search.search(QStringLiteral("steam plant"));
    return names > 1000000000 ? 1 : 0;
}
