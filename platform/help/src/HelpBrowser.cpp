/*
 * Shows topics of one help file in a QTextBrowser: topic paths become "chm:" URLs, and
 * loadResource serves every page, link and picture of that scheme from the file, decoding pages
 * through DecodeHelpTopic.
 */
#include "zet/help/HelpBrowser.h"

#include "zet/common/CodePage.h"

#include <QStringDecoder>
#include <QUrl>

namespace zet::help {

namespace {
// Only URLs of this scheme are served; loadResource returns nothing for any other.
const QString Scheme = QStringLiteral("chm");
}

QString DecodeHelpTopic(const QByteArray& bytes)
{
    const bool bom =
        bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // Only the first 2048 bytes are searched, lowercased so "CHARSET" matches too.
    if (bom || bytes.left(2048).toLower().contains("charset")) {
        // encodingForHtml reads the mark or the meta tag; a name it cannot map falls back to code
        // page 1252.
        if (const auto encoding = QStringConverter::encodingForHtml(bytes)) {
            QStringDecoder decoder(*encoding);
            return decoder.decode(bytes);
        }
        return zet::fromCp1252(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    // A byte above 0x7F that is not part of a UTF-8 sequence sets the error and selects code page
    // 1252.
    return utf8.hasError() ? zet::fromCp1252(bytes) : text;
}

HelpBrowser::HelpBrowser(std::shared_ptr<const HelpFile> file, QWidget* parent)
    : QTextBrowser(parent), file_(std::move(file))
{
    setObjectName(QStringLiteral("HelpBrowser"));
    setOpenExternalLinks(false);
    resize(640, 480);
    // The window title follows each new page; a page without a title shows "Help".
    connect(this, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    });
}

bool HelpBrowser::showTopic(const QString& objectPath)
{
    // The resolved path becomes the source, so relative links and pictures resolve against the
    // topic's real folder.
    const auto resolved = file_->resolve(objectPath);
    if (!resolved)
        return false;
    QUrl url;
    url.setScheme(Scheme);
    url.setPath(*resolved);
    setSource(url, QTextDocument::HtmlResource);
    return true;
}

QString HelpBrowser::currentTopic() const
{
    return source().path();
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() != Scheme)
        return {};
    // Links arrive already resolved against the chm: source; resolve still drops leading folders
    // that do not exist in the file.
    const auto resolved = file_->resolve(name.path());
    if (!resolved)
        return {};
    const auto bytes = file_->read(*resolved);
    if (!bytes)
        return {};
    // Pages are decoded to text; pictures and other resources are handed over as raw bytes.
    if (type == QTextDocument::HtmlResource)
        return DecodeHelpTopic(*bytes);
    return *bytes;
}

} // namespace zet::help
