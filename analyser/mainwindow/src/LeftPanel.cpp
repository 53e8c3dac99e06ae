#include "zet/mainwindow/LeftPanel.h"
#include "zet/help/HelpSystem.h"
#include "zet/ui/StripPainting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace zet::mainwindow {

namespace {

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Rows `top` to `bottom` (exclusive) shaded from `from` to `to`, as a
// vertical linear gradient over those rows samples them at the rows' middles.
void verticalShade(QPainter& p, int top, int bottom, int width, const QColor& from, const QColor& to)
{
    const double span = bottom - top;
    const auto mix = [](int a, int b, double t) { return int(a + (b - a) * t + 0.5); };
    for (int y = top; y < bottom; ++y) {
        const double t = (y - top + 0.5) / span;
        p.fillRect(0, y, width, 1,
                   QColor(mix(from.red(), to.red(), t), mix(from.green(), to.green(), t),
                          mix(from.blue(), to.blue(), t)));
    }
}

// Rows of a puff of steam drawn at a time: its antialiased edges give a few
// spans a row, far fewer than the raster engine shares among threads.
constexpr int SteamRows = 4;

// The start screen's picture: a steam ship at sea under a clear sky, drawn
// in the program's blue on a 640 x 400 design, at `pixels` from the
// painter's origin, in the painter's own pixels.
void drawStartPicture(QPainter& p, const QSize& pixels)
{
    constexpr int W = 640;
    constexpr int H = 400;

    // Sky and sea shade from top to bottom: one plain colour per row, which
    // fills far faster than a gradient brush and looks the same.
    const int horizon = qRound(int(H * 0.62) * pixels.height() / double(H));
    verticalShade(p, 0, horizon, pixels.width(), QColor(0x9c, 0xc3, 0xe6), QColor(0xf2, 0xf6, 0xfa));
    verticalShade(p, horizon, pixels.height(), pixels.width(), QColor(0x3a, 0x6e, 0x9e),
                  QColor(0x0b, 0x2a, 0x4a));
    p.scale(pixels.width() / double(W), pixels.height() / double(H));
    p.setRenderHint(QPainter::Antialiasing);

    // Steam from the funnel, drifting aft: translucent, each puff drawn in
    // rows a few pixels high (see PaintInStrips).
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        p.setBrush(QColor(255, 255, 255, 150 - i * 18));
        const QPointF centre(372 - i * 34, 118 - i * 9);
        const qreal rx = 22 + i * 6;
        const qreal ry = 14 + i * 4;
        const QRect pixels =
            p.combinedTransform().mapRect(QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry)).toAlignedRect();
        ui::PaintInStrips(p, pixels.adjusted(-1, -1, 1, 1), Qt::Horizontal, SteamRows,
                          [&] { p.drawEllipse(centre, rx, ry); });
    }
    // Funnel with its band.
    p.setBrush(QColor(0x20, 0x20, 0x28));
    p.drawRect(QRectF(356, 126, 34, 74));
    p.setBrush(QColor(0x00, 0x40, 0x80));
    p.drawRect(QRectF(356, 144, 34, 16));
    // Superstructure and bridge.
    p.setBrush(QColor(0xf4, 0xf4, 0xf0));
    p.drawRect(QRectF(300, 196, 150, 34));
    p.drawRect(QRectF(410, 172, 66, 30));
    p.setBrush(QColor(0x30, 0x48, 0x60));
    for (int x = 416; x < 470; x += 12)
        p.drawRect(QRectF(x, 178, 8, 8));
    // Hull.
    QPainterPath hull;
    hull.moveTo(80, 228);
    hull.lineTo(560, 228);
    hull.lineTo(530, 262);
    hull.lineTo(112, 262);
    hull.closeSubpath();
    p.setBrush(QColor(0x1c, 0x24, 0x30));
    p.drawPath(hull);
    p.setBrush(QColor(0x9a, 0x22, 0x22));
    p.drawRect(QRectF(106, 256, 430, 6));
    // A wake and a few wave crests.
    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    for (int i = 0; i < 9; ++i) {
        const int y = 280 + (i % 3) * 34 + i * 4;
        const int x = 40 + (i * 71) % (W - 120);
        p.drawLine(x, y, x + 46, y);
    }
}

// The label of the start picture, which it paints straight onto itself at
// the size it has: on its way to the screen the main window is resized
// several times (shown, maximised), and a picture kept for a size, or a copy
// scaled from a fixed size, costs time and memory at start.
class PictureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QRect place = contentsRect();
        if (place.isEmpty())
            return;
        QPainter p(this);
        // Drawn in device pixels, as an image of the place would be.
        const qreal ratio = devicePixelRatio();
        p.translate(place.topLeft());
        p.scale(1 / ratio, 1 / ratio);
        drawStartPicture(p, place.size() * ratio);
    }
};

} // namespace

LeftPanel::LeftPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel_Left"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    background_ = new PictureLabel(this);
    background_->setObjectName(QStringLiteral("Image_Background"));

    heading_ = namedLabel(QStringLiteral("Lbl_Heading"),
                          QStringLiteral("O r v e l    S t e a m    A n a l y z e r"), this);
    QFont headingFont(QStringLiteral("Times New Roman"));
    headingFont.setPixelSize(48);
    headingFont.setItalic(true);
    headingFont.setUnderline(true);
    heading_->setFont(headingFont);
    heading_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(heading_);

    numeric_ = new QFrame(this);
    numeric_->setObjectName(QStringLiteral("Panel_Numeric"));
    auto* numericLayout = new QVBoxLayout(numeric_);
    panelHeading_ = namedLabel(QStringLiteral("Lbl_PanelHeading"), QStringLiteral("Input Data"), numeric_);
    QFont panelFont(QStringLiteral("Arial"));
    panelFont.setPixelSize(16);
    panelFont.setBold(true);
    panelFont.setItalic(true);
    panelHeading_->setFont(panelFont);
    // Its colour by its palette: a style sheet would give the label a style
    // of its own, made and applied as the window is built.
    QPalette headingColours = panelHeading_->palette();
    headingColours.setColor(QPalette::WindowText, QColor(0x00, 0x40, 0x80));
    panelHeading_->setPalette(headingColours);
    numericLayout->addWidget(panelHeading_);
    numericLayout->addWidget(namedLabel(QStringLiteral("Lbl_NumericTop2"), QString(), numeric_));
    pages_ = new QTabWidget(numeric_);
    pages_->setObjectName(QStringLiteral("PageControl_Numeric"));
    pages_->setFocusPolicy(Qt::NoFocus);
    pages_->setDocumentMode(true);
    numericLayout->addWidget(pages_, 1);
    layout->addWidget(numeric_, 1);

    xyPlot_ = new QFrame(this);
    xyPlot_->setObjectName(QStringLiteral("Panel_XYPlot"));
    help::HelpSystem::setHelpContext(xyPlot_, 104);
    auto* xyLayout = new QVBoxLayout(xyPlot_);
    xyLayout->addWidget(namedLabel(QStringLiteral("Lbl_XYPlot"), QStringLiteral("Graphic Result"), xyPlot_));
    auto* xyRow = new QHBoxLayout;
    xyPlotBar_ = new QToolBox(xyPlot_);
    xyPlotBar_->setObjectName(QStringLiteral("Ovc_OutlookBarXYPlot"));
    xyPlotBar_->setFixedWidth(160);
    xyChart_ = new QWidget(xyPlot_);
    xyChart_->setObjectName(QStringLiteral("Chart_XYPlot"));
    xyDeviation_ = new QFrame(xyPlot_);
    xyDeviation_->setObjectName(QStringLiteral("Panel_XYDeviation"));
    xyDeviation_->setFixedWidth(176);
    xyRow->addWidget(xyPlotBar_);
    xyRow->addWidget(xyChart_, 1);
    xyRow->addWidget(xyDeviation_);
    xyLayout->addLayout(xyRow, 1);
    layout->addWidget(xyPlot_);

    showStartScreen();
}

void LeftPanel::setXYChart(QWidget* chart)
{
    if (chart == xyChart_)
        return;
    QWidget* old = xyChart_;
    chart->setParent(xyPlot_);
    delete xyPlot_->layout()->replaceWidget(old, chart);
    chart->setObjectName(QStringLiteral("Chart_XYPlot"));
    xyChart_ = chart;
    delete old;
}

void LeftPanel::placeBackground(int windowWidth, int windowHeight)
{
    const int left = windowWidth / 6;
    const int top = windowHeight / 6;
    background_->setGeometry(left, top, windowWidth - 2 * left, windowHeight - 2 * top);
    background_->lower();
    background_->update();
}

void LeftPanel::showStartScreen()
{
    numeric_->hide();
    xyPlot_->hide();
    xyDeviation_->hide();
    heading_->show();
    background_->show();
}

} // namespace zet::mainwindow
