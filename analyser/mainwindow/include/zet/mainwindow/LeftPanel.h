#pragma once

#include <QFrame>

class QLabel;
class QTabWidget;
class QToolBox;

namespace zet::mainwindow {

// `Panel_Left`: the start screen (heading and background picture) and, in
// its place, the numeric pages with the XY plot panel below them. The pages
// and plots are filled by the page and plot code.
class LeftPanel : public QFrame {
    Q_OBJECT
public:
    explicit LeftPanel(QWidget* parent = nullptr);

    QLabel* heading() const { return heading_; }
    QLabel* background() const { return background_; }
    QFrame* numericPanel() const { return numeric_; }
    QLabel* panelHeading() const { return panelHeading_; }
    QTabWidget* numericPages() const { return pages_; }
    QFrame* xyPlotPanel() const { return xyPlot_; }
    QToolBox* xyPlotBar() const { return xyPlotBar_; }
    QWidget* xyChart() const { return xyChart_; }
    QFrame* xyDeviationPanel() const { return xyDeviation_; }
    // Puts the plot code's chart in the place of the chart placeholder (which
    // is freed) and names it `Chart_XYPlot`.
    void setXYChart(QWidget* chart);

    // Places the background picture with a margin of a sixth of the window's
    // width left and right and a sixth of its height above and below. The
    // label paints the picture at the size it has; it holds no pixmap.
    void placeBackground(int windowWidth, int windowHeight);

    // Start screen: heading and background; pages and XY plot hidden.
    void showStartScreen();

private:
    QLabel* heading_;
    QLabel* background_;
    QFrame* numeric_;
    QLabel* panelHeading_;
    QTabWidget* pages_;
    QFrame* xyPlot_;
    QToolBox* xyPlotBar_;
    QWidget* xyChart_;
    QFrame* xyDeviation_;
};

} // namespace zet::mainwindow
