/*
 * Shows the heat balance key values in a fixed-size, read-only dialog. From top to bottom it has a
 * colour legend for the two kinds of line, the four unit captions from the DS_HBUnits data source,
 * and a grid bound to DS_HBKeyValues. The constructor builds and lays out every widget in one
 * vertical layout. When the global DM_System is null the widgets are still built but get no data
 * source. FormCreate, which calls RefreshHBKeyValues, runs before the grid is given its data
 * source.
 */
#include "zet/heatbalance/TFrm_HBKVPresent.h"

#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLabel.h"
#include "zet/heatbalance/HBKeyValues.h"
#include "zet/ui/QtColors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::heatbalance {

using namespace zet::dbcontrols;

namespace {

// Section heading in bold, underlined navy text. The colour is set on the palette's WindowText
// role, the role a QLabel draws its text in.
QLabel* navyHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ui::toQColor(clNavy));
    label->setPalette(palette);
    return label;
}

// A bar in a medium's colour with its caption beside it.
QHBoxLayout* mediumBar(TColor color, const QString& caption, QWidget* parent)
{
    // An empty label serves as the 40 by 8 colour swatch. It paints the palette's Window colour
    // only because autoFillBackground is on; without that the bar would stay invisible.
    auto* bar = new QLabel(parent);
    bar->setFixedSize(40, 8);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, ui::toQColor(color));
    bar->setPalette(palette);
    auto* row = new QHBoxLayout;
    row->addWidget(bar);
    row->addWidget(new QLabel(caption, parent));
    row->addStretch(1);
    return row;
}

} // namespace

TFrm_HBKVPresent::TFrm_HBKVPresent(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_HBKVPresent"));
    setWindowTitle(QStringLiteral("Heat Balance Key Values"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(327, 411);

    auto* main = new QVBoxLayout(this);
    main->addWidget(navyHeading(QStringLiteral("Legend"), this));
    main->addLayout(mediumBar(clMaroon, QStringLiteral("Steam lines"), this));
    main->addLayout(mediumBar(clNavy, QStringLiteral("Condensate and feed lines"), this));

    auto* units = new QGridLayout;
    // Each row pairs a caption with the DS_HBUnits field it shows. The field name also forms the
    // label's object name, so "UnitTemp" gives "DBText_UnitTemp".
    const struct {
        const char* caption;
        const char* field;
    } unitRows[] = {{"Pressures", "UnitPressure"},
                    {"Temperatures", "UnitTemp"},
                    {"Enthalpies", "UnitEnt"},
                    {"Flows", "UnitFlow"}};
    int row = 0;
    for (const auto& u : unitRows) {
        units->addWidget(new QLabel(QString::fromLatin1(u.caption), this), row, 0);
        auto* value = new DataLabel(this);
        value->setObjectName(QStringLiteral("DBText_") + QString::fromLatin1(u.field));
        QFont font = value->font();
        font.setItalic(true);
        value->setFont(font);
        value->setDataField(QString::fromLatin1(u.field));
        // Without the data module the label keeps its field name but has no source to read it
        // from.
        if (data::DM_System)
            value->setDataSource(&data::DM_System->DS_HBUnits);
        units->addWidget(value, row, 1);
        ++row;
    }
    // Column 1, the values, takes all spare width, so the captions in column 0 stay as narrow as
    // their text.
    units->setColumnStretch(1, 1);
    main->addLayout(units);
    main->addWidget(navyHeading(QStringLiteral("Key values"), this));

    DBGrid_KeyValues = new DataGrid(this);
    DBGrid_KeyValues->setObjectName(QStringLiteral("DBGrid_KeyValues"));
    DBGrid_KeyValues->setReadOnly(true);
    DBGrid_KeyValues->setRowSelect(true);
    DBGrid_KeyValues->setTitles(true);
    // Builds one grid column description with an explicit field, title, width and alignment.
    const auto column = [](const char* field, const char* title, int width, Qt::Alignment alignment) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.title = QString::fromLatin1(title);
        c.width = width;
        c.alignment = alignment;
        return c;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The description column has an empty title. Its 152 pixels are only a starting width, because
    // the stretch mode set below overrides it.
    DBGrid_KeyValues->setColumns({column("Description", "", 152, left),
                                  column("VarValue", "Value", 60, right),
                                  column("VarUnit", "Unit", 50, right)});
    // Every column in sight: the description takes what value and unit leave.
    DBGrid_KeyValues->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // With the horizontal scroll bar off, the three columns must fit the fixed dialog width.
    DBGrid_KeyValues->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    main->addWidget(DBGrid_KeyValues, 1);

    Cmd_OK = new QPushButton(QStringLiteral("&OK"), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    Cmd_OK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addStretch(1);
    main->addLayout(buttons);
    // OK only accepts. Nothing shown here writes data back, since the grid is read-only and the
    // units are labels.
    connect(Cmd_OK, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
    // The grid is bound only after FormCreate, so RefreshHBKeyValues has returned before the grid
    // reads DS_HBKeyValues.
    if (data::DM_System)
        DBGrid_KeyValues->setDataSource(&data::DM_System->DS_HBKeyValues);
}

void TFrm_HBKVPresent::FormCreate()
{
    RefreshHBKeyValues();
}

} // namespace zet::heatbalance
