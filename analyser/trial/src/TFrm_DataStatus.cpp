/*
 * A fixed-size dialog that explains one variable's data status. Its constructor builds the static
 * labels and bevels, registers itself in Frm_DataStatus and calls FormCreate, which reads the
 * DataStatusVariable and DataStatusState globals the caller set beforehand. For a missing or range
 * status, DisplayForm finds the variable's group and configuration, shows its unit and limit
 * types, and adds one strip per column with heading, raw and calibrated values, a status picture
 * and both limits. As strips are added, the bevel lines and the window widen. For any other status
 * only the variable name is filled in.
 */
#include "zet/trial/TFrm_DataStatus.h"

#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/help/HelpSystem.h"
#include "zet/mainwindow/DataStatusPictures.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/trial/InputValidation.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace zet::trial {

using namespace zet::mainwindow;

// Points at the dialog while it exists; the destructor clears it only if it still points at this
// one.
QPointer<TFrm_DataStatus> Frm_DataStatus;

namespace {

// Column headings start here, and the vertical bevels start here with height 173.
constexpr int StripTop = 145;
constexpr int LabelHeight = 13;
constexpr int HLineWidth = 81;
// One horizontal bevel per row caption, each 7 pixels above the caption's top in captionTops.
const int HLineTops[5] = {170, 196, 222, 252, 278};

// An 11-pixel label that is always 13 high; a width of 0 sizes it to its text through adjustSize,
// and a positive width fixes it.
QLabel* label(QWidget* parent, const QString& text, int left, int top, int width = 0, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(11);
    f.setBold(bold);
    l->setFont(f);
    if (width > 0) {
        l->setGeometry(left, top, width, LabelHeight);
    } else {
        l->adjustSize();
        l->setGeometry(left, top, l->width(), LabelHeight);
    }
    return l;
}

QFrame* line(QWidget* parent, QFrame::Shape shape, const QRect& geometry)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(geometry);
    return f;
}

} // namespace

TFrm_DataStatus::TFrm_DataStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_DataStatus"));
    setWindowTitle(QStringLiteral("Data Status Details"));
    // The width is only the starting value; DisplayForm widens it for wide strips.
    setFixedSize(354, 529);

    Image_Error = new QLabel(this);
    Image_Error->setObjectName(QStringLiteral("Image_Error"));
    Image_Error->setGeometry(16, 16, 32, 32);
    Image_Error->setAlignment(Qt::AlignCenter);
    Lbl_Status = new QLabel(QStringLiteral("N/A"), this);
    Lbl_Status->setObjectName(QStringLiteral("Lbl_Status"));
    QFont statusFont = Lbl_Status->font();
    statusFont.setPixelSize(16);
    statusFont.setBold(true);
    Lbl_Status->setFont(statusFont);
    Lbl_Status->setGeometry(60, 22, 270, 20);
    line(this, QFrame::HLine, QRect(8, 58, 338, 3));
    label(this, QStringLiteral("Variable : "), 16, 76);
    Lbl_Variable = label(this, QString(), 90, 76, 250, true);
    Lbl_Variable->setObjectName(QStringLiteral("Lbl_Variable"));
    label(this, QStringLiteral("Unit : "), 16, 98);
    Lbl_Unit = label(this, QString(), 90, 98, 250, true);
    Lbl_Unit->setObjectName(QStringLiteral("Lbl_Unit"));

    const char* captions[5] = {"Current Value", "Calibrated Value", "Status", "Min Limit :", "Max Limit :"};
    const int captionTops[5] = {177, 203, 229, 259, 285};
    for (int i = 0; i < 5; ++i)
        label(this, QString::fromLatin1(captions[i]), 16, captionTops[i]);
    for (int i = 0; i < 5; ++i) {
        Bevel_HLine[i] = line(this, QFrame::HLine, QRect(16, HLineTops[i], HLineWidth, 2));
        Bevel_HLine[i]->setObjectName(QStringLiteral("Bevel_HLine%1").arg(i + 1));
    }
    Bevel_VLine = line(this, QFrame::VLine, QRect(112, StripTop, 3, 173));

    label(this, QStringLiteral("Min Limit Type:"), 16, 334);
    Lbl_MinLimitType = label(this, QStringLiteral("N/A"), 120, 334, 220);
    label(this, QStringLiteral("Max Limit Type :"), 16, 356);
    Lbl_MaxLimitType = label(this, QStringLiteral("N/A"), 120, 356, 220);
    auto* note = new QLabel(
        QStringLiteral("Please note that it is the calibrated values which are checked against  limits."),
        this);
    note->setWordWrap(true);
    note->setGeometry(16, 392, 320, 40);

    Cmd_OK = new QPushButton(QStringLiteral("&OK"), this);
    Cmd_OK->setGeometry(96, 480, 75, 25);
    Cmd_OK->setDefault(true);
    connect(Cmd_OK, &QPushButton::clicked, this, &QDialog::accept);
    Cmd_Help = new QPushButton(QStringLiteral("Help"), this);
    Cmd_Help->setGeometry(184, 480, 75, 25);
    // The lambda reads helpContext_ at click time, so it uses the context FormCreate chose.
    connect(Cmd_Help, &QPushButton::clicked, this, [this] { ShowHelpContext(helpContext_); });

    // Registered before FormCreate runs.
    Frm_DataStatus = this;
    FormCreate();
}

TFrm_DataStatus::~TFrm_DataStatus()
{
    if (Frm_DataStatus == this)
        Frm_DataStatus = nullptr;
}

// A range status selects help context 114 and a missing status 113. Any other state keeps
// helpContext_ as it was and skips DisplayForm, leaving the status "N/A" and the strips empty.
void TFrm_DataStatus::FormCreate()
{
    Lbl_Variable->setText(DataStatusVariable);
    if (DataStatusState == StatusRange) {
        Lbl_Status->setText(QStringLiteral("Range Error"));
        helpContext_ = 114;
    } else if (DataStatusState == StatusMissing) {
        Lbl_Status->setText(QStringLiteral("Data Missing"));
        helpContext_ = 113;
    } else {
        help::HelpSystem::setHelpContext(this, helpContext_);
        return;
    }
    help::HelpSystem::setHelpContext(this, helpContext_);
    DisplayForm();
}

void TFrm_DataStatus::DisplayForm()
{
    data::TDM_System* dm = data::DM_System;
    if (!dm)
        return;
    db::Table& vars = dm->Tab_VarConfig;
    // The last row of that name in key order names the group.
    QString group;
    // This scan leaves the table past its last row; the findKey below repositions it.
    for (vars.first(); !vars.eof(); vars.next())
        if (vars.fieldByName(QStringLiteral("VarName")).asString() == DataStatusVariable)
            group = vars.fieldByName(QStringLiteral("VarGroup")).asString();
    // A variable found in no row shows nothing more.
    if (group.isEmpty())
        return;
    int columns = 0;
    if (dm->Tab_VarGroup.findKey({group}))
        columns = dm->Tab_VarGroup.fieldByName(QStringLiteral("NumColumns")).asInteger();
    // Also puts vars on the variable's row, which every field read below depends on.
    if (!vars.findKey({group, DataStatusVariable})) {
        msg::show(QStringLiteral("Error in displaying detailed variable information.\rCan not find the "
                                 "variable group or name.\r"));
        return;
    }
    const QString unit = vars.fieldByName(QStringLiteral("Unit")).asString();
    const int decimals = vars.fieldByName(QStringLiteral("Decimals")).asInteger();
    // The same decimals pattern as on the result pages; for example, 3 decimals give "0.000".
    const QString f = QStringLiteral("0.") + QString(std::max(decimals, 0), QLatin1Char('0'));
    const QString relMin = vars.fieldByName(QStringLiteral("RelLimitMinVar")).asString();
    const QString relMax = vars.fieldByName(QStringLiteral("RelLimitMaxVar")).asString();
    const double absMin = vars.fieldByName(QStringLiteral("AbsLimitMin")).asFloat();
    const double absMax = vars.fieldByName(QStringLiteral("AbsLimitMax")).asFloat();
    Lbl_Unit->setText(unit);
    Lbl_MinLimitType->setText(relMin.isEmpty()
                                  ? QStringLiteral("(Absolute limit)")
                                  : QStringLiteral("(Relative to: ") + relMin + QLatin1Char(')'));
    Lbl_MaxLimitType->setText(relMax.isEmpty()
                                  ? QStringLiteral("(Absolute limit)")
                                  : QStringLiteral("(Relative to: ") + relMax + QLatin1Char(')'));

    db::Table& trial = dm->Tab_TrialData;
    const QString name = DataStatusVariable;
    QPalette navy = palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    // Strips start at x 125, just right of the vertical bevel at 112.
    int x = 125;
    for (int n = 1; n <= columns; ++n) {
        const QString column = QString::number(n);
        // A relative limit reads the named variable's trial field for this column; limits, raw and
        // calibrated values are all converted to the display unit.
        const double min = data::ToDisplayUnit(
            unit, relMin.isEmpty() ? absMin : trial.fieldByName(relMin + column).asFloat());
        const double max = data::ToDisplayUnit(
            unit, relMax.isEmpty() ? absMax : trial.fieldByName(relMax + column).asFloat());
        const double raw = data::ToDisplayUnit(unit, trial.fieldByName(name + column).asFloat());
        const double cal = data::ToDisplayUnit(unit, dm->CalibratedTrialValue(group, name, n));
        // Under a missing status, a raw value of exactly 0 shows as "N/A" in both value rows.
        const bool notAvailable = DataStatusState == StatusMissing && raw == 0;

        Strip s{};
        // Repositions Tab_VarGroup on the group before this column's heading field ColumnN is
        // read.
        dm->Tab_VarGroup.findKey({group});
        const QString title = dm->Tab_VarGroup.fieldByName(QStringLiteral("Column") + column).asString();
        const QString rawText = notAvailable ? QStringLiteral("N/A") : FormatFloat(f, raw);
        const QString calText = notAvailable ? QStringLiteral("N/A") : FormatFloat(f, cal);
        // A strip is as wide as its widest text, and at least 40.
        QFont stripFont = font();
        stripFont.setPixelSize(11);
        stripFont.setBold(true);
        const QFontMetrics metrics(stripFont);
        int stripWidth = 40;
        for (const QString& t : {title, rawText, calText, FormatFloat(f, min), FormatFloat(f, max)})
            stripWidth = std::max(stripWidth, metrics.horizontalAdvance(t) + 4);
        s.title = label(this, title, x, StripTop, stripWidth);
        s.title->setPalette(navy);
        int y = StripTop + s.title->height() + 19;
        s.value = label(this, rawText, x, y, stripWidth);
        s.value->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        y += s.value->height() + 13;
        s.calibrated = label(this, calText, x, y, stripWidth);
        s.calibrated->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        y += s.calibrated->height() + 13;
        s.status = new QLabel(this);
        // A 17×17 picture, centred under the strip.
        s.status->setGeometry(x + stripWidth / 2 - 10, y, 17, 17);
        int image = StatusOK;
        // The picture is judged on the calibrated value: missing when the state is missing and the
        // value is 0, otherwise range when the value lies outside the limits, otherwise OK. A
        // column can therefore show OK inside a Range Error dialog.
        if (DataStatusState == StatusMissing && cal == 0)
            image = StatusMissing;
        else if (cal < min || cal > max)
            image = StatusRange;
        s.status->setPixmap(DataStatusPicture(image));
        s.status->setToolTip(image == StatusMissing ? QStringLiteral("Data Missing")
                             : image == StatusRange ? QStringLiteral("Range Error")
                                                    : QStringLiteral("Data OK"));
        s.status->setProperty("imageIndex", image);
        y += 17 + 13;
        s.min = label(this, FormatFloat(f, min), x, y, stripWidth);
        s.min->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        y += s.min->height() + 13;
        s.max = label(this, FormatFloat(f, max), x, y, stripWidth);
        s.max->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // Each strip moves x on by its width plus 10, and every horizontal bevel grows by that
        // width plus 11.
        x += stripWidth + 10;
        for (QFrame* h : Bevel_HLine)
            h->resize(h->width() + stripWidth + 11, h->height());
        // The separator sits in the 10-pixel gap after the strip.
        s.separator = line(this, QFrame::VLine, QRect(x - 10, StripTop, 3, 173));
        for (QWidget* w :
             {static_cast<QWidget*>(s.title), static_cast<QWidget*>(s.value),
              static_cast<QWidget*>(s.calibrated), static_cast<QWidget*>(s.status),
              static_cast<QWidget*>(s.min), static_cast<QWidget*>(s.max), static_cast<QWidget*>(s.separator)})
            w->show();
        // Kept in strips along with the widgets they point at.
        strips.push_back(s);
    }
    // The window widens for strips that need more than its width.
    if (x + 20 > width())
        setFixedWidth(x + 20);
}

} // namespace zet::trial
