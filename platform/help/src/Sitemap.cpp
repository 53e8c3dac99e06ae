/*
 * Parses the HTML-like sitemap text of a help contents or index file into a tree of SitemapEntry.
 * readTag scans one tag at a time into a name and attributes; parse ignores all text between tags,
 * nests on ul and /ul, and builds one entry from each object of type text/sitemap out of its Name
 * and Local params. flattened lists the tree parents first, as pointers into the map that stay
 * valid only while the map lives unchanged.
 */
#include "zet/help/Sitemap.h"

#include "zet/common/CodePage.h"

#include <QStringDecoder>

namespace zet::help {

namespace {

// A tag of the text: its lower-case name ("ul", "/ul", "object", "param"...)
// and its attributes, names in lower case.
struct Tag {
    // A comment is given the name "!--", which parse ignores, so tags inside a comment have no
    // effect.
    QByteArray name;
    std::vector<std::pair<QByteArray, QByteArray>> attributes;

    // Keys are stored in lower case, so key must be lower case too. Returns the first match, or an
    // empty array when the attribute is absent or has no value; the two cases look alike.
    QByteArray attribute(const char* key) const
    {
        for (const auto& [k, v] : attributes)
            if (k == key)
                return v;
        return {};
    }
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Reads the tag that starts at text[at] == '<'; returns the index after it.
qsizetype readTag(QByteArrayView text, qsizetype at, Tag& tag)
{
    const qsizetype n = text.size();
    qsizetype i = at + 1;
    // A comment runs to the next "-->", or to the end of the text when it is not closed.
    if (i + 2 < n && text[i] == '!' && text[i + 1] == '-' && text[i + 2] == '-') {
        const qsizetype end = QByteArrayView(text).indexOf("-->", i + 3);
        tag.name = "!--";
        return end < 0 ? n : end + 3;
    }
    const qsizetype nameStart = i;
    // The name ends at white space or '>': "<UL>" gives "ul", but "<ul/>" gives "ul/", which parse
    // does not treat as a list.
    while (i < n && !isSpace(text[i]) && text[i] != '>')
        ++i;
    tag.name = text.sliced(nameStart, i - nameStart).toByteArray().toLower();
    while (i < n && text[i] != '>') {
        // Spaces and slashes between attributes are skipped, so a closing "/>" just ends the tag.
        while (i < n && (isSpace(text[i]) || text[i] == '/'))
            ++i;
        if (i >= n || text[i] == '>')
            break;
        const qsizetype keyStart = i;
        while (i < n && !isSpace(text[i]) && text[i] != '=' && text[i] != '>')
            ++i;
        QByteArray key = text.sliced(keyStart, i - keyStart).toByteArray().toLower();
        while (i < n && isSpace(text[i]))
            ++i;
        QByteArray value;
        if (i < n && text[i] == '=') {
            ++i;
            while (i < n && isSpace(text[i]))
                ++i;
            // A quoted value runs to the matching quote and may hold spaces and '>' (value="a > b"
            // gives "a > b"); an unclosed quote takes the rest of the text.
            if (i < n && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i++];
                const qsizetype valueStart = i;
                while (i < n && text[i] != quote)
                    ++i;
                value = text.sliced(valueStart, i - valueStart).toByteArray();
                if (i < n)
                    ++i;
            } else {
                const qsizetype valueStart = i;
                // An unquoted value ends at white space or '>'.
                while (i < n && !isSpace(text[i]) && text[i] != '>')
                    ++i;
                value = text.sliced(valueStart, i - valueStart).toByteArray();
            }
        }
        if (key.isEmpty() && i < n && text[i] != '>')
            ++i; // a stray character: step over it
        // Attributes are kept in source order, duplicates and empty keys included.
        tag.attributes.emplace_back(std::move(key), std::move(value));
    }
    // One past the '>', or the text's end when the tag is not closed.
    return i < n ? i + 1 : n;
}

// The whole text is decoded as UTF-8 and, if any sequence is invalid, decoded again as code page
// 1252.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = fromCp1252(bytes);
    // &amp; is replaced first, so "&amp;lt;" becomes "&lt;" and then "<". Other named and numeric
    // entities stay as written.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    return text;
}

// Parents before their children; the pointers point into entries.
void flatten(const std::vector<SitemapEntry>& entries, std::vector<const SitemapEntry*>& out)
{
    for (const SitemapEntry& e : entries) {
        out.push_back(&e);
        flatten(e.children, out);
    }
}

} // namespace

// Only the top list of levels is ever appended to, and deeper levels are popped before their
// parent list is appended to again, so the stored pointers to children vectors are never
// invalidated by a push.
Sitemap Sitemap::parse(QByteArrayView text)
{
    Sitemap map;
    // The chain of lists open now; each level appends to the children of the
    // last entry of the level above.
    std::vector<std::vector<SitemapEntry>*> levels{&map.entries_};
    // Counts the entries stored at every level; once it reaches MaxEntries, further objects are
    // dropped.
    int entries = 0;
    bool inObject = false;
    bool sitemapObject = false;
    SitemapEntry current;

    const auto listFor = [&]() -> std::vector<SitemapEntry>* { return levels.back(); };

    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype lt = text.indexOf('<', i);
        if (lt < 0)
            break;
        Tag tag;
        i = readTag(text, lt, tag);
        if (tag.name == "ul") {
            std::vector<SitemapEntry>* list = listFor();
            // A ul nests under the last entry of the current list. When that list is empty or the
            // depth has reached MaxDepth, the same list is pushed again so the matching /ul still
            // returns to the right level: "<ul><ul>" before any object leaves three pointers to
            // the root list.
            if (static_cast<int>(levels.size()) < MaxDepth && !list->empty())
                levels.push_back(&list->back().children);
            else
                levels.push_back(list); // nothing to nest under, or too deep: stay
        } else if (tag.name == "/ul") {
            // The root level is never popped, so surplus closing tags are ignored.
            if (levels.size() > 1)
                levels.pop_back();
        } else if (tag.name == "object") {
            inObject = true;
            // Objects of any other type are read but not stored.
            sitemapObject = tag.attribute("type").toLower() == "text/sitemap";
            current = SitemapEntry();
        } else if (tag.name == "param" && inObject) {
            const QByteArray name = tag.attribute("name").toLower();
            const QByteArray value = tag.attribute("value");
            // Only the first Name counts; every non-empty Local is appended, and the panes use the
            // first.
            if (name == "name" && current.name.isEmpty())
                current.name = decodeText(value);
            else if (name == "local" && !value.isEmpty())
                current.topics.append(decodeText(value));
        } else if (tag.name == "/object" && inObject) {
            inObject = false;
            // A nameless object is dropped; an object never closed is lost, and the next object
            // tag discards it.
            if (sitemapObject && !current.name.isEmpty() && entries < MaxEntries) {
                listFor()->push_back(std::move(current));
                ++entries;
            }
            current = SitemapEntry();
        }
    }
    return map;
}

std::vector<const SitemapEntry*> Sitemap::flattened() const
{
    std::vector<const SitemapEntry*> out;
    flatten(entries_, out);
    return out;
}

} // namespace zet::help
