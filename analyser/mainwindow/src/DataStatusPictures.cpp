/*
 * Draws the 16 x 16 data-status picture: a filled, outlined circle in one colour for each status 0
 * to 2. It is cached under a key per status, so it is drawn once while the cache keeps it.
 */
#include "zet/mainwindow/DataStatusPictures.h"

#include <QPainter>
#include <QPixmapCache>

namespace zet::mainwindow {

QPixmap DataStatusPicture(int status)
{
    static const QColor colours[3] = {QColor(0, 160, 0), QColor(220, 0, 0), QColor(230, 180, 0)};
    // Any other status gives a null picture.
    if (status < 0 || status > 2)
        return {};
    // Drawn once; the legend, the glyph sources and the tabs share it.
    const QString key = QStringLiteral("zet-data-status-%1").arg(status);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colours[status]);
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace zet::mainwindow
