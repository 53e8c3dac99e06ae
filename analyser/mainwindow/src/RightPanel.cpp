/*
 * Builds the fixed-width right column: a plant-operation summary with a data grid, a stretching
 * details frame and a legend of the three data statuses. The legend shows each status picture
 * beside its text, and it also creates a second, hidden label with the same picture, which glyph
 * returns by status.
 */
#include "zet/mainwindow/RightPanel.h"
#include "zet/help/HelpSystem.h"

#include "zet/dbcontrols/DataGrid.h"
#include "zet/mainwindow/DataStatusPictures.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace zet::mainwindow {

RightPanel::RightPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel_Right"));
    setFixedWidth(251);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    summary_ = new QFrame(this);
    summary_->setObjectName(QStringLiteral("Panel_POSummary"));
    help::HelpSystem::setHelpContext(summary_, 104);
    summary_->setFixedHeight(280);
    auto* summaryLayout = new QVBoxLayout(summary_);
    auto* header = new QLabel(QStringLiteral("Plant Operation Summary"), summary_);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    summaryLayout->addWidget(header);
    grid_ = new dbcontrols::DataGrid(summary_);
    grid_->setObjectName(QStringLiteral("DBGrid_POSummary"));
    summaryLayout->addWidget(grid_, 1);
    layout->addWidget(summary_);

    details_ = new QFrame(this);
    details_->setObjectName(QStringLiteral("Panel_PODetails"));
    // Only the details frame stretches, taking the height the fixed-height summary and legend
    // leave.
    layout->addWidget(details_, 1);

    legend_ = new QFrame(this);
    legend_->setObjectName(QStringLiteral("Panel_Legend"));
    legend_->setFixedHeight(101);
    auto* legendLayout = new QGridLayout(legend_);
    auto* title = new QLabel(QStringLiteral("Legend"), legend_);
    title->setFont(bold);
    // The title spans both columns, so status rows start at row 1.
    legendLayout->addWidget(title, 0, 0, 1, 2);
    const QString texts[3] = {QStringLiteral("= Data OK"), QStringLiteral("= Range Error"),
                              QStringLiteral("= Data Missing")};
    for (int status = 0; status < 3; ++status) {
        auto* picture = new QLabel(legend_);
        // Visible pictures are named Image1 to Image3 and the hidden glyphs Image4 to Image6; for
        // example, status 1 gives Image2 and Image5.
        picture->setObjectName(QStringLiteral("Image%1").arg(status + 1));
        picture->setPixmap(DataStatusPicture(status));
        legendLayout->addWidget(picture, status + 1, 0);
        legendLayout->addWidget(new QLabel(texts[status], legend_), status + 1, 1);
        glyphs_[status] = new QLabel(legend_);
        glyphs_[status]->setObjectName(QStringLiteral("Image%1").arg(status + 4));
        glyphs_[status]->setPixmap(DataStatusPicture(status));
        glyphs_[status]->hide();
    }
    // The text column takes the spare width.
    legendLayout->setColumnStretch(1, 1);
    layout->addWidget(legend_);
}

QLabel* RightPanel::glyph(int status) const
{
    // Returns null for any status outside 0 to 2.
    return status >= 0 && status < 3 ? glyphs_[status] : nullptr;
}

} // namespace zet::mainwindow
