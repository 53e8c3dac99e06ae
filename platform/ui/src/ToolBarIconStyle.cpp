#include "zet/ui/ToolBarIconStyle.h"
#include "zet/ui/StripPainting.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include <vector>

namespace zet::ui {

namespace {

QString pictureFile(const char* name, int size)
{
    return QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(name)).arg(size);
}

// The pictures of Qt's common style, in the sizes it offers them.
QIcon pngIcon(const char* name, const std::vector<int>& sizes)
{
    QIcon icon;
    for (const int size : sizes) {
        QImageReader reader(pictureFile(name, size), "png");
        // Known to be PNG: no plugin is asked.
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Reads its pictures when they are first asked for. An image reader lists
// the image format plugins (their folder and each plugin's description)
// even when it is told the format, and a tool bar's extension button is
// seldom shown: made with every tool bar, it would cost that at start.
class LazyPngIconEngine : public QIconEngine {
public:
    LazyPngIconEngine(const char* name, std::vector<int> sizes) : name_(name), sizes_(std::move(sizes)) {}

    QIconEngine* clone() const override { return new LazyPngIconEngine(*this); }
    QString key() const override { return QStringLiteral("ZetLazyPng"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Its files are there (lazyPngIcon looked), and asking must not read them.
    bool isNull() override { return false; }

private:
    const QIcon& icon()
    {
        if (!read_) {
            icon_ = pngIcon(name_, sizes_);
            read_ = true;
        }
        return icon_;
    }

    const char* name_;
    std::vector<int> sizes_;
    bool read_ = false;
    QIcon icon_;
};

// The pictures as the common style has them, read when first used; null
// when its files are not there.
QIcon lazyPngIcon(const char* name, std::vector<int> sizes)
{
    for (const int size : sizes)
        if (!QFile::exists(pictureFile(name, size)))
            return {};
    return QIcon(new LazyPngIconEngine(name, std::move(sizes)));
}

// As the common style decides it.
bool rightToLeft(const QStyleOption* option)
{
    return option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
}

// A tool bar's line in a column this wide is a fill of at most as many spans.
constexpr int ToolBarColumn = 64;

} // namespace

ToolBarIconStyle::ToolBarIconStyle() : QProxyStyle(nullptr) {}

QIcon ToolBarIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                     const QWidget* widget) const
{
    // Right to left the common style has other pictures: left to the base.
    if (!rightToLeft(option)) {
        if (standardIcon == SP_ToolBarHorizontalExtensionButton) {
            if (horizontal_.isNull())
                horizontal_ = lazyPngIcon("toolbar-ext-h", {8, 16, 32});
            if (!horizontal_.isNull())
                return horizontal_;
        } else if (standardIcon == SP_ToolBarVerticalExtensionButton) {
            if (vertical_.isNull())
                vertical_ = lazyPngIcon("toolbar-ext-v", {5, 10, 20});
            if (!vertical_.isNull())
                return vertical_;
        }
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void ToolBarIconStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // The Fusion style's bar: a shade and translucent lines of one pixel along
    // it, which strips leave as they are.
    const bool raster =
        painter && painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
    const bool fusion = baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    if (element != CE_ToolBar || !option || !raster || !fusion) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Drawn in columns.
    const QRect area = painter->combinedTransform().mapRect(option->rect);
    PaintInStrips(*painter, area, Qt::Vertical, ToolBarColumn,
                  [&] { QProxyStyle::drawControl(element, option, painter, widget); });
}

} // namespace zet::ui
