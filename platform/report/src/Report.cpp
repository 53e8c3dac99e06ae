/*
 * Lays out a Report's bands into a PreparedReport: a list of pages of positioned elements in
 * millimetres. Layout::run calls the report's beforePrint, opens the first page, then prints the
 * title, one group header, detail, sub-detail and group footer pass per data record, and the
 * summary, before closing the last page. Every band goes through place(), which resolves item
 * texts, grows the band for word-wrapped labels, breaks the page when needed and appends
 * PageElements. The PrintContext ctx_ holds the current position, page number and last band's
 * growth, and it is handed to every band callback. Band, DataLoop and Report supply the bands and
 * data that Layout reads.
 */
#include "zet/report/Report.h"

#include "zet/common/Error.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace zet::report {

namespace {

// Text is measured at printer resolution so growth does not depend on the
// screen.
const QPaintDevice& measureDevice()
{
    // Built once on first use and shared by every measurement; the one pixel is never drawn, only
    // its resolution is read.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(23622); // 600 dpi
        img.setDotsPerMeterY(23622);
        return img;
    }();
    return device;
}

double wrappedTextHeightMm(const Item& item, const QString& text)
{
    QFontMetricsF fm(item.font, &measureDevice());
    // Converts dots per inch to dots per millimetre, about 23.6 at this device's resolution.
    const double pxPerMm = measureDevice().logicalDpiY() / 25.4;
    // The height of 1e9 leaves the box unbounded, so only the item's width decides where the lines
    // wrap.
    const QRectF bounds = fm.boundingRect(QRectF(0, 0, item.rect.width() * pxPerMm, 1e9),
                                          Qt::TextWordWrap | item.alignment, text);
    return bounds.height() / pxPerMm;
}

// Single-use layout pass over one Report; prepare() creates a fresh one for each run, so page
// numbers and print time start over.
class Layout {
public:
    explicit Layout(Report& r) : report_(r)
    {
        ctx_.report = &r;
        ctx_.printTime = QDateTime::currentDateTime();
        const QSizeF paper = r.paperSizeMm();
        ctx_.pageHeightMm = paper.height();
        ctx_.bottomMarginMm = r.marginsMm.bottom();
        out_.title = r.title;
        out_.paperSizeMm = paper;
    }

    PreparedReport run()
    {
        // Runs before any page exists, so the callback can still change bands or data that the
        // layout then reads.
        if (report_.beforePrint)
            report_.beforePrint(report_);
        startPage();
        printAll(BandType::Title);
        bool any = false;
        if (report_.data.isSet()) {
            for (report_.data.first(); !report_.data.eof(); report_.data.next()) {
                any = true;
                printRecord();
            }
        } else {
            // A report without data prints its record bands once.
            printRecord();
        }
        // The summary is skipped only when a data loop is set and yields no records while
        // printIfEmpty is off.
        if (any || report_.printIfEmpty || !report_.data.isSet())
            printAll(BandType::Summary);
        finishPage();
        // In that same empty case the pages already laid out (title, headers, footer) are dropped,
        // so the result has no pages.
        if (!any && !report_.printIfEmpty && report_.data.isSet())
            out_.pages.clear();
        return std::move(out_);
    }

private:
    void printRecord()
    {
        printAll(BandType::GroupHeader);
        printAll(BandType::Detail);
        if (report_.subData.isSet())
            for (report_.subData.first(); !report_.subData.eof(); report_.subData.next())
                printAll(BandType::SubDetail);
        printAll(BandType::GroupFooter);
    }

    double footerHeight() const
    {
        double h = 0;
        for (const auto& b : report_.bands())
            if (b->type == BandType::PageFooter && b->enabled)
                h += b->heightMm;
        return h;
    }

    // Example: page 297, bottom margin 10 and enabled footers totalling 15 give a body bottom of
    // 272.
    double bodyBottom() const { return ctx_.pageHeightMm - report_.marginsMm.bottom() - footerHeight(); }

    void startPage()
    {
        out_.pages.emplace_back();
        ++ctx_.pageNumber;
        ctx_.positionMm = report_.marginsMm.top();
        for (const auto& b : report_.bands())
            if (b->type == BandType::PageHeader)
                place(*b, /*allowBreak=*/false);
        // On page one column headers wait until printAll(Title) has placed them below the title
        // bands; on later pages they follow the page header.
        if (ctx_.pageNumber > 1 || titleDone_)
            for (const auto& b : report_.bands())
                if (b->type == BandType::ColumnHeader)
                    place(*b, false);
        pageEmpty_ = true;
    }

    void finishPage()
    {
        // Footers sit at the body bottom regardless of how far the body actually reached.
        ctx_.positionMm = bodyBottom();
        for (const auto& b : report_.bands())
            if (b->type == BandType::PageFooter)
                place(*b, false);
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    void printAll(BandType type)
    {
        for (const auto& b : report_.bands())
            if (b->type == type)
                place(*b, true);
        if (type == BandType::Title) {
            titleDone_ = true;
            for (const auto& b : report_.bands())
                if (b->type == BandType::ColumnHeader)
                    place(*b, true);
            // Reset so the first band after title and column headers cannot force a break of its
            // own or be moved for not fitting.
            pageEmpty_ = true;
        }
    }

    // Prints one band at the current position; with allowBreak the band moves
    // to a new page when it does not fit or when asked to.
    void place(Band& band, bool allowBreak)
    {
        if (!band.enabled)
            return;
        // Cleared before each band so a request seen here comes from this band's beforePrint.
        ctx_.newPageRequested = false;
        // A false return skips the band entirely: no elements, no position advance, and pageEmpty_
        // is unchanged.
        if (band.beforePrint && !band.beforePrint(band, ctx_))
            return;
        // Resolve texts first: the band's height depends on them.
        std::vector<std::pair<const Item*, QString>> texts;
        double height = band.heightMm;
        for (Item& item : band.items) {
            if (!item.visible)
                continue;
            QString text;
            if (item.kind == ItemKind::Label)
                text = item.resolvedText();
            else if (item.kind == ItemKind::PageNumber)
                text = item.text + QString::number(ctx_.pageNumber);
            // The callback may rewrite the text or hide the item, which is why visibility is
            // checked again after it.
            if (item.onPrint)
                item.onPrint(item, text);
            if (!item.visible)
                continue;
            if (item.wordWrap && (item.kind == ItemKind::Label))
                height = std::max(height, item.rect.top() + wrappedTextHeightMm(item, text));
            texts.emplace_back(&item, text);
        }
        if (allowBreak) {
            const bool wantBreak = ctx_.newPageRequested || (band.forceNewPage && !pageEmpty_) ||
                                   (ctx_.positionMm + height > bodyBottom() + 1e-9 && !pageEmpty_);
            if (wantBreak)
                newPage();
        }
        // Read after any page break, so the band lands at the top of the new page's body.
        const double top = ctx_.positionMm;
        const double left = report_.marginsMm.left();
        // Taken after newPage(), so elements go onto the page just opened.
        PreparedPage& page = out_.pages.back();
        for (const auto& [item, text] : texts) {
            PageElement e;
            e.band = band.name;
            e.name = item->name;
            e.rectMm = item->rect.translated(left, top);
            if (item->wordWrap && item->kind == ItemKind::Label)
                e.rectMm.setHeight(std::max(e.rectMm.height(), height - item->rect.top()));
            e.text = text;
            e.font = item->font;
            e.color = item->color;
            e.alignment = item->alignment;
            e.wordWrap = item->wordWrap;
            e.penWidthMm = item->penWidthMm;
            e.penStyle = item->penStyle;
            e.frame = item->frame;
            e.fill = item->fill;
            switch (item->kind) {
            case ItemKind::Label:
            case ItemKind::PageNumber:
                e.kind = PageElement::Kind::Text;
                break;
            case ItemKind::Image:
                e.kind = PageElement::Kind::Image;
                e.image = item->image;
                e.stretch = item->stretch;
                break;
            case ItemKind::HLine:
                e.kind = PageElement::Kind::Line;
                e.rectMm.setHeight(0);
                break;
            case ItemKind::VLine:
                e.kind = PageElement::Kind::Line;
                e.rectMm.setWidth(0);
                break;
            case ItemKind::Box:
                e.kind = PageElement::Kind::Box;
                break;
            case ItemKind::Custom:
                e.kind = PageElement::Kind::Custom;
                e.draw = item->draw;
                break;
            }
            page.elements.push_back(std::move(e));
        }
        ctx_.positionMm = top + height;
        ctx_.lastHeightMm = height;
        // Growth beyond the designed height, 6 mm in the example, is left in the context for
        // afterPrint callbacks.
        ctx_.lastGrowthMm = height - band.heightMm;
        // Header, footer and column header bands do not count as content, so a page holding only
        // them still counts as empty.
        if (band.type != BandType::PageHeader && band.type != BandType::PageFooter &&
            band.type != BandType::ColumnHeader)
            pageEmpty_ = false;
        if (band.afterPrint)
            band.afterPrint(band, ctx_);
    }

    Report& report_;
    PrintContext ctx_;
    PreparedReport out_;
    bool pageEmpty_ = true;
    bool titleDone_ = false;
};

} // namespace

Item& Band::add(Item item)
{
    items.push_back(std::move(item));
    return items.back();
}

Item& Band::item(const QString& itemName)
{
    for (Item& i : items)
        if (i.name == itemName)
            return i;
    throw Error(QStringLiteral("Report item %1 not found in band %2").arg(itemName, name));
}

DataLoop DataLoop::counting(int n, int& row)
{
    DataLoop loop;
    // The lambdas hold row by reference, so the variable must outlive the loop; with n = 3 they
    // visit rows 0, 1 and 2.
    loop.first = [&row] { row = 0; };
    loop.eof = [&row, n] { return row >= n; };
    loop.next = [&row] { ++row; };
    return loop;
}

Band& Report::addBand(BandType type, const QString& name, double heightMm)
{
    // Bands are held through unique_ptr, so the returned reference stays valid when more bands are
    // added.
    auto b = std::make_unique<Band>();
    b->type = type;
    b->name = name;
    b->heightMm = heightMm;
    bands_.push_back(std::move(b));
    return *bands_.back();
}

Band& Report::band(const QString& name)
{
    // The first band with the name wins; a missing name throws instead of returning null.
    for (auto& b : bands_)
        if (b->name == name)
            return *b;
    throw Error(QStringLiteral("Report band %1 not found").arg(name));
}

QSizeF Report::paperSizeMm() const
{
    QSizeF s = pageSize.size(QPageSize::Millimeter);
    // Example: A4 is 210 x 297 mm, and in landscape this returns 297 x 210.
    if (orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

PreparedReport Report::prepare()
{
    return Layout(*this).run();
}

} // namespace zet::report
