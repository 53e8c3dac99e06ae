#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zet::help {

// A plain word search over the topics of a help file. Words are runs of
// letters and digits, compared ignoring case; a topic matches when it holds
// every word of the query, and topics with more hits come first (then by
// title).
class TopicSearch {
public:
    struct Hit {
        QString topic; // object path
        QString title;
        int hits = 0;
    };

    // Adds a topic from its HTML text; the title is the text of its <title>,
    // else its object path.
    void addTopic(const QString& objectPath, const QString& html);
    std::vector<Hit> search(const QString& query) const;
    std::size_t size() const { return topics_.size(); }

    static QStringList words(const QString& text);
    // The text of HTML without tags, scripts, styles and entities.
    static QString plainText(const QString& html);

private:
    struct Topic {
        QString path;
        QString title;
        QStringList words; // lower case
    };
    std::vector<Topic> topics_;
};

} // namespace zet::help
