#include "zet/ui/StripPainting.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Translucent, antialiased and plain fills: a puff, a funnel, a shaded band.
void fills(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(150.3, 90.6), 120, 70);
    p.setBrush(QColor(0x20, 0x20, 0x28));
    p.drawRect(QRectF(40.5, 120.25, 34, 44));
    QLinearGradient shade(0, 0, 0, 30);
    shade.setColorAt(0, QColor(250, 250, 250));
    shade.setColorAt(1, QColor(200, 200, 210));
    p.fillRect(QRect(0, 170, 300, 30), shade);
}

// The fills and lines of one pixel along and across the strips.
void scene(QPainter& p)
{
    fills(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(255, 255, 255, 90));
    p.drawLine(0, 10, 299, 10);
    p.setPen(QColor(0, 0, 0, 60));
    p.drawLine(200, 0, 200, 199);
}

// A picture of 300 x 200 of the painter's pixels, `ratio` device pixels to
// each (a screen scaled by the ratio).
QImage painted(const QTransform& transform, const std::function<void(QPainter&)>& paint, qreal ratio = 1)
{
    QImage image(QSize(300, 200) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0x9c, 0xc3, 0xe6));
    QPainter p(&image);
    p.setTransform(transform);
    paint(p);
    return image;
}

// Painted strip by strip, a scene is the very pixels painted at once: in
// rows and in columns, of sizes that do and do not divide the area, with and
// without a transformation of the painter.
TEST(StripPainting, StripsPaintTheSamePixelsAsOnePass)
{
    struct Case {
        Qt::Orientation orientation;
        int size;
        QTransform transform;
    };
    const QTransform scaled = QTransform::fromScale(1.13, 0.87) * QTransform::fromTranslate(-7, 12);
    const Case cases[] = {
        {Qt::Horizontal, 4, {}}, {Qt::Horizontal, 7, scaled}, {Qt::Horizontal, 1, {}},
        {Qt::Vertical, 64, {}},  {Qt::Vertical, 13, scaled},  {Qt::Vertical, 500, {}},
    };
    for (const Case& c : cases) {
        const QImage whole = painted(c.transform, scene);
        const QImage strips = painted(c.transform, [&](QPainter& p) {
            const QRect area = p.combinedTransform().mapRect(QRectF(0, 0, 300, 200)).toAlignedRect();
            zet::ui::PaintInStrips(p, area, c.orientation, c.size, [&] { scene(p); });
        });
        EXPECT_EQ(strips, whole) << c.orientation << " " << c.size;
    }
}

// On a device of more pixels than the painter's, the strips are the device's
// pixels too (combinedTransform() maps to them), with and without a
// transformation of the painter. (A line is wider than a pixel there, and
// may differ at the strips' edges.)
TEST(StripPainting, StripsFollowTheDevicePixelRatio)
{
    const QTransform scaled = QTransform::fromScale(1.13, 0.87) * QTransform::fromTranslate(-7, 12);
    for (const qreal ratio : {2.0, 1.5})
        for (const QTransform& transform : {QTransform(), scaled}) {
            const QImage whole = painted(transform, fills, ratio);
            const QImage strips = painted(
                transform,
                [&](QPainter& p) {
                    // Where the fills are: from the puff's top down.
                    const QRect area = p.combinedTransform().mapRect(QRectF(0, 20, 300, 180)).toAlignedRect();
                    zet::ui::PaintInStrips(p, area, Qt::Horizontal, 4, [&] { fills(p); });
                },
                ratio);
            EXPECT_EQ(strips, whole) << ratio << " " << transform.isIdentity();
        }
}

// Outside the area nothing is painted, and a clip the painter had stays.
TEST(StripPainting, PaintsOnlyInsideTheAreaAndTheClip)
{
    const QImage image = painted({}, [](QPainter& p) {
        p.setClipRect(QRect(0, 0, 150, 200));
        zet::ui::PaintInStrips(p, QRect(20, 30, 200, 100), Qt::Horizontal, 8,
                               [&] { p.fillRect(QRect(0, 0, 300, 200), Qt::black); });
        // The painter's clip is back as it was.
        EXPECT_EQ(p.clipBoundingRect(), QRectF(0, 0, 150, 200));
    });
    const QColor sky(0x9c, 0xc3, 0xe6);
    EXPECT_EQ(image.pixelColor(20, 30), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(149, 129), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(19, 30), sky);
    EXPECT_EQ(image.pixelColor(20, 29), sky);
    EXPECT_EQ(image.pixelColor(20, 130), sky);
    EXPECT_EQ(image.pixelColor(150, 30), sky); // the painter's clip
}

} // namespace
