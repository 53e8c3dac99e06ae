/*
 * Paints through QPainterCanvas into a QImage filled with an unusual background colour, then reads
 * pixels back. This checks what recorded operations cannot show: colour byte order, which end
 * pixels lines and bands cover, the dot pattern, placement by PaintControlAt and clipping to the
 * element. Each QPainter lives in its own block, so it is destroyed, and drawing finished, before
 * any pixel is read.
 */
#include "zet/diagram/QPainterCanvas.h"
#include "zet/diagram/Shading.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"
#include "zet/ui/QtColors.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace zet::diagram;

namespace {

// A pixel still equal to this was left untouched; it matches no colour the tests draw.
const QRgb kBackground = qRgb(0x12, 0x34, 0x56);

QImage Blank(int w = 100, int h = 80)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kBackground);
    return image;
}

QRgb Pixel(const QImage& image, int x, int y)
{
    // Forces full alpha so the value compares equal to qRgb results, which always carry 0xFF
    // alpha.
    return image.pixel(x, y) | 0xFF000000U;
}

} // namespace

TEST(Pixels, GradientBandsKeepTheColourByteOrderAndLeaveTheEndPoint)
{
    QImage image = Blank();
    {
        QPainter painter(&image);
        QPainterCanvas canvas(painter);
        // $000080 is dark red, $FF0000 blue.
        FillGradientH(canvas, 0x000080, 0xFF0000, 2, 1, 10, 32);
    }
    // The 10-wide band from x=2 covers x=2..11 and leaves x=12, and the 32-row extent fills rows
    // 1..33.
    EXPECT_EQ(Pixel(image, 2, 1), qRgb(0x80, 0, 0));
    EXPECT_EQ(Pixel(image, 11, 1), qRgb(0x80, 0, 0));
    EXPECT_EQ(Pixel(image, 12, 1), kBackground);
    EXPECT_EQ(Pixel(image, 2, 33), qRgb(0, 0, 0xFF));
    EXPECT_EQ(Pixel(image, 2, 34), kBackground);
}

TEST(Pixels, FilledBandsLeaveRightColumnAndBottomRow)
{
    QImage image = Blank(20, 600);
    {
        QPainter painter(&image);
        QPainterCanvas canvas(painter);
        FillGradientH(canvas, 0x000080, 0xFFFFFF, 1, 0, 5, 510);
    }
    EXPECT_EQ(Pixel(image, 1, 0), qRgb(0x80, 0, 0));
    // Extent 510 uses two-row fill bands, so row 1 still has the start colour; the last band
    // covers rows 510 and 511 only.
    EXPECT_EQ(Pixel(image, 5, 1), qRgb(0x80, 0, 0));
    EXPECT_EQ(Pixel(image, 6, 1), kBackground);
    EXPECT_EQ(Pixel(image, 1, 511), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(Pixel(image, 1, 512), kBackground);
}

TEST(Pixels, DottedPenThreeOnThreeOff)
{
    QImage image = Blank();
    {
        QPainter painter(&image);
        QPainterCanvas canvas(painter);
        canvas.SetPen(0x800000, 1, PenStyle::Dot);
        canvas.Line(0, 5, 12, 5);
    }
    const QRgb blue = qRgb(0, 0, 0x80);
    // Three pixels on, three off; x=12 would start a new dot but stays background because the
    // line's end point is not drawn.
    const std::vector<QRgb> expected{blue, blue, blue,        kBackground, kBackground, kBackground, blue,
                                     blue, blue, kBackground, kBackground, kBackground, kBackground};
    for (int x = 0; x < 13; ++x)
        EXPECT_EQ(Pixel(image, x, 5), expected[static_cast<std::size_t>(x)]) << x;
}

TEST(Pixels, PipePaintedAtItsPlaceIsDarkAtTheEdgesAndLightInTheMiddle)
{
    QImage image = Blank();
    TPipe pipe;
    {
        QPainter painter(&image);
        QPainterCanvas::PaintControlAt(painter, pipe, QPoint(10, 20));
    }
    // The offset (10,20) maps the pipe's local band rows 2 and 10 to rows 22 and 30 and its white
    // centre row 6 to row 26. Column 75 is local x=65, just outside the 65-wide element.
    EXPECT_EQ(Pixel(image, 10, 22), qRgb(0x80, 0, 0));
    EXPECT_EQ(Pixel(image, 74, 30), qRgb(0x80, 0, 0));
    EXPECT_EQ(Pixel(image, 40, 26), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(Pixel(image, 75, 22), kBackground) << "clipped to the element";
    EXPECT_EQ(Pixel(image, 10, 21), kBackground) << "no background of its own";
}

TEST(Pixels, ValveHandleIsFilledWithItsColour)
{
    QImage image = Blank();
    TValve valve;
    valve.SetHandleTopColor(zet::clRed);
    {
        QPainter painter(&image);
        QPainterCanvas::PaintControlAt(painter, valve, QPoint(0, 0));
    }
    EXPECT_EQ(Pixel(image, 22, 17), qRgb(0xFF, 0, 0));
    EXPECT_EQ(Pixel(image, 2, 2), kBackground);
}

TEST(Pixels, SingleFramedValueBox)
{
    QImage image = Blank();
    TValues box;
    box.SetFrame(TTextFrame::tfSingle);
    box.SetLines({});
    box.SetAutosize(false);
    box.SetBounds(0, 0, 30, 20);
    {
        QPainter painter(&image);
        QPainterCanvas::PaintControlAt(painter, box, QPoint(0, 0));
    }
    // The single frame covers the first and last pixel of the 30x20 bounds, and the interior takes
    // clBtnFace.
    EXPECT_EQ(Pixel(image, 0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(image, 29, 19), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(image, 30, 20), kBackground);
    EXPECT_EQ(Pixel(image, 5, 5), zet::ui::toQColor(zet::clBtnFace).rgb());
}
