/*
 * Lays out the central area as a left panel, a fixed-width right panel and a trend area side by
 * side, and switches which of them is shown. Every show function frees any heat-balance diagram
 * first, except showDiagram when it is given the frame already shown, so at most one diagram frame
 * exists and HeatBalanceFrame tracks it.
 */
#include "zet/mainwindow/MainViews.h"
#include "zet/help/HelpSystem.h"

#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/RightPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace zet::mainwindow {

MainViews::MainViews(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    left_ = new LeftPanel(this);
    right_ = new RightPanel(this);
    trend_ = new QWidget(this);
    trend_->setObjectName(QStringLiteral("Panel_Trend"));
    help::HelpSystem::setHelpContext(trend_, 108);
    new QVBoxLayout(trend_);
    // The left panel and the trend area stretch; the right panel keeps its natural width.
    layout->addWidget(left_, 1);
    layout->addWidget(right_);
    layout->addWidget(trend_, 1);
    showStartScreen();
}

QCustomPlot* MainViews::trendChart()
{
    // Made when the trend is first drawn: a chart costs time and memory at
    // start, and the start screen never shows it.
    if (!trendChart_) {
        trendChart_ = new QCustomPlot(trend_);
        trendChart_->setObjectName(QStringLiteral("Chart_Trend"));
        trend_->layout()->addWidget(trendChart_);
    }
    return trendChart_;
}

void MainViews::freeDiagram()
{
    if (diagram_) {
        delete diagram_.data();
    }
    // Also clears the global HeatBalanceFrame, even when there was no diagram.
    HeatBalanceFrame = nullptr;
}

void MainViews::showStartScreen()
{
    freeDiagram();
    trend_->hide();
    right_->hide();
    left_->showStartScreen();
    left_->show();
}

void MainViews::showPages()
{
    freeDiagram();
    trend_->hide();
    // Page views hide the left panel's heading and background and show its numeric panel.
    left_->heading()->hide();
    left_->background()->hide();
    left_->numericPanel()->show();
    left_->show();
    right_->show();
}

void MainViews::showInputPages()
{
    showPages();
    left_->xyPlotPanel()->hide();
    right_->summaryPanel()->hide();
    right_->detailsPanel()->hide();
    right_->legendPanel()->show();
}

void MainViews::showResultPages()
{
    showPages();
    left_->xyPlotPanel()->show();
    right_->summaryPanel()->show();
    right_->detailsPanel()->show();
    right_->legendPanel()->hide();
}

void MainViews::showDiagram(QWidget* frame)
{
    // Passing the frame already shown keeps it, while a different frame or null frees the current
    // one. With null, every panel stays hidden.
    if (frame != diagram_)
        freeDiagram();
    left_->hide();
    right_->hide();
    trend_->hide();
    diagram_ = frame;
    HeatBalanceFrame = frame;
    if (frame) {
        // The view takes the frame as a child, so freeDiagram or deleting the view disposes of it.
        frame->setParent(this);
        static_cast<QHBoxLayout*>(layout())->addWidget(frame, 1);
        frame->show();
    }
}

void MainViews::showTrend()
{
    freeDiagram();
    left_->hide();
    right_->hide();
    trend_->show();
}

} // namespace zet::mainwindow
