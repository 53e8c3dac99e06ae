/*
 * Keeps a list of topics, each with its path, its title and every word of its title and body, fed
 * by addTopic, and answers word queries with search. Text and queries are split by the same words
 * function, so they match alike. A topic matches only when it holds every distinct query word, and
 * its score is the total number of times those words occur in it.
 */
#include "zet/help/TopicSearch.h"

#include <QRegularExpression>

#include <algorithm>

namespace zet::help {

// Words are runs of letters or digits folded to lower case: "Save-As 2x" gives "save", "as", "2x".
QStringList TopicSearch::words(const QString& text)
{
    QStringList out;
    QString word;
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            word += c.toLower();
        } else if (!word.isEmpty()) {
            out.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        out.append(word);
    return out;
}

// Drops script, style and head elements with their content, replaces each tag with a space so that
// words on either side stay apart, and turns &amp; into & before every other entity becomes a
// space. "&amp;lt;" thus becomes "&lt;" and then a space.
QString TopicSearch::plainText(const QString& html)
{
    QString text = html;
    static const QRegularExpression hidden(QStringLiteral("<(script|style|head)\\b.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entities(QStringLiteral("&[#A-Za-z0-9]+;"));
    text.remove(hidden);
    text.replace(tags, QStringLiteral(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(entities, QStringLiteral(" "));
    return text;
}

void TopicSearch::addTopic(const QString& objectPath, const QString& html)
{
    static const QRegularExpression titleTag(QStringLiteral("<title>(.*?)</title>"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
    Topic topic;
    topic.path = objectPath;
    const auto match = titleTag.match(html);
    // The first title element, stripped of tags and with its white space collapsed; a missing or
    // empty title falls back to the path.
    topic.title = match.hasMatch() ? plainText(match.captured(1)).simplified() : QString();
    if (topic.title.isEmpty())
        topic.title = objectPath;
    // A title inside head is removed by plainText, so its words are counted once, through
    // topic.title.
    topic.words = words(topic.title + QLatin1Char(' ') + plainText(html));
    topics_.push_back(std::move(topic));
}

std::vector<TopicSearch::Hit> TopicSearch::search(const QString& query) const
{
    QStringList wanted = words(query);
    wanted.removeDuplicates();
    std::vector<Hit> hits;
    if (wanted.isEmpty())
        return hits;
    for (const Topic& topic : topics_) {
        int total = 0;
        bool all = true;
        for (const QString& w : wanted) {
            // Counts every occurrence of the word; the first word a topic lacks ends the check for
            // that topic.
            const auto count = static_cast<int>(std::count(topic.words.begin(), topic.words.end(), w));
            if (count == 0) {
                all = false;
                break;
            }
            total += count;
        }
        if (all)
            hits.push_back({topic.path, topic.title, total});
    }
    // Most hits first, with equal scores ordered by a locale-aware title comparison; the stable
    // sort keeps the order of addTopic for equal titles.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.hits != b.hits ? a.hits > b.hits : a.title.localeAwareCompare(b.title) < 0;
    });
    return hits;
}

} // namespace zet::help
