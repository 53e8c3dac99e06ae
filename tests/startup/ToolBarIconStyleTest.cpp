#include "zet/ui/ToolBarIconStyle.h"

#include <QApplication>
#include <QImage>
#include <QStyleOption>

#include <gtest/gtest.h>

namespace {

// The tool bar's extension button shows the very pictures of the style it
// stands in for, in every size and in both directions.
TEST(ToolBarIconStyle, ExtensionButtonPicturesAreTheStylesOwn)
{
    zet::ui::ToolBarIconStyle ours;
    // The test program's style is the one Qt chose, as ours is underneath.
    QStyle* qts = QApplication::style();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QStyleOption option;
        option.direction = direction;
        for (const auto picture : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                   QStyle::SP_ToolBarVerticalExtensionButton}) {
            const QIcon expected = qts->standardIcon(picture, &option);
            const QIcon got = ours.standardIcon(picture, &option);
            ASSERT_FALSE(expected.availableSizes().isEmpty()) << picture;
            EXPECT_EQ(got.availableSizes(), expected.availableSizes()) << picture << " " << direction;
            for (const QSize& size : expected.availableSizes())
                EXPECT_EQ(got.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                          expected.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32))
                    << picture << " " << direction << " " << size.width();
        }
    }
    // Every other picture is the style's.
    const QIcon close = ours.standardIcon(QStyle::SP_DialogCloseButton);
    EXPECT_EQ(close.availableSizes(), qts->standardIcon(QStyle::SP_DialogCloseButton).availableSizes());
}

} // namespace
