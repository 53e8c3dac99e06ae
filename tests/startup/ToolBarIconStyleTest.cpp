#include "zet/ui/ToolBarIconStyle.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <vector>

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

// The threads of this process.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A main window's tool bar, as wide as a window, is the very pixels Qt's
// Fusion style draws, and drawing it starts no painting threads.
TEST(ToolBarIconStyle, ToolBarIsTheFusionStylesAndStartsNoThreads)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    zet::ui::ToolBarIconStyle ours;
    ASSERT_EQ(ours.baseStyle()->name().toLower(), QStringLiteral("fusion")); // offscreen: Qt chooses Fusion
    QStyleOptionToolBar option;
    option.rect = QRect(0, 0, 1016, 38);
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    option.toolBarArea = Qt::TopToolBarArea;
    option.positionOfLine = QStyleOptionToolBar::OnlyOne;
    option.palette = QApplication::palette();
    const auto drawn = [&](const QStyle& style, const QPoint& at) {
        QImage image(1100, 50, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(at);
        style.drawControl(QStyle::CE_ToolBar, &option, &painter);
        return image;
    };
    const int threads = threadCount();
    const QPoint places[] = {QPoint(0, 0), QPoint(37, 5)};
    std::vector<QImage> oursDrawn;
    for (const QPoint at : places)
        oursDrawn.push_back(drawn(ours, at));
    EXPECT_EQ(threadCount(), threads); // Qt's style, drawing next, starts them
    for (std::size_t i = 0; i < oursDrawn.size(); ++i)
        EXPECT_EQ(oursDrawn[i], drawn(*fusion, places[i])) << places[i].x();
}

// A tool bar that does not fit its window shows its extension button: with
// ZET's style the button, the picture read as it is first painted, looks as
// with Qt's style.
TEST(ToolBarIconStyle, ExtensionButtonOfAnOverflowingToolBarLooksAsQtsOwn)
{
    const QString qtStyle = QApplication::style()->name();
    const auto extensionButton = [](QStyle* style) {
        QApplication::setStyle(style);
        QMainWindow window;
        QToolBar* bar = window.addToolBar(QStringLiteral("ToolBar"));
        bar->setMovable(false);
        for (int i = 0; i < 30; ++i)
            bar->addAction(QStringLiteral("Action %1").arg(i));
        window.setCentralWidget(new QWidget);
        window.resize(240, 160);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* button = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_NE(button, nullptr);
        if (!button)
            return QImage();
        EXPECT_TRUE(button->isVisible());
        return button->grab().toImage();
    };
    const QImage ours = extensionButton(new zet::ui::ToolBarIconStyle);
    const QImage qts = extensionButton(QStyleFactory::create(qtStyle));
    ASSERT_FALSE(qts.isNull());
    EXPECT_EQ(ours, qts);
}

} // namespace
