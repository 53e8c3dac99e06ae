/*
 * Builds and fills the page header and footer that the trial reports share. AddCommonPageHeader
 * and AddCommonPageFooter lay out named items on a band once. ReadPageHeaderData reads the ship,
 * logo and trial from the data module, and FillCommonPageHeader copies that data into the header
 * items by name. CommonPageFooterBeforePrint stamps the print time on each footer. Fill must
 * follow Add with the same captions, because it looks up the items, trialDateItem included, by the
 * names Add gave them.
 */
#include "zet/reports/ReportPageFrame.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/dbcontrols/GraphicBlob.h"

#include <QDateTime>

namespace zet::reports {

using namespace zet::report;

namespace {

// Every text item of the frame uses Arial at the given point size.
QFont arial(int pointSize, bool bold = false)
{
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    return f;
}

// A table with no field of that name gives an empty text, so a missing column leaves that part of
// the header blank instead of failing.
QString fieldText(db::Table& table, const char* name)
{
    db::Field* field = table.findField(QString::fromLatin1(name));
    return field ? field->asString() : QString();
}

// The logo of the options table as an image. Every page header of every
// report reads it; it is decoded again only when the stored bytes differ
// from the last ones, and the same image is handed out meanwhile, so a PDF
// holds it once however many pages show it.
QImage logoImage(const QByteArray& blob)
{
    struct Decoded {
        QByteArray blob;
        QImage image;
    };
    static Decoded last;
    if (blob != last.blob) {
        // The blob is stored after the decode, so last.blob always belongs to last.image.
        last.image = dbcontrols::decodeGraphic(blob);
        last.blob = blob;
    }
    return last.image;
}

// The time of printing as the footer shows it. The text changes with the
// minute only, so the local time (which reads the time zone's file each
// time) is worked out once per minute of the clock, not for every page.
QString printedAt()
{
    struct Shown {
        qint64 minute = -1;
        QString text;
    };
    // The cache is thread_local, unlike the logo cache, so each thread keeps its own minute and
    // text.
    thread_local Shown last;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Whole minutes since the epoch: 125000 ms and 170000 ms both give 2, so the second call
    // reuses the text, while 180000 ms gives 3 and formats it anew.
    const qint64 minute = now / 60000;
    if (minute != last.minute) {
        last.text = FormatDateTime(QStringLiteral("dd-mmm-yyyy  hh:nn"), QDateTime::fromMSecsSinceEpoch(now));
        last.minute = minute;
    }
    return last.text;
}

} // namespace

PageHeaderData ReadPageHeaderData(data::TDM_System& dm)
{
    PageHeaderData data;
    db::Table& options = dm.Tab_Options;
    // A closed or empty options table leaves the ship name and logo empty; otherwise the fields
    // come from the table's current row.
    if (options.active() && !options.isEmpty()) {
        data.shipName = fieldText(options, "ShipName");
        // A null Logo field leaves data.logo a null image, and FillCommonPageHeader then hides the
        // logo item.
        if (db::Field* logo = options.findField(QStringLiteral("Logo")); logo && !logo->isNull())
            data.logo = logoImage(logo->asBytes());
    }
    db::Table& trial = dm.Tab_TrialData;
    if (trial.active() && !trial.isEmpty()) {
        data.trialDescription = fieldText(trial, "TrialDescription");
        data.trialDuration = fieldText(trial, "TrialDuration");
        // A null date leaves trialDate empty instead of formatting an invalid date time.
        if (db::Field* when = trial.findField(QStringLiteral("TrialDateTime")); when && !when->isNull())
            data.trialDate = FormatDateTime(QStringLiteral("dd-mmm-yyyy hh:nn"), when->asDateTime());
    }
    return data;
}

double AddCommonPageHeader(Band& band, double widthMm, const QString& title,
                           const PageHeaderCaptions& captions)
{
    const auto label = [&band](const QString& name, QRectF rect, const QString& text, QFont font) {
        band.add({.name = name, .rect = rect, .text = text, .font = font});
    };
    // The logo is a 40 mm box at the band's right edge, 15 mm high, and the red rule below the
    // title stops 2 mm short of it.
    constexpr double LogoWidth = 40;
    band.add({.name = QStringLiteral("QRDBImage_Logo"),
              .kind = ItemKind::Image,
              .rect = QRectF(widthMm - LogoWidth, 0, LogoWidth, 15),
              .stretch = true});
    label(QStringLiteral("QRLabel_Title"), QRectF(0, 0, 125, 7), title, arial(14, true));
    label(QStringLiteral("QRLabel_Vessel"), QRectF(0, 8, 18, 5), QStringLiteral("Vessel : "),
          arial(10, true));
    label(QStringLiteral("QRDBText_ShipName"), QRectF(18, 8, 100, 5), QString(), arial(10, true));

    band.add({.name = QStringLiteral("QRShape_HeaderRule"),
              .kind = ItemKind::HLine,
              .rect = QRectF(0, 14, widthMm - LogoWidth - 2, 0),
              .color = Qt::red,
              .penWidthMm = 0.5});

    // The trial's lines below the rule: in one row on wide pages, one under
    // the other on narrow ones.
    const bool wide = widthMm >= 250;
    // A separate colon label makes the caption 3 mm narrower.
    const double captionWidth = captions.separateColons ? 27 : 30;
    // On a wide 277 mm page each third is 92.33 mm, so the value width is 92.33 - 30 - 4 = 58.33;
    // on a narrow 190 mm page it is 190 - 40 - 30 - 6 = 114.
    const double valueWidth = wide ? widthMm / 3 - captionWidth - 4 : widthMm - LogoWidth - captionWidth - 6;
    int n = 0;
    const auto line = [&](const QString& caption, const QString& captionName, const QString& valueName,
                          bool colon) {
        // n counts the lines already placed: on wide pages each line takes the next third across
        // at y 15, and on narrow pages the lines stack at y 15, 20 and 25.
        const double x = wide ? n * (widthMm / 3) : 0;
        const double y = wide ? 15 : 15 + 5 * n;
        ++n;
        label(captionName, QRectF(x, y, captionWidth, 5), caption, arial(9));
        if (colon)
            label(captionName + QStringLiteral("Colon"), QRectF(x + captionWidth, y, 3, 5),
                  QStringLiteral(":"), arial(9));
        // The value label starts 4 mm after the caption, which leaves room for the 3 mm colon
        // label; its text stays empty until FillCommonPageHeader sets it.
        label(valueName, QRectF(x + captionWidth + 4, y, valueWidth, 5), QString(), arial(9, true));
    };
    line(captions.condition, QStringLiteral("QRLabel_Condition"), QStringLiteral("QRDBText_TrialDescription"),
         false);
    line(captions.date, QStringLiteral("QRLabel_TrialDate"), captions.trialDateItem, captions.separateColons);
    line(captions.duration, QStringLiteral("QRLabel_Duration"), QStringLiteral("QRDBText_TrialDuration"),
         captions.separateColons);
    // A wide page ends its single row at 15 + 5 = 20 mm and a narrow page ends its third row at 25
    // + 5 = 30 mm; one millimetre of space follows, so 21 or 31 is returned.
    const double rule = wide ? 20 : 30;
    return rule + 1;
}

void FillCommonPageHeader(Band& band, const PageHeaderData& data, const PageHeaderCaptions& captions)
{
    // band.item finds the items by the names AddCommonPageHeader gave them, so the captions passed
    // here must match those used there or trialDateItem names no label.
    band.item(QStringLiteral("QRDBText_ShipName")).text = data.shipName;
    Item& logo = band.item(QStringLiteral("QRDBImage_Logo"));
    logo.image = data.logo;
    // The logo item is hidden when there is no image, so no empty picture box is printed.
    logo.visible = !data.logo.isNull();
    band.item(QStringLiteral("QRDBText_TrialDescription")).text = data.trialDescription;
    band.item(captions.trialDateItem).text = data.trialDate;
    band.item(QStringLiteral("QRDBText_TrialDuration")).text = data.trialDuration;
}

void AddCommonPageFooter(Band& band, double widthMm)
{
    // The red rule sits at 0.5 mm and the texts span 1.5 to 6.5 mm, inside the footer's 7 mm.
    band.add({.name = QStringLiteral("QRShape_FooterRule"),
              .kind = ItemKind::HLine,
              .rect = QRectF(0, 0.5, widthMm, 0),
              .color = Qt::red,
              .penWidthMm = 0.5});
    band.add({.name = QStringLiteral("QRLabel_Page"),
              .rect = QRectF(0, 1.5, 12, 5),
              .text = QStringLiteral("Page :"),
              .font = arial(9)});
    band.add({.name = QStringLiteral("QRSysData_PageNumber"),
              .kind = ItemKind::PageNumber,
              .rect = QRectF(12, 1.5, 20, 5),
              .font = arial(9)});
    // The label is right-aligned and ends at widthMm - 42, where the date label starts, so the
    // caption and the date read as one line.
    band.add({.name = QStringLiteral("QRLabel_ReportPrinted"),
              .rect = QRectF(widthMm - 80, 1.5, 38, 5),
              .text = QStringLiteral("Report printed : "),
              .font = arial(9),
              .alignment = Qt::AlignRight | Qt::AlignTop});
    // The date text is empty here; CommonPageFooterBeforePrint sets it on every page.
    band.add(
        {.name = QStringLiteral("QRLbl_Date"), .rect = QRectF(widthMm - 42, 1.5, 42, 5), .font = arial(9)});
}

bool CommonPageFooterBeforePrint(Band& band, PrintContext&)
{
    // The text is set for each page, so a report that prints across a minute boundary shows the
    // later time on its later pages.
    band.item(QStringLiteral("QRLbl_Date")).text = printedAt();
    return true;
}

} // namespace zet::reports
