#include "zet/mainwindow/ActionImages.h"

#include "zet/mainwindow/DataStatusPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <array>

namespace zet::mainwindow {

namespace {

struct Glyph {
    QColor colour;
    const char* text;
};

QPixmap drawGlyph(int index, const Glyph& glyph)
{
    // Each picture is drawn once and shared by every action, menu item and
    // tab that shows it (Qt's pixmap cache, emptied with the application).
    const QString key = QStringLiteral("zet-action-image-%1").arg(index);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(glyph.colour.darker(160), 1));
    painter.setBrush(glyph.colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(glyph.text));
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

QIcon ActionImage(int index)
{
    static const std::array<Glyph, 15> glyphs = {{
        {},
        {},
        {},                           // data-status pictures
        {QColor(0, 110, 180), "T"},   // trend
        {},                           // unused
        {QColor(200, 150, 0), "L"},   // load
        {QColor(60, 60, 160), "S"},   // save
        {QColor(0, 140, 60), "R"},    // results
        {QColor(150, 150, 150), "R"}, // results unavailable
        {QColor(0, 120, 120), "N"},   // new measurement
        {QColor(90, 90, 90), "P"},    // print
        {QColor(120, 60, 160), "I"},  // input form
        {QColor(190, 50, 30), "H"},   // heat balance
        {QColor(100, 70, 40), "A"},   // arrays, import log
        {QColor(190, 90, 130), "K"},  // key values
    }};
    if (index >= 0 && index <= 2)
        return QIcon(DataStatusPicture(index));
    if (index < 0 || index >= static_cast<int>(glyphs.size()) ||
        glyphs[static_cast<std::size_t>(index)].text == nullptr)
        return {};
    return QIcon(drawGlyph(index, glyphs[static_cast<std::size_t>(index)]));
}

} // namespace zet::mainwindow
