/*
 * Prints the numeric report of the screen layout's tabs, either as a data input form or as the
 * results. BuildNumericRows turns each layout page into a NumericTab of lines, with column
 * headings, units and, when asked for, values formatted from the calculation library. BuildRows
 * picks the kind from NumericReportKind and stores the rows in tabs, and build() sets up bands
 * whose print callbacks read tabs through the tab_ and line_ cursors that the two data loops move.
 * PrintNumericReport prepares the report twice. The first pass only measures each tab's height
 * into GroupHeights, and the second uses those heights to move a tab that would not fit onto a new
 * page.
 */
#include "zet/reports/TQR_Numeric.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/ScreenLayout.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/db/Table.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/reports/ReportPageFrame.h"
#include "zet/reports/ReportSink.h"
#include "zet/trial/NumericPages.h"

#include <QHash>

#include <algorithm>

namespace zet::reports {

using namespace zet::mainwindow;
using namespace zet::trial;

using namespace zet::report;

namespace {

constexpr double Width = 184.6; // A4 portrait less the side margins
// Millimetres per pixel at 96 pixels per inch. Band heights given in pixels are converted with it,
// e.g. 22 px gives about 5.82 mm.
constexpr double PixelMm = 25.4 / 96;
// Positions in mm. Value column n starts at ValueX + (n-1)*ValuePitch, so columns 1 to 4 start at
// 98, 119.65, 141.3 and 162.95, and the last one ends at 182.95, inside Width.
constexpr double IdX = 0, LabelX = 12, UnitX = 80, ValueX = 98, ValuePitch = 21.65, ValueWidth = 20;
const QColor Navy(0, 0, 0x80);
const QColor Silver(0xC0, 0xC0, 0xC0);

QFont arial(int pointSize, bool bold = false)
{
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    return f;
}

// The same names are used when build() adds the four value cells and when QRSubDetail1BeforePrint
// fills them.
QString valueItem(int n)
{
    return QStringLiteral("QRDBTxt_VarValue%1").arg(n);
}

QString headingItem(int n)
{
    return QStringLiteral("QRDBText_Heading%1").arg(n);
}

// Builds a format pattern with one '0' per decimal after "0.", e.g. 2 gives "0.00". A negative
// count adds no zeros, which leaves "0.".
QString decimalsPattern(int decimals)
{
    return QStringLiteral("0.") + QString(std::max(decimals, 0), QLatin1Char('0'));
}

} // namespace

// Tabs are returned in layout order. When withValues is false every value stays empty. A line
// whose variable has no configuration row keeps varFound false, its stored unit empty and no
// values.
std::vector<NumericTab> BuildNumericRows(data::TDM_System& dm, const QString& screen, bool withValues)
{
    const std::vector<data::LayoutPage> pages = data::ReadScreenLayout(dm.Tab_ScreenSystem, screen);
    db::Table& groups = dm.Tab_VarGroup;
    db::Table& vars = dm.Tab_VarConfig;
    // The lines of a tab mostly share one group: each group is looked up once.
    QHash<QString, int> columns;
    // Caches the column count of each group; a group that is not found is cached as 0. Each lookup
    // that misses the cache moves the groups table's cursor.
    const auto columnsOf = [&groups, &columns](const QString& group) {
        if (const auto known = columns.constFind(group); known != columns.constEnd())
            return *known;
        const int n =
            groups.findKey({group}) ? groups.fieldByName(QStringLiteral("NumColumns")).asInteger() : 0;
        columns.insert(group, n);
        return n;
    };
    std::vector<NumericTab> tabs;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const data::LayoutPage& page = pages[i];
        // A tab whose group is missing is left out; its number stays used.
        if (!groups.findKey({page.varGroup}))
            continue;
        NumericTab tab;
        // Numbering follows the page position, so if page 2 is left out the tabs printed are 1 and
        // 3.
        tab.tabNo = int(i) + 1;
        tab.tabName = page.tab;
        // The headings are read while findKey above still has the page's group row current, which
        // is before columnsOf can move the cursor.
        for (int n = 1; n <= 4; ++n)
            tab.headings[std::size_t(n - 1)] =
                groups.fieldByName(QStringLiteral("Column%1").arg(n)).asString();
        int varNo = 0;
        for (const data::LayoutLine& layoutLine : page.lines) {
            NumericLine line;
            // Lines are numbered from 1 within each tab, and a line whose variable is not found
            // still takes a number.
            line.varNo = ++varNo;
            line.varGroup = layoutLine.varGroup;
            line.varName = layoutLine.variable;
            line.label = layoutLine.label;
            // The column count comes from the line's own group, not from the page's group, and is
            // clamped to the four value slots.
            line.numColumns = std::clamp(columnsOf(line.varGroup), 0, 4);
            // findKey makes the variable's row current, so the fieldByName reads below all come
            // from that row.
            if (vars.findKey({line.varGroup, line.varName})) {
                line.varFound = true;
                line.varType = vars.fieldByName(QStringLiteral("VarType")).asString();
                const QString unit = vars.fieldByName(QStringLiteral("Unit")).asString();
                const QString array = vars.fieldByName(QStringLiteral("CalcRefArray")).asString();
                const int decimals = vars.fieldByName(QStringLiteral("Decimals")).asInteger();
                std::array<int, 4> index{};
                for (int n = 1; n <= 4; ++n)
                    index[std::size_t(n - 1)] =
                        vars.fieldByName(QStringLiteral("CalcRefIndex%1").arg(n)).asInteger();
                line.unit = unit;
                // Only the printed unit takes the displayed name. The stored unit in unit is still
                // the one used for the conversions below.
                if (data::UnitTable* units = data::currentUnitTable())
                    if (const auto row = units->find(data::UnitName(unit)))
                        line.unit = row->displayed;
                if (withValues) {
                    // The first letter of CalcRefArray selects the library array; an empty entry
                    // gives '\0'.
                    const char letter = array.isEmpty() ? '\0' : array.at(0).toLatin1();
                    // The input form shows the trial's inputs: one never
                    // entered prints empty, as its box on the page is, not
                    // as the 0 the library was given. The results show the
                    // library's values as the run left them.
                    const bool input = screen == QLatin1String("InputGroups") &&
                                       data::TDM_System::IsInputVarType(line.varType);
                    // Only columns 1 to numColumns get values, and the other slots stay empty
                    // strings.
                    for (int n = 1; n <= line.numColumns; ++n) {
                        if (input && dm.TrialValueMissing(line.varName, n))
                            continue;
                        double v = 0;
                        const int at = index[std::size_t(n - 1)];
                        // An index of 0 means the column has no library reference. The value then
                        // stays 0 but still goes through ToDisplayUnit and is printed.
                        if (at != 0) {
                            v = data::ReturnAValueFromArray(letter, at);
                            data::FromCalcUnits(unit, v, false);
                        }
                        v = data::ToDisplayUnit(unit, v);
                        // Values are formatted after conversion to the displayed unit, with the
                        // variable's own count of decimals.
                        line.values[std::size_t(n - 1)] = FormatFloat(decimalsPattern(decimals), v);
                    }
                }
            }
            tab.lines.push_back(std::move(line));
        }
        tabs.push_back(std::move(tab));
    }
    return tabs;
}

// Only the band layout is built here. BuildRows must run before prepare(), because the print
// callbacks and the line loop index tabs.
TQR_Numeric::TQR_Numeric(data::TDM_System& dm) : dm_(dm)
{
    build();
}

void TQR_Numeric::BuildRows()
{
    // The kind is taken from the global NumericReportKind. Any value other than the two known ones
    // throws, which PrintNumericReport reports as an error.
    kind_ = NumericReportKind;
    if (kind_ != QLatin1String("InputGroups") && kind_ != QLatin1String("Results"))
        throw Error(QStringLiteral("Undefined type of numeric report. Printout was NOT successful!"));
    // The empty input form shows no values and asks the library nothing.
    const bool withValues = !(inputForm() && PrintingInputForm);
    if (withValues && inputForm()) {
        // The library may hold another trial than the one shown (a stored
        // data set loaded without a run).
        db::Table& trial = dm_.Tab_TrialData;
        // The current row's TrialDateTime is used. An inactive or empty trial table, or a null
        // field, leaves shown invalid, and that always reloads the inputs.
        const db::Field* when =
            trial.active() && !trial.isEmpty() ? trial.findField(QStringLiteral("TrialDateTime")) : nullptr;
        const QDateTime shown = when && !when->isNull() ? when->asDateTime() : QDateTime();
        if (!shown.isValid() || shown != data::LoadedTrialRow())
            dm_.LoadInputsIntoCalcLib();
    }
    // tabs is replaced as a whole, so calling BuildRows again rebuilds every row from the tables.
    tabs = BuildNumericRows(dm_, kind_, withValues);
}

void TQR_Numeric::build()
{
    QuickRep.title = QStringLiteral("Orvel Steam Analyzer, Numeric Report");
    QuickRep.marginsMm = QMarginsF(12.7, 10, 12.7, 10);
    // Runs at the start of each prepare(), before any band of that pass prints.
    QuickRep.beforePrint = [this](Report&) { QuickRepBeforePrint(); };

    Band& header = QuickRep.addBand(BandType::PageHeader, QStringLiteral("QRBand1"), 10);
    // The height is replaced by what the common header needs plus 1 mm, so the 10 given to addBand
    // is only a starting value.
    header.heightMm = AddCommonPageHeader(header, Width, QStringLiteral("Orvel Steam Analyzer :")) + 1;
    header.add(
        {.name = QStringLiteral("QRLbl_ReportType"), .rect = QRectF(62, 0, 60, 7), .font = arial(14, true)});
    header.beforePrint = [this](Band& b, PrintContext& c) { return QRBand1BeforePrint(b, c); };
    // Records the page and position just below the header. GroupHeaderBand1BeforePrint compares
    // against them to tell a page that holds nothing but the header.
    header.afterPrint = [this](Band&, PrintContext& c) {
        bodyTopPage_ = c.pageNumber;
        bodyTopMm_ = c.positionMm;
    };

    Band& group = QuickRep.addBand(BandType::GroupHeader, QStringLiteral("GroupHeaderBand1"), 12);
    QFont tabFont = arial(10, true);
    // Only the tab name uses the underlined font; the tab number and the dot stay plain bold.
    tabFont.setUnderline(true);
    group.add({.name = QStringLiteral("QRDBText_TabNo"),
               .rect = QRectF(IdX, 1.5, 6, 5),
               .font = arial(10, true),
               .alignment = Qt::AlignRight | Qt::AlignTop});
    group.add({.name = QStringLiteral("QRLabel_Dot"),
               .rect = QRectF(IdX + 6, 1.5, 3, 5),
               .text = QStringLiteral("."),
               .font = arial(10, true)});
    group.add({.name = QStringLiteral("QRDBText_TabName"),
               .rect = QRectF(LabelX, 1.5, 120, 5),
               .font = tabFont,
               .color = Navy});
    group.add({.name = QStringLiteral("QRLabel_ID"),
               .rect = QRectF(IdX, 7, 10, 4.5),
               .text = QStringLiteral("ID"),
               .font = arial(8, true)});
    group.add({.name = QStringLiteral("QRLabel_Unit"),
               .rect = QRectF(UnitX, 7, 18, 4.5),
               .text = QStringLiteral("Unit"),
               .font = arial(8, true)});
    // The headings use the same x formula as the value cells, so each heading sits above its
    // column.
    for (int n = 1; n <= 4; ++n)
        group.add({.name = headingItem(n),
                   .rect = QRectF(ValueX + (n - 1) * ValuePitch, 7, ValueWidth, 4.5),
                   .font = arial(8, true),
                   .alignment = Qt::AlignRight | Qt::AlignTop});
    group.beforePrint = [this](Band& b, PrintContext& c) { return GroupHeaderBand1BeforePrint(b, c); };
    group.afterPrint = [this](Band& b, PrintContext& c) { GroupHeaderBand1AfterPrint(b, c); };

    // Starts at 22 px. QRSubDetail1BeforePrint sets the height again for every line, to 22 px for
    // the input form and 17 px for the results.
    Band& detail = QuickRep.addBand(BandType::SubDetail, QStringLiteral("QRSubDetail1"), 22 * PixelMm);
    detail.add({.name = QStringLiteral("QRLbl_Id"), .rect = QRectF(IdX, 0.7, 11, 4.5), .font = arial(9)});
    detail.add(
        {.name = QStringLiteral("QRDBText_Label"), .rect = QRectF(LabelX, 0.7, 67, 4.5), .font = arial(9)});
    detail.add(
        {.name = QStringLiteral("QRDBText_Unit"), .rect = QRectF(UnitX, 0.7, 18, 4.5), .font = arial(9)});
    for (int n = 1; n <= 4; ++n)
        detail.add({.name = valueItem(n),
                    .rect = QRectF(ValueX + (n - 1) * ValuePitch, 0.3, ValueWidth, 5),
                    .font = arial(9, true),
                    .alignment = Qt::AlignRight | Qt::AlignVCenter});
    detail.beforePrint = [this](Band& b, PrintContext& c) { return QRSubDetail1BeforePrint(b, c); };
    detail.afterPrint = [this](Band& b, PrintContext& c) { QRSubDetail1AfterPrint(b, c); };

    Band& footer = QuickRep.addBand(BandType::PageFooter, QStringLiteral("PageFooterBand1"), 14);
    AddCommonPageFooter(footer, Width);
    // The legend boxes match frameValueCell: a silver fill for on-line values and a white framed
    // box for manual ones.
    footer.add({.name = QStringLiteral("QRShape_Online"),
                .kind = ItemKind::Box,
                .rect = QRectF(0, 8.5, 8, 4),
                .fill = Silver});
    footer.add({.name = QStringLiteral("QRLabel_Online"),
                .rect = QRectF(9, 8.5, 30, 4.5),
                .text = QStringLiteral("= Online value"),
                .font = arial(8)});
    footer.add({.name = QStringLiteral("QRShape_Manual"),
                .kind = ItemKind::Box,
                .rect = QRectF(42, 8.5, 8, 4),
                .frame = true,
                .fill = Qt::white});
    footer.add({.name = QStringLiteral("QRLabel_Manual"),
                .rect = QRectF(51, 8.5, 30, 4.5),
                .text = QStringLiteral("= Manual value"),
                .font = arial(8)});
    footer.add({.name = QStringLiteral("QRLabel_Calibrated"),
                .rect = QRectF(90, 8.5, 90, 4.5),
                .text = QStringLiteral("NB! Input values are calibrated !"),
                .font = arial(8, true)});
    footer.beforePrint = [this](Band& b, PrintContext& c) { return PageFooterBand1BeforePrint(b, c); };

    // The outer loop walks tabs with tab_, and subData walks the current tab's lines with line_.
    // The end test of subData indexes tabs[tab_], so it must only be asked while tab_ is in range.
    QuickRep.data =
        DataLoop{[this] { tab_ = 0; }, [this] { return tab_ >= int(tabs.size()); }, [this] { ++tab_; }};
    QuickRep.subData =
        DataLoop{[this] { line_ = 0; }, [this] { return line_ >= int(tabs[std::size_t(tab_)].lines.size()); },
                 [this] { ++line_; }};
}

// The sum of the enabled page footers is the space kept free at the bottom when deciding whether a
// tab still fits.
void TQR_Numeric::SumPageFooterHeight()
{
    FooterHeight = 0;
    for (const auto& band : QuickRep.bands())
        if (band->type == BandType::PageFooter && band->enabled)
            FooterHeight += band->heightMm;
}

void TQR_Numeric::QuickRepBeforePrint()
{
    QuickRep.band(QStringLiteral("QRBand1")).item(QStringLiteral("QRLbl_ReportType")).text =
        inputForm() ? QStringLiteral("Data Input Form") : QStringLiteral("Numeric Results");
    // The heights are cleared only for the measuring pass, so the printing pass reads the heights
    // that pass recorded.
    if (MeasurePass)
        ClearGroupHeights();
    // Measuring: every band on a page of its own, so nothing is moved.
    QuickRep.band(QStringLiteral("GroupHeaderBand1")).forceNewPage = MeasurePass;
    QuickRep.band(QStringLiteral("QRSubDetail1")).forceNewPage = MeasurePass;
    SumPageFooterHeight();
    // Set back to 0 so that the printing pass takes the heights from the first tab on.
    GroupIndex = 0;
    // The header data is read once per pass and then reused for every page header.
    header_ = ReadPageHeaderData(dm_);
}

PreparedReport TQR_Numeric::prepare()
{
    return QuickRep.prepare();
}

bool TQR_Numeric::QRBand1BeforePrint(Band& band, PrintContext&)
{
    // Works on a copy, so clearing the date for the blank form leaves header_ unchanged for the
    // other pages.
    PageHeaderData data = header_;
    if (PrintingInputForm)
        data.trialDate.clear();
    FillCommonPageHeader(band, data);
    band.item(QStringLiteral("QRDBText_TrialDescription")).visible = !PrintingInputForm;
    band.item(QStringLiteral("QRDBText_TrialDuration")).visible = !PrintingInputForm;
    return true;
}

bool TQR_Numeric::GroupHeaderBand1BeforePrint(Band& band, PrintContext& context)
{
    const NumericTab& tab = tabs[std::size_t(tab_)];
    band.item(QStringLiteral("QRDBText_TabNo")).text = QString::number(tab.tabNo);
    band.item(QStringLiteral("QRDBText_TabName")).text = tab.tabName;
    for (int n = 1; n <= 4; ++n)
        band.item(headingItem(n)).text = tab.headings[std::size_t(n - 1)];
    for (const char* name : {"QRDBText_TabNo", "QRLabel_Dot", "QRLabel_ID"})
        band.item(QString::fromLatin1(name)).visible = inputForm();
    // Needs heights recorded in the measuring pass; without them no break is forced. Example: page
    // height 297, bottom margin 10, footer 14 and position 250 leave 23 mm, so a tab measured at
    // 40 mm starts a new page.
    if (!MeasurePass && GroupIndex < int(GroupHeights.size())) {
        const double height = GroupHeights[std::size_t(GroupIndex++)];
        const double spaceLeft =
            context.pageHeightMm - context.bottomMarginMm - FooterHeight - context.positionMm;
        // A tab taller than a page starts at the top of one and runs over.
        const bool pageStillEmpty =
            context.pageNumber == bodyTopPage_ && context.positionMm <= bodyTopMm_ + 1e-6;
        // The 1e-6 keeps rounding noise from forcing a break when a tab fits exactly.
        if (spaceLeft + 1e-6 < height && !pageStillEmpty)
            context.newPage();
    }
    return true;
}

void TQR_Numeric::GroupHeaderBand1AfterPrint(Band&, PrintContext& context)
{
    // In the measuring pass each tab's entry starts with its header's height, and
    // QRSubDetail1AfterPrint adds each of its lines to that entry.
    if (MeasurePass)
        GroupHeights.push_back(context.lastHeightMm);
}

void TQR_Numeric::QRSubDetail1AfterPrint(Band&, PrintContext& context)
{
    if (MeasurePass && !GroupHeights.empty())
        GroupHeights.back() += context.lastHeightMm;
}

// Used cells of a manual trial or a Manual variable get a frame, used On-Line cells get a silver
// fill, and every other cell is white with no frame.
void TQR_Numeric::frameValueCell(Item& cell, const NumericLine& line, bool used) const
{
    cell.frame = false;
    cell.fill = Qt::white;
    if (used && (ManualTrial || line.varType == QLatin1String("Manual")))
        cell.frame = true;
    else if (used && line.varType == QLatin1String("On-Line"))
        cell.fill = Silver;
}

// On the blank input form, Manual variables and all cells of a manual trial print empty so they
// can be filled in by hand. On-Line ones print a placeholder in their used columns. Everything
// else prints the value followed by a space.
QString TQR_Numeric::cellText(const NumericLine& line, int column) const
{
    const QString& value = line.values[std::size_t(column - 1)];
    if (inputForm() && PrintingInputForm) {
        if (line.varType == QLatin1String("Manual") || ManualTrial)
            return QString();
        if (line.varType == QLatin1String("On-Line"))
            return column <= line.numColumns ? QStringLiteral("<On-line>") : QString();
    }
    return value + QLatin1Char(' ');
}

bool TQR_Numeric::QRSubDetail1BeforePrint(Band& band, PrintContext&)
{
    const NumericTab& tab = tabs[std::size_t(tab_)];
    const NumericLine& line = tab.lines[std::size_t(line_)];
    // 22 px is about 5.82 mm on the input form, and 17 px is about 4.50 mm for the results.
    band.heightMm = (inputForm() ? 22 : 17) * PixelMm;
    Item& id = band.item(QStringLiteral("QRLbl_Id"));
    id.visible = inputForm();
    id.text = QString::number(tab.tabNo) + QLatin1Char('.') + QString::number(line.varNo);
    band.item(QStringLiteral("QRDBText_Label")).text = line.label;
    band.item(QStringLiteral("QRDBText_Unit")).text = line.unit;
    // Cells get their style only on the input form, for a variable that was found and has at least
    // one column.
    const bool styled = inputForm() && line.varFound && line.numColumns >= 1 && line.numColumns <= 4;
    for (int n = 1; n <= 4; ++n) {
        Item& cell = band.item(valueItem(n));
        // The band's items are reused for every line, so the frame and fill are reset before any
        // styling is applied.
        cell.frame = false;
        cell.fill = Qt::transparent;
        if (styled)
            frameValueCell(cell, line, n <= line.numColumns);
        cell.text = cellText(line, n);
        // Every cell is bold except the on-line placeholder.
        cell.font = arial(9, cell.text != QLatin1String("<On-line>"));
        cell.rect.setHeight(inputForm() ? 5 : 4);
    }
    return true;
}

bool TQR_Numeric::PageFooterBand1BeforePrint(Band& band, PrintContext& context)
{
    // The legend and the calibration note print only on the input form.
    for (const char* name :
         {"QRShape_Online", "QRLabel_Online", "QRShape_Manual", "QRLabel_Manual", "QRLabel_Calibrated"})
        band.item(QString::fromLatin1(name)).visible = inputForm();
    return CommonPageFooterBeforePrint(band, context);
}

void PrintNumericReport(data::TDM_System& dm)
{
    // The kind is checked here as a message, before anything is built; BuildRows checks it again
    // and throws.
    const bool input = NumericReportKind == QLatin1String("InputGroups");
    if (!input && NumericReportKind != QLatin1String("Results")) {
        msg::error(QStringLiteral("Undefined type of numeric report. Printout was NOT successful!"));
        return;
    }
    // Clears any filter on the screen table before BuildRows reads the layout from it.
    dm.Tab_ScreenSystem.removeFilter();
    TQR_Numeric report(dm);
    try {
        // The rows must be built before either prepare(), because the print callbacks read tabs.
        report.BuildRows();
    } catch (const std::exception& e) {
        msg::error(QStringLiteral("En error occurred while generating numeric report:") +
                   QString::fromUtf8(e.what()));
        msg::error(input ? QStringLiteral("Printout of numeric input values was NOT successful!")
                         : QStringLiteral("Printout of numeric result values was NOT successful!"));
        return;
    }
    // The first pass only records the tab heights, and its output is thrown away. The second pass
    // uses those heights and is the one delivered.
    report.MeasurePass = true;
    report.prepare();
    report.MeasurePass = false;
    DeliverReport(report.prepare());
}

} // namespace zet::reports
