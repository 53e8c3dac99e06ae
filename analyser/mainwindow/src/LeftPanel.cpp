#include "zet/mainwindow/LeftPanel.h"
#include "zet/help/HelpSystem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace zet::trials {

namespace {

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

LeftPanel::LeftPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel_Left"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    background_ = namedLabel(QStringLiteral("Image_Background"), QString(), this);
    background_->setScaledContents(true);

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
    panelHeading_->setStyleSheet(QStringLiteral("color: #004080;"));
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

} // namespace zet::trials
