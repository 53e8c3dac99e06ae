#include "zet/help/HelpFile.h"

#include <QStringList>

namespace zet::help {

HelpAddress SplitHelpAddress(const QString& address)
{
    HelpAddress parts;
    QString rest = address;
    const qsizetype separator = rest.indexOf(QLatin1String("::"));
    if (separator >= 0) {
        parts.file = rest.left(separator);
        rest = rest.mid(separator + 2);
    }
    const qsizetype window = rest.lastIndexOf(QLatin1Char('>'));
    if (window >= 0) {
        parts.windowType = rest.mid(window + 1);
        rest = rest.left(window);
    }
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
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
    const QByteArray ivb = file->read(QStringLiteral("/#IVB"), 1 << 20).value_or(QByteArray());
    const QByteArray strings = file->read(QStringLiteral("/#STRINGS"), 8 << 20).value_or(QByteArray());
    ContextMap map = ContextMap::parse(ivb, strings);
    return std::shared_ptr<HelpFile>(new HelpFile(path, std::move(*file), std::move(map)));
}

std::optional<QString> HelpFile::resolve(const QString& name) const
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype fragment = path.indexOf(QLatin1Char('#'), 1);
    if (fragment > 0)
        path.truncate(fragment);
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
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
    return resolve(*name);
}

std::optional<QByteArray> HelpFile::read(const QString& objectPath) const
{
    return file_.read(objectPath);
}

} // namespace zet::help
