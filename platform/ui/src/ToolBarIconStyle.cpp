#include "zet/ui/ToolBarIconStyle.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

namespace zet::ui {

namespace {

// The pictures of Qt's common style, in the sizes it offers them.
QIcon pngIcon(const char* name, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (const int size : sizes) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                .arg(QLatin1String(name))
                                .arg(size),
                            "png");
        // Known to be PNG: no plugin is asked.
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// As the common style decides it.
bool rightToLeft(const QStyleOption* option)
{
    return option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
}

} // namespace

ToolBarIconStyle::ToolBarIconStyle() : QProxyStyle(nullptr) {}

QIcon ToolBarIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                     const QWidget* widget) const
{
    // Right to left the common style has other pictures: left to the base.
    if (!rightToLeft(option)) {
        if (standardIcon == SP_ToolBarHorizontalExtensionButton) {
            if (horizontal_.isNull())
                horizontal_ = pngIcon("toolbar-ext-h", {8, 16, 32});
            if (!horizontal_.isNull())
                return horizontal_;
        } else if (standardIcon == SP_ToolBarVerticalExtensionButton) {
            if (vertical_.isNull())
                vertical_ = pngIcon("toolbar-ext-v", {5, 10, 20});
            if (!vertical_.isNull())
                return vertical_;
        }
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace zet::ui
