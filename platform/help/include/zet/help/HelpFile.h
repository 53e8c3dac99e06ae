#pragma once

#include "zet/help/ChmFile.h"
#include "zet/help/ContextMap.h"
#include "zet/help/Sitemap.h"
#include "zet/help/TopicSearch.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace zet::help {

// A help address as the help menu and the help calls write it:
// "<file>::/<topic>><window type>", where the file and the window type may
// be left out ("::/About.htm").
struct HelpAddress {
    QString file;       // empty: the current help file
    QString topic;      // object path inside the file, starting with "/"
    QString windowType; // empty: the default window
};

HelpAddress SplitHelpAddress(const QString& address);

// An open compiled help file with its context-number map.
class HelpFile {
public:
    // nullopt when the file is missing or not a compiled help file.
    static std::shared_ptr<HelpFile> open(const QString& path);

    const QString& path() const { return path_; }

    // The object path of the topic that the context number opens; nullopt for
    // a number the file does not map or whose topic is not in the file.
    std::optional<QString> contextTopic(std::uint32_t context) const;

    // The object path under which `name` (a topic or file name, with "/" or
    // "\" separators, as stored in the map or written in a link) is held; the
    // leading folders are dropped one by one until a match is found.
    std::optional<QString> resolve(const QString& name) const;

    std::optional<QByteArray> read(const QString& objectPath) const;

    // The table of contents and the keyword index of the file (its first
    // .hhc and .hhk objects); empty when it has none.
    const Sitemap& contents() const;
    const Sitemap& index() const;
    // A word search over every topic (.htm and .html objects) of the file.
    const TopicSearch& search() const;

private:
    HelpFile(QString path, ChmFile file, ContextMap map);

    QString path_;
    ChmFile file_;
    ContextMap map_;
    mutable std::optional<Sitemap> contents_;
    mutable std::optional<Sitemap> index_;
    mutable std::optional<TopicSearch> search_;
};

} // namespace zet::help
