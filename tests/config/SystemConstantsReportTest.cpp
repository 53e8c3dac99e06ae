/*
 * Checks the report that TQR_SystemConstants builds from the constants and options tables. It
 * covers the texts on the page in order, column placement and alignment, the logo image, the rule
 * lines, the layout for an empty table, and a multi-page run whose footers carry page numbers and
 * the print time. setOptions writes the ship name and logo into the first options row. prepare
 * builds a fresh report from both tables. elementOfKind looks up a page element by both kind and
 * name.
 */
#include "SystemConstantsFixture.h"

#include <zet/common/DateTimeFormat.h>
#include <zet/config/TQR_SystemConstants.h>
#include <zet/dbcontrols/GraphicBlob.h>

#include <QDateTime>
#include <QImage>
#include <QRegularExpression>

using namespace zet;
using namespace zet::config;
using namespace zet::data;
using zet::report::PageElement;
using zet::report::PreparedReport;

namespace {

class SystemConstantsReport : public SystemConstantsFixture {
protected:
    // Edits the first options row. A null image clears the Logo field, so no logo element is
    // printed; any other image is encoded into the field.
    void setOptions(const QString& shipName, const QImage& logo)
    {
        db::Table& t = options();
        t.first();
        t.edit();
        t.fieldByName("ShipName").setAsString(shipName);
        if (logo.isNull())
            t.fieldByName("Logo").clear();
        else
            t.fieldByName("Logo").setAsBytes(dbcontrols::encodeBitmap(logo));
        // Commits the edit so the report reads the new ship name and logo.
        t.post();
    }

    // Builds a new report on each call, so it sees the tables as they are at that moment.
    PreparedReport prepare()
    {
        TQR_SystemConstants report(constants(), options());
        return report.prepare();
    }
};

// Returns the first element whose kind and name both match, or nullptr when none does.
const PageElement* elementOfKind(const report::PreparedPage& page, PageElement::Kind kind,
                                 const QString& name)
{
    for (const auto& e : page.elements)
        if (e.kind == kind && e.name == name)
            return &e;
    return nullptr;
}

TEST_F(SystemConstantsReport, PrintsHeadersThenOneLinePerConstantInTableOrder)
{
    useConstants(ThreeConstants);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    setOptions("MV Test Vessel", logo);

    const PreparedReport p = prepare();
    EXPECT_EQ(p.title, "ZET - System Constants");
    EXPECT_EQ(p.paperSizeMm, QSizeF(210, 297));
    ASSERT_EQ(p.pageCount(), 1);
    const report::PreparedPage& page = p.pages[0];
    QStringList texts = page.texts();
    // 24 texts: 2 vessel texts, 2 title texts, 4 column headings, 4 texts for each of the 3
    // constants, and 4 footer texts (page label, page number, print label, time). On failure the
    // joined texts are shown.
    ASSERT_EQ(texts.size(), 2 + 2 + 4 + 3 * 4 + 4) << texts.join('|').toStdString();
    texts.removeLast(); // the print time, checked on its own
    // Values appear without trailing zeros: 40200, 0.92 and -2.5.
    EXPECT_EQ(texts, QStringList({"Vessel : ",
                                  "MV Test Vessel",
                                  "Orvel Steam Analyzer :",
                                  "System Constants",
                                  "Index",
                                  "Description",
                                  "Value",
                                  "Unit", //
                                  "1",
                                  "Fuel lower heating value",
                                  "40200",
                                  "kJ/kg", //
                                  "2",
                                  "Boiler design efficiency",
                                  "0.92",
                                  "-", //
                                  "17",
                                  "Ambient air temperature",
                                  "-2.5",
                                  "degC", //
                                  "Page :",
                                  "1",
                                  "Report printed : "}));

    // Columns run left to right; index and value are right-aligned.
    const char* columns[] = {"QRDBText_Index", "QRDBText_Description", "QRDBText_Value", "QRDBText_Unit"};
    // Starts below any real left edge so the first column passes; each following column must start
    // further right.
    double left = -1;
    for (const char* name : columns) {
        const PageElement* e = page.find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_GT(e->rectMm.left(), left) << name;
        left = e->rectMm.left();
    }
    EXPECT_TRUE(page.find("QRDBText_Index")->alignment & Qt::AlignRight);
    EXPECT_TRUE(page.find("QRDBText_Value")->alignment & Qt::AlignRight);
    EXPECT_TRUE(page.find("QRDBText_Description")->alignment & Qt::AlignLeft);

    const PageElement* image = elementOfKind(page, PageElement::Kind::Image, "QRDBImage_Logo");
    ASSERT_NE(image, nullptr);
    // The logo is drawn stretched into its rectangle, but the element keeps the stored image at
    // its 40 by 20 size.
    EXPECT_TRUE(image->stretch);
    EXPECT_EQ(image->image.size(), logo.size());
    const PageElement* headerRule = elementOfKind(page, PageElement::Kind::Line, "QRShape_HeaderRule");
    const PageElement* footerRule = elementOfKind(page, PageElement::Kind::Line, "QRShape_FooterRule");
    ASSERT_TRUE(headerRule && footerRule);
    EXPECT_EQ(headerRule->color, QColor(Qt::red));
    EXPECT_EQ(footerRule->color, QColor(Qt::red));
    EXPECT_NE(elementOfKind(page, PageElement::Kind::Line, "QRShape_SummaryRule"), nullptr);
    // The print date lies below the detail row, in the footer.
    EXPECT_GT(page.find("QRLabel_Date")->rectMm.top(), page.find("QRDBText_Unit")->rectMm.top());
}

TEST_F(SystemConstantsReport, EmptyTableStillPrintsItsHeadersAndFooter)
{
    useConstants({});
    setOptions("MV Empty", QImage());
    const PreparedReport p = prepare();
    ASSERT_EQ(p.pageCount(), 1);
    const report::PreparedPage& page = p.pages[0];
    QStringList texts = page.texts();
    // 12 texts: the 8 header texts plus the 4 footer texts, with no detail lines.
    ASSERT_EQ(texts.size(), 12);
    texts.removeLast();
    EXPECT_EQ(texts,
              QStringList({"Vessel : ", "MV Empty", "Orvel Steam Analyzer :", "System Constants", "Index",
                           "Description", "Value", "Unit", "Page :", "1", "Report printed : "}));
    EXPECT_EQ(elementOfKind(page, PageElement::Kind::Image, "QRDBImage_Logo"), nullptr); // no logo stored
}

TEST_F(SystemConstantsReport, EveryPageFooterShowsTheTimeOfPrinting)
{
    // 80 rows; the test requires that they spread over at least two pages.
    std::vector<Constant> many;
    for (int i = 1; i <= 80; ++i)
        many.push_back({QStringLiteral("Constant %1").arg(i), i * 1.5, "bar", i});
    useConstants(many);

    // The print time falls between before and after. The minute may roll over during prepare, so
    // either formatted time is accepted.
    const QDateTime before = QDateTime::currentDateTime();
    const PreparedReport p = prepare();
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_GE(p.pageCount(), 2);
    // Two-digit day, three-letter month with a capital first letter, four-digit year, two spaces,
    // then two-digit hours and minutes.
    const QRegularExpression format("^\\d\\d-[A-Z][a-z]{2}-\\d{4}  \\d\\d:\\d\\d$");
    const QStringList possible = {FormatDateTime("dd-mmm-yyyy  hh:nn", before),
                                  FormatDateTime("dd-mmm-yyyy  hh:nn", after)};
    // Counts description cells across pages; they must run Constant 1 to 80 in order, with none
    // lost or repeated at a page break.
    int rows = 0;
    for (int i = 0; i < p.pageCount(); ++i) {
        const report::PreparedPage& page = p.pages[static_cast<size_t>(i)];
        const QStringList texts = page.texts();
        // The vessel header and the column headings repeat on each page.
        EXPECT_EQ(texts.at(0), "Vessel : ") << i;
        EXPECT_EQ(texts.at(4), "Index") << i;
        const QString date = page.find("QRLabel_Date")->text;
        EXPECT_TRUE(format.match(date).hasMatch()) << date.toStdString();
        EXPECT_TRUE(possible.contains(date)) << date.toStdString();
        // Page numbers count from 1.
        EXPECT_EQ(page.find("QRSysData_PageNumber")->text, QString::number(i + 1));
        for (const auto& e : page.elements)
            if (e.name == "QRDBText_Description") {
                EXPECT_EQ(e.text, QStringLiteral("Constant %1").arg(++rows));
            }
    }
    EXPECT_EQ(rows, 80);
}

} // namespace
