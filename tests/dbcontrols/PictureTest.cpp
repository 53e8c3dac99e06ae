/*
 * Tests the picture support. decodeGraphic reads bitmap bytes with or without a field header,
 * encodeBitmap writes plain bitmaps, loadBitmapFile reads bitmap files, and DataImage shows and
 * writes the picture of a table field. The helpers build a small image with one marked pixel and
 * prepend the header, so round trips can be compared by size and by that pixel.
 */
#include "ControlsTestSupport.h"

#include <zet/common/Error.h>
#include <zet/dbcontrols/DataImage.h>
#include <zet/dbcontrols/GraphicBlob.h>

#include <gtest/gtest.h>

using namespace zet;
using namespace zet::db;
using namespace zet::dbcontrols;
using namespace zet::dbcontrols::test;

namespace {
// A 7 by 5 red image with a single blue pixel at (2, 3). Checking that pixel after decoding would
// catch swapped axes or flipped rows.
QImage sample()
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(2, 3, qRgb(0, 0, 255));
    return image;
}

// Prepends the fixed four-byte prefix and then the bitmap's length as four bytes, lowest byte
// first. For example, a length of 0x0176 gives the bytes 76 01 00 00.
QByteArray withHeader(const QByteArray& bmp)
{
    QByteArray blob("\x01\x00\x00\x01", 4);
    const auto n = std::uint32_t(bmp.size());
    for (int i = 0; i < 4; ++i)
        blob.append(char((n >> (8 * i)) & 0xFF));
    return blob + bmp;
}
} // namespace

TEST(GraphicBlob, ReadsBitmapsWithAndWithoutTheFieldHeader)
{
    const QByteArray bmp = encodeBitmap(sample());
    ASSERT_TRUE(bmp.startsWith("BM"));
    // Both forms must decode to the same 7 by 5 image with the blue pixel in place.
    for (const QByteArray& blob : {bmp, withHeader(bmp)}) {
        const QImage back = decodeGraphic(blob);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), QSize(7, 5));
        EXPECT_EQ(back.pixel(2, 3), qRgb(0, 0, 255));
    }
    // damaged or foreign bytes: no picture
    QByteArray huge = bmp;
    // Overwrites two bytes of the bitmap header with 0xFF. decodeGraphic must return a null image
    // for this copy.
    huge[18] = char(0xFF);
    huge[19] = char(0xFF);
    // Each blob must give a null image, and a throw would fail the test. The blobs are: empty,
    // signature only, a truncated plain bitmap, a header cut short, a foreign signature, and the
    // altered copy.
    for (const QByteArray& blob : {QByteArray(), QByteArray("BM"), bmp.left(40), withHeader(bmp).left(20),
                                   QByteArray("\x89PNG\r\n\x1a\n", 8), huge})
        EXPECT_TRUE(decodeGraphic(blob).isNull()) << blob.toHex().left(40).constData();
}

TEST(DataImage, ShowsAndStoresTheFieldsPicture)
{
    zet::test::TempFolder tmp;
    createSettings(tmp.path());
    Table settings(QStringLiteral("Tab_Settings"));
    openOn(settings, tmp.path(), QStringLiteral("Settings.DB"));
    // The first row gets a headered bitmap, and first() puts the cursor back on that row before
    // the control is bound.
    settings.edit();
    settings.fieldByName(QStringLiteral("Logo")).setAsBytes(withHeader(encodeBitmap(sample())));
    settings.post();
    settings.first();

    DataImage image;
    image.setTable(&settings);
    image.setDataField(QStringLiteral("Logo"));
    EXPECT_EQ(image.picture().size(), QSize(7, 5));
    settings.next();
    // The second row's Logo holds no decodable picture, so picture() is null.
    EXPECT_TRUE(image.picture().isNull());

    QImage other(3, 2, QImage::Format_RGB32);
    other.fill(Qt::green);
    // setPicture puts the table into Edit and writes the new image into the current row, which is
    // the second one.
    image.setPicture(other);
    EXPECT_EQ(settings.state(), DataSetState::Edit);
    settings.post();
    settings.refresh();
    const QByteArray stored = settings.fieldByName(QStringLiteral("Logo")).asBytes();
    // The stored bytes start with BM, so the control writes a plain bitmap without the header that
    // the first row was given.
    EXPECT_TRUE(stored.startsWith("BM"));
    EXPECT_EQ(image.picture().size(), QSize(3, 2));

    // loadBitmapFile throws zet::Error both for a file that is not a bitmap and for a missing
    // file.
    EXPECT_THROW(loadBitmapFile(tmp.write(QStringLiteral("not.bmp"), "plain text")), zet::Error);
    EXPECT_THROW(loadBitmapFile(tmp.file(QStringLiteral("missing.bmp"))), zet::Error);
    EXPECT_EQ(loadBitmapFile(tmp.write(QStringLiteral("logo.bmp"), encodeBitmap(other))).size(), QSize(3, 2));
}
