// The result pages: every page's texts are read from the tables and the
// calculation library while the pages are built; a page's controls are made
// from them when it is first shown. Only the first page is on the screen
// after a calculation run, and a layout of thousands of result lines would
// otherwise make thousands of labels that nobody may look at.
#include "PageParts.h"

#include "zet/common/Error.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/ScreenLayout.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"

#include <QLabel>
#include <QTabWidget>

#include <map>
#include <optional>

namespace zet::trials {

namespace {

// Builds the FormatFloat pattern for a number of decimals: 2 gives "0.00", and 0 or a negative
// count gives "0.".
QString decimalsPattern(int decimals)
{
    return QStringLiteral("0.") + QString(std::max(decimals, 0), QLatin1Char('0'));
}

// Unit rows looked up once per build: the result values of a layout convert
// with a handful of units, each conversion looking its unit up several times.
// The units table does not change while the pages are built.
class BuildUnits : public data::UnitTable {
public:
    // installed may be null; every unit then looks up as nullopt.
    explicit BuildUnits(data::UnitTable* installed) : installed_(installed) {}
    std::optional<data::UnitRow> find(const QString& unitName) override
    {
        // Each name, found or not, is looked up in the installed table once, and the result is
        // kept for the rest of the build.
        auto row = rows_.find(unitName);
        if (row == rows_.end())
            row = rows_.emplace(unitName, installed_ ? installed_->find(unitName) : std::nullopt).first;
        return row->second;
    }

private:
    data::UnitTable* installed_;
    std::map<QString, std::optional<data::UnitRow>> rows_;
};

} // namespace

// Reads every text the result pages show, page by page, into results_ without making any control;
// makeResultPage builds from these texts later. A page is marked reached before its lines are
// read. If reading throws, the pages and lines read so far stay usable, and a line whose reading
// threw keeps complete false.
void NumericPages::readResultPages(const std::vector<data::LayoutPage>& pages)
{
    data::TDM_System& dm = *data::DM_System;
    QTabWidget* control = pageControl();
    db::Table& vars = dm.Tab_VarConfig;
    db::Table& groups = dm.Tab_VarGroup;
    BuildUnits units(data::currentUnitTable());
    // A unit absent from Tab_Units is cached as a null string, so its label shows empty.
    QHash<QString, QString> displayedUnits; // unit name -> its Displayed text, or null
    // Keeps results_ aligned with the layout's pages, index for index.
    results_.resize(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const data::LayoutPage& page = pages[i];
        ResultPageTexts& texts = results_[i];
        // Font and scale are captured now, so the later build lays the page out as it would have
        // been laid out at this time.
        texts.font = control->font();
        texts.scale = ui::FormScale::of(control);
        texts.page = page;
        const QString& group = page.varGroup;
        const bool groupFound = groups.findKey({group});
        const int columns = groupFound ? groups.fieldByName(QStringLiteral("NumColumns")).asInteger() : 0;
        for (int n = 1; n <= columns; ++n)
            texts.active.push_back(activeFlag(group, n));
        texts.reached = true;
        int r = 0;
        for (const data::LayoutLine& line : page.lines) {
            const bool varFound = vars.findKey({group, line.variable});
            ++r;
            // The limit counts the lines of one page; the throw leaves this page reached with the
            // lines read before it.
            if (r > MaxPageRows)
                throw Error(QStringLiteral("Too many rows"));
            // The heading is read with the first line, so a page without lines gets no heading.
            if (r == 1) {
                texts.headed = true;
                readPageHeading(group, columns, texts.heading);
            }

            ResultLineTexts& out = texts.lines.emplace_back();
            out.label = line.label;
            if (varFound) {
                const QString unit = vars.fieldByName(QStringLiteral("Unit")).asString();
                auto displayed = displayedUnits.constFind(unit);
                if (displayed == displayedUnits.constEnd())
                    displayed = displayedUnits.insert(
                        unit, dm.Tab_Units.findKey({unit})
                                  ? dm.Tab_Units.fieldByName(QStringLiteral("Displayed")).asString()
                                  : QString());
                out.unit = *displayed;
            }
            // Set even for an unknown variable, so its line still gets a unit label, an empty one.
            out.unitRead = true;

            for (int n = 1; n <= columns; ++n) {
                // Each column of a variable without a configuration row shows "Error".
                QString text = QStringLiteral("Error");
                if (varFound) {
                    const QString array = vars.fieldByName(QStringLiteral("CalcRefArray")).asString();
                    const int index = vars.fieldByName(QStringLiteral("CalcRefIndex%1").arg(n)).asInteger();
                    const QString unit = vars.fieldByName(QStringLiteral("Unit")).asString();
                    const int decimals = vars.fieldByName(QStringLiteral("Decimals")).asInteger();
                    // The first character of CalcRefArray picks the library array, and
                    // CalcRefIndexN picks the element for column N; an empty array name passes
                    // '\0'.
                    const char letter = array.isEmpty() ? '\0' : array.at(0).toLatin1();
                    double v = data::ReturnAValueFromArray(letter, index);
                    // The library value is converted out of calculation units first, then into the
                    // display unit.
                    data::FromCalcUnits(units, unit, v, false);
                    v = data::ToDisplayUnit(units, unit, v);
                    text = FormatFloat(decimalsPattern(decimals), v);
                }
                out.values << text;
            }
            out.complete = true;
        }
    }
}

// Makes one page's controls from its read texts, once; an out-of-range index, a page the build
// never reached, or a page already made is ignored.
void NumericPages::makeResultPage(int page)
{
    if (page < 0 || page >= int(results_.size()))
        return;
    ResultPageTexts& texts = results_[std::size_t(page)];
    if (texts.made || !texts.reached)
        return;
    texts.made = true;
    PageSurface* surface = surfaces_.at(std::size_t(page));
    // Controls made on a surface that is on the screen would stay hidden.
    const bool shown = surface->isVisible();
    // The surface is hidden during the build and shown again at the end.
    if (shown)
        surface->hide();

    const PageFonts fonts(texts.font);
    const PageColumns at(texts.scale, fonts.regular10, texts.page);
    const QString& group = texts.page.varGroup;
    const int pitch = ResultPitch;
    const int columns = int(texts.active.size());
    QHash<QString, QSize> unitLabelSizes;
    if (texts.headed)
        makePageHeading(*surface, at, fonts, false, group, texts.heading);
    int r = 0;
    int right = 0;
    int bottom = 0;
    for (const ResultLineTexts& line : texts.lines) {
        ++r;
        // Each line is one pitch further down, starting one pitch plus 30 below the top, below the
        // heading row.
        const int top = r * pitch + 30;
        QLabel* rowLabel = makeLabel(surface, line.label, fonts.regular10, at.x(10), at.y(top));
        // The unit label sits at x 260, and the values start at 340, 70 apart.
        int x = 260;
        if (line.unitRead)
            makeLabel(surface, line.unit, fonts.regular8, at.x(x), at.y(top), unitLabelSizes);
        x += 80;
        for (int n = 1; n <= int(line.values.size()); ++n) {
            auto* value = new QLabel(line.values.at(n - 1), surface);
            value->setFont(fonts.bold10);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setGeometry(at.x(x), at.y(top), at.scale.x(55), rowLabel->height());
            value->setProperty("Hint", group);
            value->setProperty("Tag", n);
            // A line has at most as many values as the page has active flags, since both come from
            // NumColumns in the same build.
            value->setEnabled(texts.active[std::size_t(n - 1)]);
            x += 70;
        }
        // An incomplete line ends the page after its labels, without separators; no lines were
        // read after it.
        if (!line.complete)
            break;

        // Separator lines.
        const int lineTop = at.y(top) + rowLabel->height();
        // A horizontal separator under each complete line, spanning from the label to the last
        // value.
        surface->bottomLines.emplace_back(at.x(10), lineTop, at.x(x - 5) - at.x(10) - 10, 5);
        // The vertical lines run from just below the heading row down to this line's separator.
        const int vTop = at.y(pitch + 20);
        const int vHeight = lineTop + 5 - vTop;
        surface->setVerticalLine(at.x(260), vTop, vHeight);
        surface->setVerticalLine(at.x(325), vTop, vHeight);
        for (int n = 1; n <= columns; ++n)
            surface->setVerticalLine(at.x(335 + 70 * n), vTop, vHeight);
        right = std::max(right, at.x(x));
        bottom = std::max(bottom, lineTop + 5);
    }
    // The surface is at least as wide as x 640 plus a margin and as tall as the lowest separator
    // plus 20 scaled pixels.
    surface->resize(std::max(right, at.x(640)) + at.scale.x(20), bottom + at.scale.y(20));
    if (shown)
        surface->show();
}

} // namespace zet::trials
