#pragma once

#include <QPointer>
#include <QWidget>

class QCustomPlot;

namespace zet::mainwindow {

class LeftPanel;
class RightPanel;

// The main window's client area. One of three views fills it: the left panel
// (start screen or numeric pages, with the right panel beside it when shown),
// the heat-balance diagram frame, or the trend panel. All panels exist from
// the start and are only shown or hidden; the trend chart inside its panel is
// made when first asked for.
class MainViews : public QWidget {
    Q_OBJECT
public:
    explicit MainViews(QWidget* parent = nullptr);

    LeftPanel* left() const { return left_; }
    RightPanel* right() const { return right_; }
    QWidget* trendPanel() const { return trend_; }
    // `Chart_Trend` in the trend panel, made at the first call.
    QCustomPlot* trendChart();

    // Start screen: the left panel with heading and background; pages, XY
    // plot, right panel and trend hidden; a diagram frame is freed.
    void showStartScreen();
    // Numeric pages: heading hidden, pages and right panel shown; the legend
    // for the input pages, the plant-operation panels and the XY plot for
    // the results.
    void showInputPages();
    void showResultPages();
    // The diagram frame (taken over: parented to the client area) fills it.
    void showDiagram(QWidget* frame);
    // The trend panel fills the client area; a diagram frame is freed.
    void showTrend();

    QWidget* diagramFrame() const { return diagram_; }

private:
    void freeDiagram();
    void showPages();

    LeftPanel* left_;
    RightPanel* right_;
    QWidget* trend_;
    QCustomPlot* trendChart_ = nullptr;
    QPointer<QWidget> diagram_;
};

} // namespace zet::mainwindow
