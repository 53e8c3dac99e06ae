/*
 * Shows reference XY plots in the main window's left panel on a QCustomPlot chart. XYPlotPage, at
 * most one per LeftPanel and found by its object name, fills the panel's tool box with one folder
 * that lists the PlotIDs of the XY plot configuration table. A click or a row change made with the
 * keys calls DrawXYPlot, which builds a model from the configuration, variable, group and unit
 * tables, draws it through DrawXYPlotModel and lays out the deviation labels. SetXYPlotModel puts
 * three curves on graphs 0 to 2 and four points on graphs 3 to 6 of the series that
 * SetUpXYPlotSeries creates. Hovering within six pixels of a data point shows its values in a tool
 * tip.
 */
#include "zet/xyplot/XYPlot.h"

#include "zet/common/Messages.h"
#include "zet/data/TDM_System.h"
#include "zet/mainwindow/ActionImages.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/ui/FormScale.h"
#include "zet/ui/QtColors.h"

#include <qcustomplot.h>

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolBox>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zet::xyplot {

using namespace zet::mainwindow;

namespace {

constexpr int DeviationLinesTop = 14; // design pixels below the panel's title

// Caption of the one folder that BuildXYPlotBar puts in the bar.
const QString ReferencePlots = QStringLiteral("Reference Plots");
// Minimum height in pixels of the folder tabs, applied through the bar's style sheet.
constexpr int FolderButtonHeight = 20;
// Row height in pixels of each plot in the list.
constexpr int ItemSpacing = 26;
constexpr int ValueTipDistance = 6; // pixels from a point that show its values

// The plot list: a plot chosen with the arrow keys (or Home, End, Page Up,
// Page Down) is drawn, as a clicked one is.
class PlotList : public QListWidget {
public:
    // Called only when a key has moved the current row to a valid row; if it is unset, the keys
    // move the selection without drawing.
    std::function<void()> keyboardChoice;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The row is compared before and after the base handling, so only a real move draws: Up on
        // row 0 leaves row 0 and draws nothing.
        const int before = currentRow();
        QListWidget::keyPressEvent(event);
        if (currentRow() != before && currentRow() >= 0 && keyboardChoice)
            keyboardChoice();
    }
};

// Cross maps to the upright plus and DiagCross to the slanted ssCross; a value outside the enum
// also gets the plus.
QCPScatterStyle::ScatterShape shapeOf(XYMarker marker)
{
    switch (marker) {
    case XYMarker::Circle:
        return QCPScatterStyle::ssCircle;
    case XYMarker::Cross:
        return QCPScatterStyle::ssPlus;
    case XYMarker::DiagCross:
        return QCPScatterStyle::ssCross;
    case XYMarker::Diamond:
        return QCPScatterStyle::ssDiamond;
    case XYMarker::Star:
        return QCPScatterStyle::ssStar;
    case XYMarker::Triangle:
        return QCPScatterStyle::ssTriangle;
    }
    return QCPScatterStyle::ssPlus;
}

// The title fits along its axis: in a smaller type down to 7 points, beyond
// that elided in the middle. Done again before every replot, so it follows
// the chart's size.
void fitAxisTitle(QCPAxis* axis)
{
    // The whole title is kept in a property because the label may hold a shortened text, and
    // fitting from that would shrink the title further on every replot.
    const QString title = axis->property("zetWholeTitle").toString();
    QFont font = axis->parentPlot()->font();
    font.setBold(true);
    const bool vertical = axis->orientation() == Qt::Vertical;
    const QWidget* chart = axis->parentPlot();
    // Room is the chart's length along the axis minus 40 pixels, never under 40: a 300 pixel high
    // chart gives 260 for the vertical axis, and a 60 pixel chart still gives 40.
    const int room = std::max(40, (vertical ? chart->height() : chart->width()) - 40);
    // The size steps down by half a point, so a 10 point font reaches the 7 point floor after at
    // most six steps.
    while (QFontMetrics(font).horizontalAdvance(title) > room && font.pointSizeF() > 7.0)
        font.setPointSizeF(std::max(7.0, font.pointSizeF() - 0.5));
    // elidedText returns the whole title when it fits in the room.
    axis->setLabel(QFontMetrics(font).elidedText(title, Qt::ElideMiddle, room));
    axis->setLabelFont(font);
}

void setAxis(QCPAxis* axis, const XYAxis& model)
{
    axis->setRange(model.min, model.max);
    axis->setProperty("zetWholeTitle", model.title);
    fitAxisTitle(axis);
    // The flag makes the beforeReplot connection once per axis; without it every call would add
    // one more. The axis is the connection's context, so the connection ends with the axis.
    if (!axis->property("zetTitleFollows").toBool()) {
        axis->setProperty("zetTitleFollows", true);
        QObject::connect(axis->parentPlot(), &QCustomPlot::beforeReplot, axis,
                         [axis] { fitAxisTitle(axis); });
    }
}

void setLegendEntry(QCPGraph* graph, bool shown)
{
    if (shown)
        graph->addToLegend();
    else
        graph->removeFromLegend();
}

void drawCurve(QCPGraph* graph, const XYCurve& curve, XYLegend legend)
{
    // A curve is a line without markers. The last argument of setData tells QCustomPlot the keys
    // already ascend, so curve.x is expected in ascending order.
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    graph->setPen(QPen(ui::toQColor(curve.color), curve.width));
    graph->setName(curve.title);
    setLegendEntry(graph, legend == XYLegend::FromModel && curve.inLegend);
    graph->setData(QVector<double>(curve.x.begin(), curve.x.end()),
                   QVector<double>(curve.y.begin(), curve.y.end()), true);
}

void drawPoint(QCPGraph* graph, const XYPoint& point, XYLegend legend)
{
    const QColor color = ui::toQColor(point.color);
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setPen(QPen(color, point.penWidth));
    // Only the closed shapes are filled; crosses and stars have no area to fill.
    const QBrush fill = (point.marker == XYMarker::Circle || point.marker == XYMarker::Diamond ||
                         point.marker == XYMarker::Triangle)
                            ? QBrush(color)
                            : QBrush(Qt::NoBrush);
    graph->setScatterStyle(
        QCPScatterStyle(shapeOf(point.marker), QPen(color, point.penWidth), fill, point.size));
    graph->setName(point.title);
    setLegendEntry(graph, legend == XYLegend::FromModel && point.inLegend);
    // The old point is always cleared, so a point that is not plotted, or has a non-finite
    // coordinate, leaves the graph empty rather than showing the one from the plot before.
    graph->data()->clear();
    if (point.plotted && std::isfinite(point.x) && std::isfinite(point.y))
        graph->addData(point.x, point.y);
}

} // namespace

void SetUpXYPlotSeries(QCustomPlot& chart)
{
    // With automatic legend entries off, a graph reaches the legend only through setLegendEntry.
    chart.clearGraphs();
    chart.setAutoAddPlottableToLegend(false);
    for (int n = 0; n < XYSeriesCount; ++n)
        chart.addGraph();
}

void DrawXYPlotModel(QCustomPlot& chart, const XYPlotModel& model, XYLegend legend)
{
    // A model that was not found leaves the chart as it was and does not replot.
    if (!model.found)
        return;
    SetXYPlotModel(chart, model, legend);
    chart.replot();
}

void SetXYPlotModel(QCustomPlot& chart, const XYPlotModel& model, XYLegend legend)
{
    if (!model.found)
        return;
    // The graph indices used below rely on exactly XYSeriesCount graphs, so any other count
    // rebuilds the series.
    if (chart.graphCount() != XYSeriesCount)
        SetUpXYPlotSeries(chart);
    // A model without an axis keeps that axis's previous range and title.
    if (model.xAxis)
        setAxis(chart.xAxis, *model.xAxis);
    if (model.yAxis)
        setAxis(chart.yAxis, *model.yAxis);
    for (int n = 0; n < 3; ++n)
        drawCurve(chart.graph(n), model.curves[n], legend);
    for (int n = 0; n < 4; ++n)
        drawPoint(chart.graph(3 + n), model.points[n], legend);
    // With Hidden, the legend box is hidden and no entries were added.
    chart.legend->setVisible(legend == XYLegend::FromModel);
}

// The page is a QObject child of the panel, so the panel's lifetime bounds the page's.
XYPlotPage::XYPlotPage(LeftPanel& panel) : QObject(&panel), panel_(panel), chart_(new QCustomPlot)
{
    setObjectName(QStringLiteral("XYPlotPage"));
    panel.setXYChart(chart_);
    chart_->setInteractions({}); // no panning, no zooming
    chart_->setBackground(Qt::white);
    chart_->axisRect()->setBackground(Qt::white);
    chart_->legend->setBrush(QColor(0xFF, 0xFF, 0xB0));
    chart_->legend->setVisible(false);
    chart_->plotLayout()->setMargins(QMargins(0, 2, 0, 0));
    // Only the y axis grid is dotted; the x grid keeps its default pen.
    QPen grid = chart_->yAxis->grid()->pen();
    grid.setStyle(Qt::DotLine);
    chart_->yAxis->grid()->setPen(grid);
    // Mouse tracking makes mouseMove arrive without a button held, which the value tip needs.
    chart_->setMouseTracking(true);
    connect(chart_, &QCustomPlot::mouseMove, this, &XYPlotPage::showValueTip);
    SetUpXYPlotSeries(*chart_);
}

XYPlotPage& XYPlotPage::of(LeftPanel& panel)
{
    // The lookup depends on the object name set in the constructor; a page is created only when
    // none is found, so each panel holds at most one.
    if (auto* page = panel.findChild<XYPlotPage*>(QStringLiteral("XYPlotPage"), Qt::FindDirectChildrenOnly))
        return *page;
    return *new XYPlotPage(panel);
}

void XYPlotPage::BuildXYPlotBar()
{
    // Without a data system the bar is left untouched.
    if (data::DM_System == nullptr)
        return;
    db::Table& plots = data::DM_System->Tab_XYPlotConfig;
    QToolBox* bar = panel_.xyPlotBar();
    // removeItem does not delete the folder's widget, so each one is deleted here, the previous
    // list included; list_ is pointed at the new list below.
    while (bar->count() > 0) {
        QWidget* folder = bar->widget(0);
        bar->removeItem(0);
        delete folder;
    }
    auto* list = new PlotList;
    list->keyboardChoice = [this] { DrawXYPlot(); };
    list->setObjectName(QStringLiteral("Lst_ReferencePlots"));
    list->setIconSize(QSize(16, 16)); // small icons
    list->setFrameShape(QFrame::NoFrame);
    bar->insertItem(0, list, ReferencePlots);
    bar->setStyleSheet(QStringLiteral("QToolBox::tab { min-height: %1px; }").arg(FolderButtonHeight));
    list_ = list;

    QFont itemFont = list->font();
    itemFont.setBold(true);
    // An inactive table leaves the list empty; selectItem(0) then clears the row, and DrawXYPlot
    // returns because there is no current item.
    if (plots.active()) {
        plots.refresh();
        for (plots.first(); !plots.eof(); plots.next()) {
            const QString id = plots.fieldByName(QStringLiteral("PlotID")).asString();
            if (id.isEmpty())
                continue;
            auto* item = new QListWidgetItem(ActionImage(3), id, list);
            item->setFont(itemFont);
            item->setSizeHint(QSize(0, ItemSpacing));
        }
        // Leaves the table's cursor on its first record rather than past the end.
        plots.first();
    }
    // The underline follows the current item: the item left loses it and the new one gains it.
    connect(list, &QListWidget::currentItemChanged, list,
            [](QListWidgetItem* current, QListWidgetItem* previous) {
                if (previous) {
                    QFont f = previous->font();
                    f.setUnderline(false);
                    previous->setFont(f);
                }
                if (current) {
                    QFont f = current->font();
                    f.setUnderline(true);
                    current->setFont(f);
                }
            });
    // Only a click of the user draws; selecting from code does not.
    connect(list, &QListWidget::itemClicked, this, [this] { DrawXYPlot(); });
    // Selecting the first plot from code draws nothing by itself; DrawXYPlot below draws it, after
    // the graphs are rebuilt.
    bar->setCurrentIndex(0);
    selectItem(0);

    SetUpXYPlotSeries(*chart_);
    DrawXYPlot();
}

void XYPlotPage::selectItem(int item)
{
    if (!list_)
        return;
    // A row outside the list clears the selection: selectItem(5) on three items sets row -1.
    list_->setCurrentRow(item >= 0 && item < list_->count() ? item : -1);
}

int XYPlotPage::selectedItem() const
{
    return list_ ? list_->currentRow() : -1;
}

void XYPlotPage::DrawXYPlot()
{
    // Nothing is drawn without a list, a data system or a current item.
    if (!list_ || data::DM_System == nullptr || list_->currentItem() == nullptr)
        return;
    data::TDM_System& dm = *data::DM_System;
    if (!dm.Tab_XYPlotConfig.active())
        return;
    data::UnitTable* units = data::currentUnitTable();
    struct NoUnits : data::UnitTable {
        // Used when no current unit table exists; it answers every lookup with no unit.
        std::optional<data::UnitRow> find(const QString&) override { return std::nullopt; }
    } noUnits;
    const XYPlotTables tables{dm.Tab_XYPlotConfig, dm.Tab_VarConfig, dm.Tab_VarGroup,
                              units ? *units : noUnits};
    // The deviation labels are children of their own panel, so they are
    // placed from its top, not from where the panel sits in the page: the
    // lines start below the panel's title.
    QFrame* deviation = panel_.xyDeviationPanel();
    // The deviation labels get their top offset and the panel's width in design units, so the
    // model can place them to fit the panel.
    const XYPlotModel model =
        BuildXYPlotModel(list_->currentItem()->text(), tables, library,
                         {DeviationLinesTop, ui::FormScale::of(deviation).designX(deviation->width())});
    // A plot that was not found leaves the title, chart and deviation labels as they were.
    if (!model.found)
        return;
    if (auto* title = panel_.findChild<QLabel*>(QStringLiteral("Lbl_XYPlot")))
        title->setText(model.title);
    // The page always draws with a hidden legend.
    DrawXYPlotModel(*chart_, model, XYLegend::Hidden);
    if (!model.message.isEmpty()) {
        // The figures of the plot shown before belong to another plot.
        clearDeviation();
        msg::show(model.message);
        return;
    }
    showDeviation(model);
}

void XYPlotPage::clearDeviation()
{
    QFrame* panel = panel_.xyDeviationPanel();
    // Only labels that are direct children go; other widgets in the panel stay.
    for (QLabel* label : panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        delete label;
}

void XYPlotPage::showDeviation(const XYPlotModel& model)
{
    QFrame* panel = panel_.xyDeviationPanel();
    panel->show();
    // Old labels are removed before new ones are made, so a redraw does not stack them.
    clearDeviation();
    const ui::FormScale scale = ui::FormScale::of(panel);
    for (const XYLabel& spec : model.deviation) {
        auto* label = new QLabel(spec.text, panel);
        label->setAlignment(spec.alignment | Qt::AlignVCenter);
        QFont font = label->font();
        font.setBold(spec.bold);
        font.setUnderline(spec.underline);
        label->setFont(font);
        // Each label's geometry is given in design units and scaled to the panel's pixels.
        QRect geometry = scale.rect(spec.geometry);
        // A heading runs on to the panel's edge rather than be cut.
        if (spec.underline && label->sizeHint().width() > geometry.width())
            geometry.setWidth(std::max(geometry.width(), panel->width() - geometry.x()));
        // The height grows to the label's size hint so its text is not cut top or bottom.
        geometry.setHeight(std::max(geometry.height(), label->sizeHint().height()));
        label->setGeometry(geometry);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ui::toQColor(spec.color));
        label->setPalette(palette);
        label->show();
    }
}

void XYPlotPage::showValueTip(QMouseEvent* event)
{
    // Every point of every graph is checked in graph order, and the first one within six pixels on
    // both axes wins: with the cursor at (100, 50), a point drawn at (104, 45) is off by 4 and 5
    // and shows its tip.
    const QPointF at = event->position();
    for (int n = 0; n < chart_->graphCount(); ++n) {
        QCPGraph* graph = chart_->graph(n);
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
            const QPointF p = graph->coordsToPixels(it->key, it->value);
            if (std::abs(p.x() - at.x()) <= ValueTipDistance &&
                std::abs(p.y() - at.y()) <= ValueTipDistance) {
                QToolTip::showText(
                    event->globalPosition().toPoint(),
                    QStringLiteral("%1\n%2").arg(QString::number(it->key), QString::number(it->value)),
                    chart_);
                return;
            }
        }
    }
    // Reached only when no point is near, so the tip disappears as the cursor moves away.
    QToolTip::hideText();
}

XYPlotPage* MainXYPlotPage()
{
    // Returns null without a main form or its views; otherwise the page is found, or created, on
    // the left panel.
    if (Frm_Main == nullptr || Frm_Main->views() == nullptr)
        return nullptr;
    return &XYPlotPage::of(*Frm_Main->views()->left());
}

void BuildXYPlotBar()
{
    // Does nothing while the main window or its views do not exist.
    if (XYPlotPage* page = MainXYPlotPage())
        page->BuildXYPlotBar();
}

void DrawXYPlot()
{
    // Does nothing while the main window or its views do not exist.
    if (XYPlotPage* page = MainXYPlotPage())
        page->DrawXYPlot();
}

} // namespace zet::xyplot
