/*
 * Builds the main window's tabbed numeric pages for either the input groups screen or the results
 * screen. BuildNumericPage sets up the panels around the pages, removes the previous build through
 * destroyBuild, and calls buildPages. buildPages adds one tab sheet per layout page and reads
 * every caption, unit and value into PlannedPage records. makePage turns a plan into widgets the
 * first time its page is shown, and page 0 is made at once. bindPage then attaches that page's
 * edits to the trial data. The entries of columns_, keyed by group and column number, tie a
 * column's Active boxes, edits and trial fields together across pages. While building_ is set, the
 * change, exit and click handlers do nothing.
 */
#include "zet/trial/NumericPages.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/ScreenLayout.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/dbcontrols/DataLink.h"
#include "zet/help/HelpSystem.h"
#include "zet/mainwindow/ActionImages.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/RightPanel.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/mainwindow/WrappingTabBar.h"
#include "zet/trial/InputValidation.h"

#include "PageLookups.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace zet::trial {

using namespace zet::mainwindow;

// When set, on-line variables get ordinary editable fields like manual ones (see the onLine flag
// in buildPages).
bool ManualTrial = false;

namespace {

const QString InputGroups = QStringLiteral("InputGroups");
const QString Results = QStringLiteral("Results");

// Builds a number format pattern with the given decimals. For example, 2 gives "0.00", and 0 or a
// negative count gives "0.".
QString decimalsPattern(int decimals)
{
    return QStringLiteral("0.") + QString(std::max(decimals, 0), QLatin1Char('0'));
}

// Fonts of the built controls, made once per build.
struct PageFonts {
    QFont regular10;
    QFont bold10;
    QFont regular8;
    QFont header;
    QFont active;

    explicit PageFonts(const QFont& base)
        : regular10(base), bold10(base), regular8(base), header(base), active(base)
    {
        regular10.setPointSize(10);
        bold10.setPointSize(10);
        bold10.setBold(true);
        regular8.setPointSize(8);
        header.setPointSize(10);
        header.setBold(true);
        header.setItalic(true);
        header.setUnderline(true);
        active.setPointSize(8);
        active.setItalic(true);
    }
};

// Makes a label sized to its text in the given font and places its top-left corner at the given
// point.
QLabel* makeLabel(QWidget* parent, const QString& text, const QFont& font, int left, int top)
{
    auto* label = new QLabel(text, parent);
    if (label->font() != font) // the description column has the surface's font
        label->setFont(font);
    label->adjustSize();
    label->move(left, top);
    return label;
}

// The same for labels whose few texts repeat on every line (units): a text is
// measured once per build, as adjustSize would measure it.
QLabel* makeLabel(QWidget* parent, const QString& text, const QFont& font, int left, int top,
                  QHash<QString, QSize>& sizes)
{
    // The first label with a given text is measured. Later labels with the same text reuse the
    // stored size instead of measuring again.
    const auto known = sizes.constFind(text);
    if (known == sizes.constEnd()) {
        QLabel* label = makeLabel(parent, text, font, left, top);
        sizes.insert(text, label->size());
        return label;
    }
    auto* label = new QLabel(text, parent);
    if (label->font() != font)
        label->setFont(font);
    label->setGeometry(left, top, known->width(), known->height());
    return label;
}

// Shown in place of a number that does not fit its field.
QString NoRoomMark(const QFontMetrics& metrics, int width)
{
    // Works out how many '#' fit the width, clamped to between 1 and 6. For example, width 40 with
    // a 7-pixel '#' gives 5. The max(1, …) keeps the division away from zero.
    const int mark = std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
    return QString(std::clamp(width / mark, 1, 6), QLatin1Char('#'));
}

} // namespace

// --- PageValueEdit ---

PageValueEdit::PageValueEdit(QWidget* parent) : dbcontrols::DataEdit(parent) {}

// Attaches the edit to the trial data source under its planned field name. This happens only once:
// an edit that already has a data field is left alone.
void PageValueEdit::bind()
{
    if (data::DM_System && dataField().isEmpty()) {
        setDataSource(&data::DM_System->DS_TrialData);
        setDataField(fieldName);
    }
}

void PageValueEdit::focusOutEvent(QFocusEvent* event)
{
    DataEdit::focusOutEvent(event);
    // Leaving the window (another program, a message box) is no exit.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit exited();
}

// Paints a row of '#' instead of a value too wide for its field. Focus, empty text or a fitting
// text give the normal painting, so a value being edited is always shown in full.
void PageValueEdit::paintEvent(QPaintEvent* event)
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // The text's room, as the line edit lays it out (2 pixels each side).
    const QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                           .marginsRemoved(textMargins())
                           .adjusted(2, 0, -2, 0);
    if (hasFocus() || text().isEmpty() || fontMetrics().horizontalAdvance(text()) <= room.width()) {
        DataEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The frame is drawn by the style first, then the marks are drawn right-aligned in the text's
    // room.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(room, Qt::AlignRight | Qt::AlignVCenter, NoRoomMark(fontMetrics(), room.width()));
}

// --- PageSurface ---

PageSurface::PageSurface(QWidget* parent) : QFrame(parent) {}

// Keeps one vertical line per x position. A later call with the same left edge replaces the stored
// top and height instead of adding a line. This lets each new row stretch the page's column lines
// down to itself.
void PageSurface::setVerticalLine(int left, int top, int height)
{
    for (QRect& r : verticalLines)
        if (r.left() == left) {
            r = QRect(left, top, 2, height);
            return;
        }
    verticalLines.emplace_back(left, top, 2, height);
}

// Draws each stored line as a dark stroke with a light stroke beside it. Bottom lines sit at the
// second-last pixel row of their rectangle, and vertical lines at its left edge.
void PageSurface::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    for (const QRect& r : bottomLines) {
        const int y = r.bottom() - 1;
        p.setPen(dark);
        p.drawLine(r.left(), y, r.right(), y);
        p.setPen(light);
        p.drawLine(r.left(), y + 1, r.right(), y + 1);
    }
    for (const QRect& r : verticalLines) {
        p.setPen(dark);
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(light);
        p.drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom());
    }
}

// --- NumericPages ---

NumericPages::NumericPages(TFrm_Main& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("NumericPages"));
    // A tab change keeps the wrapping bar in step and then, outside a build, does four things in
    // turn: makes the page if needed, hands focus to it when it was made just now, binds its
    // edits, and validates. During a build, BuildNumericPage does these itself for page 0.
    connect(pageControl(), &QTabWidget::currentChanged, this, [this](int index) {
        if (wrapBar_)
            wrapBar_->setCurrentIndex(index);
        if (!building_) {
            // An index outside the pages counts as already made, so no focus is handed over.
            const bool made = index < 0 || index >= int(pages_.size()) || pages_[std::size_t(index)].made;
            makePage(index);
            if (!made)
                focusFirstValue(index);
            bindPage(index);
            PageControl_NumericChange();
        }
    });
}

NumericPages::~NumericPages() = default;

// Each main window has one instance. It is a direct child found by its object name, made on the
// first call, and owned by the window as its QObject parent.
NumericPages* NumericPages::of(TFrm_Main* window)
{
    if (!window)
        return nullptr;
    if (auto* pages =
            window->findChild<NumericPages*>(QStringLiteral("NumericPages"), Qt::FindDirectChildrenOnly))
        return pages;
    return new NumericPages(*window);
}

QTabWidget* NumericPages::pageControl() const
{
    return window_.views()->left()->numericPages();
}

QString NumericPages::pageName(int page) const
{
    // The tab's name is kept in the sheet's "Hint" property, set by buildPages.
    return sheets_.at(std::size_t(page))->property("Hint").toString();
}

int NumericPages::pageImage(int page) const
{
    return images_.at(std::size_t(page));
}

bool NumericPages::pageMade(int page) const
{
    return pages_.at(std::size_t(page)).made;
}

// The page's controls are made before the surface is returned, so callers see its built widgets.
PageSurface* NumericPages::surface(int page)
{
    PageSurface* s = surfaces_.at(std::size_t(page));
    makePage(page);
    return s;
}

void NumericPages::focusFirstValue(int page)
{
    // A tab chosen while the cursor was on the page left behind hands the
    // cursor to the first value of the new page; a page without controls yet
    // kept it on itself.
    QWidget* sheet = sheets_.at(std::size_t(page));
    if (QApplication::focusWidget() != sheet)
        return;
    // Picks the first edit that takes Tab focus and is enabled and visible within the sheet.
    // On-line edits have only click focus, so they are passed over.
    for (PageValueEdit* edit : pages_.at(std::size_t(page)).edits)
        if ((edit->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && edit->isEnabled() && edit->isVisibleTo(sheet)) {
            edit->setFocus();
            return;
        }
}

// Makes every page, then rebuilds the three flat lists in page order. edits(), activeBoxes() and
// infoButtons() call this, so the lists they return cover all pages.
void NumericPages::makeAllPages()
{
    for (int i = 0; i < int(pages_.size()); ++i)
        makePage(i);
    edits_.clear();
    boxes_.clear();
    infos_.clear();
    for (const PlannedPage& page : pages_) {
        edits_.insert(edits_.end(), page.edits.begin(), page.edits.end());
        boxes_.insert(boxes_.end(), page.boxes.begin(), page.boxes.end());
        infos_.insert(infos_.end(), page.infos.begin(), page.infos.end());
    }
}

const std::vector<PageValueEdit*>& NumericPages::edits()
{
    makeAllPages();
    return edits_;
}

const std::vector<QCheckBox*>& NumericPages::activeBoxes()
{
    makeAllPages();
    return boxes_;
}

const std::vector<QPushButton*>& NumericPages::infoButtons()
{
    makeAllPages();
    return infos_;
}

void NumericPages::setPageImage(int page, int image)
{
    images_.at(std::size_t(page)) = image;
    // A negative image clears the icon. The icon is set on both tab bars so they agree.
    const QIcon icon = image >= 0 ? ActionImage(image) : QIcon();
    pageControl()->setTabIcon(page, icon);
    if (wrapBar_)
        wrapBar_->setTabIcon(page, icon);
}

bool NumericPages::activeFlag(const QString& group, int column) const
{
    // A group of calculated variables only has no flag in the trial row: its
    // columns are always active.
    const db::Field* flag = data::DM_System->Tab_TrialData.findField(group + QString::number(column));
    return flag == nullptr || flag->asBoolean();
}

// Removes the previous build. building_ stays set from here until BuildNumericPage has made the
// new first page, so no handler runs on half-built or deleted controls.
void NumericPages::destroyBuild()
{
    building_ = true;
    // A value typed and not yet left is kept; then no exit or click handler
    // runs on controls that are going away.
    if (data::DM_System && data::DM_System->Tab_TrialData.active()) {
        try {
            dbcontrols::DataLink::updateRecord(data::DM_System->Tab_TrialData);
        } catch (const std::exception&) {
            // a refused text was reported by its field; the build goes on
        }
    }
    // This object's handlers are detached from every control before the controls are deleted.
    for (const PlannedPage& page : pages_) {
        for (PageValueEdit* e : page.edits)
            e->disconnect(this);
        for (QCheckBox* b : page.boxes)
            b->disconnect(this);
        for (QPushButton* b : page.infos)
            b->disconnect(this);
    }
    QTabWidget* control = pageControl();
    // Focus is cleared inside the pages so that deleting the focused widget does not hand focus to
    // another widget that is about to go.
    if (QWidget* focus = QApplication::focusWidget(); focus && control->isAncestorOf(focus))
        focus->clearFocus();
    pages_.clear();
    edits_.clear();
    unbound_.clear();
    boxes_.clear();
    infos_.clear();
    columns_.clear();
    infosByVariable_.clear();
    statusByVariable_.clear();
    surfaces_.clear();
    images_.clear();
    // Tabs are removed from the front one at a time. Deleting each sheet also deletes its surface
    // and every control on it.
    while (control->count() > 0) {
        QWidget* page = control->widget(0);
        control->removeTab(0);
        delete page;
    }
    sheets_.clear();
    if (wrapBar_)
        wrapBar_->clear();
    screen_.clear();
}

// Multi-line mode uses a WrappingTabBar, made only once, in place of the tab widget's own bar. It
// is placed just above the tab widget in the parent's vertical layout, and its clicks select tabs.
// Single-line mode hides the wrapping bar and shows the normal bar again.
void NumericPages::applyTabMode(bool multiLine)
{
    QTabWidget* control = pageControl();
    if (multiLine && !wrapBar_) {
        wrapBar_ = new WrappingTabBar(control->parentWidget());
        wrapBar_->setObjectName(QStringLiteral("PageControl_NumericTabs"));
        if (auto* layout = qobject_cast<QVBoxLayout*>(control->parentWidget()->layout()))
            layout->insertWidget(layout->indexOf(control), wrapBar_);
        connect(wrapBar_, &WrappingTabBar::tabClicked, control, &QTabWidget::setCurrentIndex);
    }
    if (wrapBar_)
        wrapBar_->setVisible(multiLine);
    control->tabBar()->setVisible(!multiLine);
    control->setUsesScrollButtons(true);
}

void NumericPages::BuildNumericPage(const QString& screen)
{
    data::TDM_System* dm = data::DM_System;
    if (!dm)
        return;
    // 1. The XY plot panel's share of the height, checked before anything
    //    changes.
    int xyPercent = 0;
    if (dm->Tab_Options.active() && !dm->Tab_Options.isEmpty()) {
        dm->Tab_Options.first();
        const int stored = dm->Tab_Options.fieldByName(QStringLiteral("XYPlotPanelHeight")).asInteger();
        // A stored height outside 0..255 stops the build with an Error before any view or page has
        // changed.
        if (stored < 0 || stored > 255)
            throw Error(QStringLiteral("Range check error"));
        xyPercent = stored;
    }
    const bool inputs = screen == InputGroups;
    // Multi-line tabs are on only when the option row exists and its MultiLinePageControl flag is
    // set.
    const bool multiLine = dm->Tab_Options.active() && !dm->Tab_Options.isEmpty() &&
                           dm->Tab_Options.fieldByName(QStringLiteral("MultiLinePageControl")).asBoolean();

    // 2.-3. The views around the pages.
    MainViews* views = window_.views();
    LeftPanel* left = views->left();
    RightPanel* right = views->right();
    if (inputs)
        views->showInputPages();
    else
        views->showResultPages();
    left->numericPanel()->hide();
    if (inputs) {
        left->panelHeading()->setText(QStringLiteral("Input Data"));
        right->setFixedWidth(ui::FormScale::of(right).x(150));
        right->legendPanel()->update();
        help::HelpSystem::setHelpContext(left->numericPanel(), 102);
    } else {
        left->panelHeading()->setText(QStringLiteral("Numeric Results"));
        // For example, a left panel 400 pixels high with 30 percent stored gives a 120-pixel XY
        // plot panel.
        left->xyPlotPanel()->setFixedHeight(int(Round(double(left->height()) * xyPercent / 100.0)));
        right->setFixedWidth(ui::FormScale::of(right).x(300));
        right->summaryGrid()->setFocus();
        help::HelpSystem::setHelpContext(left->numericPanel(), 104);
    }

    // 4.-5.
    applyTabMode(multiLine);
    // destroyBuild sets building_, and the old pages are removed only after the views and tab mode
    // are set.
    destroyBuild();
    screen_ = screen;

    // 6. The build reads every page; the first page's controls are made now,
    //    the others' when they are first shown.
    bool failed = false;
    // A failed read does not abort the build. Whatever was read is made for page 0 first, and only
    // then is the error message shown.
    try {
        buildPages(screen);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!pages_.empty())
        makePage(0);
    if (failed)
        msg::show(QString::fromLatin1(PageBuildErrorText));
    // After the tabs were added, page 0 was already current while building_ was set, so selecting
    // it raises no change signal. For that reason bindPage(0) is called here directly.
    building_ = false;
    if (pageControl()->count() > 0) {
        pageControl()->setCurrentIndex(0);
        bindPage(0);
        if (wrapBar_)
            wrapBar_->setCurrentIndex(0);
    }
    // 7.
    left->numericPanel()->show();
}

// Finds how far the columns after the description move right so the widest description fits before
// the first column line. For example, at unit scale with a widest label of 300 pixels: 10 + 300 +
// 8 − 260 = 58. Any label up to 242 pixels wide gives no shift.
PageColumns::PageColumns(const QWidget& form, const QFont& descriptionFont, const data::LayoutPage& page)
    : scale(ui::FormScale::of(&form))
{
    const QFontMetrics metrics(descriptionFont);
    int widest = 0;
    for (const data::LayoutLine& line : page.lines)
        widest = std::max(widest, metrics.horizontalAdvance(line.label));
    shift = std::max(0, scale.x(10) + widest + scale.x(8) - scale.x(260));
}

void NumericPages::buildPages(const QString& screen)
{
    data::TDM_System& dm = *data::DM_System;
    const bool inputs = screen == InputGroups;
    QTabWidget* control = pageControl();

    // The layout gives the tabs in order, and each page's variable group and lines.
    const std::vector<data::LayoutPage> layout = data::ReadScreenLayout(dm.Tab_ScreenSystem, screen);

    // Tab sheets.
    const PageFonts fonts(control->font());
    for (const data::LayoutPage& page : layout) {
        // More than MaxPages pages throw an Error, which BuildNumericPage catches and reports.
        if (int(sheets_.size()) >= MaxPages)
            throw Error(QStringLiteral("Too many tabs"));
        auto* sheet = new QScrollArea;
        sheet->setProperty("Hint", page.tab);
        sheet->setFrameShape(QFrame::NoFrame);
        sheet->setWidgetResizable(false);
        auto* surface = new PageSurface;
        surface->setFont(fonts.regular10);
        ui::KeepOwnGeometry(surface); // built in pixels of the font in use
        sheet->setWidget(surface);
        // The caption is the one-based page number and the tab name, for example "2. Pressures".
        const QString caption = QString::number(sheets_.size() + 1) + QStringLiteral(". ") + page.tab;
        control->addTab(sheet, caption);
        if (wrapBar_)
            wrapBar_->addTab(caption);
        sheets_.push_back(sheet);
        surfaces_.push_back(surface);
        // Each sheet gets a matching entry in surfaces_, images_, unbound_ and pages_, so one
        // index serves all of them. An image of -1 means no icon.
        images_.push_back(-1);
        unbound_.emplace_back();
        pages_.emplace_back();
    }

    // Results read the library.
    if (!inputs && !data::CalcLibHandle.find("ReturnAValueFromArray"))
        throw Error(QStringLiteral("ReturnAValueFromArray not found"));

    // Everything the controls show is read here, page by page; a failure
    // stops the reading where it is, and the controls read so far are made.
    QString varType;
    db::Table& vars = dm.Tab_VarConfig;
    db::Table& groups = dm.Tab_VarGroup;
    OnePassUnits units(data::currentUnitTable());
    const FieldIndex trialFields(dm.Tab_TrialData);
    QHash<QString, QString> displayedUnits; // unit name -> its Displayed text, or null
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const data::LayoutPage& source = layout[i];
        PlannedPage& page = pages_[i];
        // reached is set before reading. A page whose reading throws is still made, with the lines
        // completed up to that point.
        page.reached = true;
        page.layout = source;
        const QString& group = source.varGroup;
        page.group = group;
        const bool groupFound = groups.findKey({group});
        // A group missing from the group table has zero columns, so its lines get no edits or
        // values.
        const int columns = groupFound ? groups.fieldByName(QStringLiteral("NumColumns")).asInteger() : 0;
        page.columns = columns;
        if (!inputs)
            for (int n = 1; n <= columns; ++n)
                page.active.push_back(activeFlag(group, n));
        int r = 0;
        for (const data::LayoutLine& line : source.lines) {
            const bool varFound = vars.findKey({group, line.variable});
            if (varFound)
                varType = vars.fieldByName(QStringLiteral("VarType")).asString();
            ++r;
            if (r > MaxPageRows)
                throw Error(QStringLiteral("Too many rows"));
            if (r == 1) {
                // The heading row: column captions and Active boxes.
                page.header = true;
                if (columns > 0 && groups.findKey({group})) {
                    for (int n = 1; n <= columns; ++n) {
                        page.captions << groups.fieldByName(QStringLiteral("Column%1").arg(n)).asString();
                        ColumnControls& column = columns_[{group, n}];
                        // Only the first planned box of a column reads its flag from the trial
                        // row. Later pages share that checked state.
                        if (column.plannedBoxes++ == 0)
                            column.checked = activeFlag(group, n);
                    }
                }
            }
            PlannedLine& planned = page.lines.emplace_back();
            planned.label = line.label;
            planned.variable = line.variable;
            // complete stays false until the line is fully read. If the line throws, makePage
            // stops after it.
            planned.complete = false;
            if (varFound) {
                const QString unit = vars.fieldByName(QStringLiteral("Unit")).asString();
                // Each unit's Displayed text is looked up once per build. A unit missing from the
                // unit table gives a null text.
                auto displayed = displayedUnits.constFind(unit);
                if (displayed == displayedUnits.constEnd())
                    displayed = displayedUnits.insert(
                        unit, dm.Tab_Units.findKey({unit})
                                  ? dm.Tab_Units.fieldByName(QStringLiteral("Displayed")).asString()
                                  : QString());
                planned.unitText = *displayed;
            }
            if (inputs) {
                planned.onLine = varType == QLatin1String("On-Line") && !ManualTrial;
                for (int n = 1; n <= columns; ++n) {
                    const QString fieldName = line.variable + QString::number(n);
                    // Each input column's field must exist in the trial row while the table is
                    // open, or the build stops with an Error naming the field.
                    if (dm.Tab_TrialData.active() && !trialFields.find(fieldName))
                        throw Error(QStringLiteral("Field '%1' not found").arg(fieldName));
                    // The column's field list spans every page, even pages not yet made.
                    // switchColumn uses it to zero them all.
                    columns_[{group, n}].fields.push_back(fieldName);
                    ++planned.edits;
                }
            } else {
                for (int n = 1; n <= columns; ++n) {
                    // "Error" is shown for every column of a variable missing from the variable
                    // table.
                    QString text = QStringLiteral("Error");
                    if (varFound) {
                        const QString array = vars.fieldByName(QStringLiteral("CalcRefArray")).asString();
                        const int index = vars.fieldByName(QStringLiteral("CalcRefIndex%1").arg(n)).asInteger();
                        const QString unit = vars.fieldByName(QStringLiteral("Unit")).asString();
                        const int decimals = vars.fieldByName(QStringLiteral("Decimals")).asInteger();
                        // The array is chosen by the first letter of its name. An empty name gives
                        // '\0'.
                        const char letter = array.isEmpty() ? '\0' : array.at(0).toLatin1();
                        double v = data::ReturnAValueFromArray(letter, index);
                        // The raw value is converted out of calculation units, then into the
                        // display unit, then formatted with the variable's decimals.
                        data::FromCalcUnits(units, unit, v, false);
                        v = data::ToDisplayUnit(units, unit, v);
                        text = FormatFloat(decimalsPattern(decimals), v);
                    }
                    planned.values << text;
                }
            }
            planned.complete = true;
        }
    }
    // The layout table is left unfiltered (ReadScreenLayout).
}

void NumericPages::makePage(int index)
{
    // Each page is made only once. made is set before the reached check, so a page that was never
    // read stays empty for good.
    if (index < 0 || index >= int(pages_.size()) || pages_[std::size_t(index)].made)
        return;
    PlannedPage& page = pages_[std::size_t(index)];
    page.made = true;
    if (!page.reached)
        return;
    const bool inputs = screen_ == InputGroups;
    const int pitch = inputs ? InputPitch : ResultPitch;
    QTabWidget* control = pageControl();
    PageSurface* surface = surfaces_[std::size_t(index)];
    // Children made on a shown surface would stay hidden; made on a hidden
    // one they show with it.
    const bool shown = surface->isVisible();
    if (shown)
        surface->hide();

    const PageFonts fonts(control->font());
    QPalette lightPalette = control->palette();
    // On-line edits get this palette, whose base is the midlight colour, so they look lighter than
    // manual ones.
    lightPalette.setColor(QPalette::Base, lightPalette.color(QPalette::Midlight));
    RightPanel* right = window_.views()->right();
    QHash<QString, QSize> unitLabelSizes;
    QSize editSize;
    QSize infoSize;
    // columnsAt_ is stored as a member because AddPageHeader places its headings with it. The
    // header is therefore added only after this line.
    columnsAt_ = PageColumns(*control, fonts.regular10, page.layout);
    const PageColumns& at = columnsAt_;
    const QString& group = page.group;
    const int columns = page.columns;

    if (page.header)
        AddPageHeader(group, columns, index, screen_);
    int r = 0;
    int rightEdge = 0;
    int bottom = 0;
    for (const PlannedLine& line : page.lines) {
        ++r;
        // Rows start 30 units down and are one pitch apart. The pitch is chosen by screen type.
        const int top = r * pitch + 30;
        QLabel* rowLabel = makeLabel(surface, line.label, fonts.regular10, at.x(10), at.y(top));
        // The description has the room up to the next column, not only what
        // it measured now: a display whose font hints wider still shows it whole.
        rowLabel->resize(std::max(rowLabel->width(), at.x(260) - at.x(10) - at.scale.x(4)), rowLabel->height());
        // x is in unscaled design units and is converted through at.x when placing. The ID column
        // starts at 260 on input pages, the unit column follows, then value columns 70 units
        // apart.
        int x = 260;
        if (inputs) {
            // The ID is the page and row number, for example "2.3" for page 2, row 3.
            makeLabel(surface, QString::number(index + 1) + QLatin1Char('.') + QString::number(r),
                      fonts.regular8, at.x(x), at.y(top));
            x += 30;
        }
        makeLabel(surface, line.unitText, fonts.regular8, at.x(x), at.y(top), unitLabelSizes);
        x += 80;

        if (inputs) {
            for (int n = 1; n <= line.edits; ++n) {
                ColumnControls& column = columns_[{group, n}];
                auto* edit = new PageValueEdit(surface);
                edit->group = group;
                edit->column = n;
                edit->setProperty("Hint", group);
                edit->setProperty("Tag", n);
                edit->setFont(fonts.bold10);
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The edit size is measured once, from the first edit of the page.
                if (!editSize.isValid())
                    editSize = edit->sizeHint();
                edit->setGeometry(at.x(x), at.y(top - 4), at.scale.x(55), editSize.height());
                // Bound when its page is first shown: a bound edit reads
                // its text at every change of the trial row.
                edit->fieldName = line.variable + QString::number(n);
                unbound_[std::size_t(index)].push_back(edit);
                // On-line values take focus only by click and get the light palette. Tab moves
                // past them.
                if (line.onLine) {
                    edit->setFocusPolicy(Qt::ClickFocus);
                    edit->setPalette(lightPalette);
                } else {
                    edit->setFocusPolicy(Qt::StrongFocus);
                }
                // The column's stored state is applied, so a column switched off before this page
                // was made shows its edits disabled.
                edit->setEnabled(column.editsEnabled);
                connect(edit, &PageValueEdit::exited, this, &NumericPages::EditExit);
                page.edits.push_back(edit);
                column.edits.push_back(edit);
                x += 70;
            }
            // An incomplete line ends the page after its edits, with no Info button and no
            // separator.
            if (!line.complete)
                break;
            auto* info = new QPushButton(QStringLiteral(" Info..."), surface);
            info->setFont(fonts.regular8);
            if (!infoSize.isValid())
                infoSize = info->sizeHint();
            info->setGeometry(at.x(x), at.y(top - 4), std::max(at.scale.x(60), infoSize.width()),
                              std::max(at.scale.y(22), infoSize.height()));
            info->setFocusPolicy(Qt::NoFocus);
            info->setProperty("Hint", line.variable);
            info->setProperty("Tag", 0);
            // The Info button stays hidden unless a status is already stored for its variable, in
            // which case it is shown with that status.
            info->hide();
            if (const auto status = statusByVariable_.constFind(line.variable);
                status != statusByVariable_.constEnd())
                showStatus(info, *status, right->glyph(*status) ? right->glyph(*status)->pixmap() : QPixmap());
            connect(info, &QPushButton::clicked, this, [this, info] { DataStatusOnClick(info); });
            page.infos.push_back(info);
            // Buttons are grouped by variable so a status can reach every page showing that
            // variable.
            infosByVariable_[line.variable].push_back(info);
            x += 60;
        } else {
            for (int n = 1; n <= int(line.values.size()); ++n) {
                auto* value = new QLabel(line.values[n - 1], surface);
                value->setFont(fonts.bold10);
                value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                value->setGeometry(at.x(x), at.y(top), at.scale.x(55), rowLabel->height());
                // A number wider than its column is not cut to its last
                // digits: the column says it has no room, the hint tells it.
                if (const QFontMetrics metrics(fonts.bold10);
                    metrics.horizontalAdvance(value->text()) > value->contentsRect().width()) {
                    value->setToolTip(value->text());
                    value->setText(NoRoomMark(metrics, value->contentsRect().width()));
                }
                value->setProperty("Hint", group);
                value->setProperty("Tag", n);
                // Result columns take the Active flags read during the build. An inactive column's
                // values look disabled.
                value->setEnabled(page.active[std::size_t(n - 1)]);
                x += 70;
            }
            if (!line.complete)
                break;
        }

        // Separator lines.
        const int lineTop = at.y(top) + rowLabel->height() + (inputs ? 3 : 0);
        surface->bottomLines.emplace_back(at.x(10), lineTop, at.x(x - 5) - at.x(10) - 10, 5);
        // The column lines run from under the header down to the latest row. Because
        // setVerticalLine replaces by x, they end at the last row.
        const int vTop = at.y(pitch + 20);
        const int vHeight = lineTop + 5 - vTop;
        surface->setVerticalLine(at.x(260), vTop, vHeight);
        surface->setVerticalLine(at.x(inputs ? 290 : 325), vTop, vHeight);
        if (inputs)
            surface->setVerticalLine(at.x(355), vTop, vHeight);
        else
            for (int n = 1; n <= columns; ++n)
                surface->setVerticalLine(at.x(335 + 70 * n), vTop, vHeight);
        rightEdge = std::max(rightEdge, at.x(x));
        bottom = std::max(bottom, lineTop + 5);
    }
    // The surface is at least 640 design units wide plus a margin. The scroll area does not resize
    // it, so larger pages scroll.
    surface->resize(std::max(rightEdge, at.x(640)) + at.scale.x(20), bottom + at.scale.y(20));
    if (shown)
        surface->show();
}

// Adds a page's headings and, when captions were read, one Active box per column. It relies on
// columnsAt_ as set by makePage for the same page.
void NumericPages::AddPageHeader(const QString& group, int columns, int pageIndex, const QString& screen)
{
    const bool inputs = screen == InputGroups;
    PageSurface* surface = surfaces_.at(std::size_t(pageIndex));
    PlannedPage& page = pages_.at(std::size_t(pageIndex));
    const PageFonts fonts(pageControl()->font());
    QPalette navy = surface->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));

    const PageColumns& at = columnsAt_;
    const auto heading = [&](const QString& text, int left, int width, Qt::Alignment align) {
        auto* label = new QLabel(text, surface);
        label->setFont(fonts.header);
        label->setPalette(navy);
        // A positive width gives a fixed-width heading with the given alignment. Otherwise the
        // heading takes its text's natural size.
        if (width > 0) {
            label->setAlignment(align | Qt::AlignVCenter);
            label->setGeometry(at.x(left), at.y(15), at.scale.x(width), label->sizeHint().height());
        } else {
            label->adjustSize();
            label->move(at.x(left), at.y(15));
        }
        return label;
    };
    heading(QStringLiteral("Description"), 10, 0, Qt::AlignLeft);
    int x = 260;
    if (inputs) {
        heading(QStringLiteral("ID"), x, 30, Qt::AlignHCenter);
        x = 290;
    }
    heading(QStringLiteral("Unit"), x, 65, Qt::AlignHCenter);
    if (columns <= 0 || page.captions.isEmpty())
        return;
    x += 80;
    // The captions were read by the build (fewer than the columns when one
    // failed).
    for (int n = 1; n <= int(page.captions.size()); ++n) {
        heading(page.captions[n - 1], x, 55, inputs ? Qt::AlignHCenter : Qt::AlignRight);
        ColumnControls& column = columns_[{group, n}];
        auto* box = new QCheckBox(QStringLiteral("Active"), surface);
        // Right-to-left layout puts the box after its "Active" text.
        box->setLayoutDirection(Qt::RightToLeft);
        box->setFont(fonts.active);
        box->setGeometry(at.x(x), at.y(33), std::max(at.scale.x(55), box->sizeHint().width()),
                         std::max(at.scale.y(15), box->sizeHint().height()));
        box->setFocusPolicy(Qt::ClickFocus);
        box->setProperty("Hint", group);
        box->setProperty("Tag", n);
        box->setChecked(column.checked);
        // Only input pages let a box be toggled. Result pages just show the state.
        box->setEnabled(inputs);
        // Attached after the state is set: making it raises no click.
        connect(box, &QCheckBox::toggled, this, [this, box] { CheckBoxOnClick(box); });
        page.boxes.push_back(box);
        column.boxes.push_back(box);
        x += 70;
    }
}

// The swap empties the page's pending list, so each edit is bound only once, however often its
// page is shown.
void NumericPages::bindPage(int page)
{
    if (page < 0 || page >= int(unbound_.size()))
        return;
    std::vector<PageValueEdit*> edits;
    edits.swap(unbound_[std::size_t(page)]);
    for (PageValueEdit* edit : edits)
        edit->bind();
}

void NumericPages::EditExit()
{
    if (!building_)
        ValidateInputPage(false);
}

void NumericPages::PageControl_NumericChange()
{
    if (!building_)
        ValidateInputPage(false);
}

void NumericPages::CheckBoxOnClick(QCheckBox* box)
{
    data::TDM_System* dm = data::DM_System;
    // Clicks are ignored during a build and when there is no trial row to write to.
    if (building_ || !dm)
        return;
    db::Table& trial = dm->Tab_TrialData;
    if (!trial.active() || trial.isEmpty())
        return;
    switchColumn(box->property("Hint").toString(), box->property("Tag").toInt(), box->isChecked(), box);
}

// Switches one column of a group on or off for the whole trial row. The steps are: save any
// pending text, silently set the column's other boxes, enable or disable its edits, zero all of
// its fields when switched off, write the flag field, post, and validate.
void NumericPages::switchColumn(const QString& group, int column, bool state, QCheckBox* clicked)
{
    db::Table& trial = data::DM_System->Tab_TrialData;
    // A value still being typed is written into the row before the row is put into edit state.
    dbcontrols::DataLink::updateRecord(trial);
    const auto found = columns_.find({group, column});
    if (found != columns_.end()) {
        found->second.checked = state;
        for (QCheckBox* other : found->second.boxes)
            if (other != clicked && other->isChecked() != state) {
                // Blocking the signals stops the other boxes from running CheckBoxOnClick again.
                const QSignalBlocker quiet(other);
                other->setChecked(state);
            }
    }
    trial.edit();
    if (found != columns_.end()) {
        found->second.editsEnabled = state;
        for (PageValueEdit* edit : found->second.edits)
            edit->setEnabled(state);
        // Every value of the column, on pages made or not.
        if (!state)
            for (const QString& name : found->second.fields)
                if (db::Field* field = trial.findField(name))
                    field->setAsFloat(0);
    }
    // The flag field is the group name followed by the column number, for example "Fuel2".
    trial.fieldByName(group + QString::number(column)).setAsBoolean(state);
    trial.post();
    ValidateInputPage(false);
}

// Switches a column from outside a click. Only the input screen has switchable columns, and a
// column never planned is ignored.
void NumericPages::SetColumnState(const QString& group, int column, const QString& screen, bool state)
{
    if (screen != InputGroups)
        return;
    const auto found = columns_.find({group, column});
    if (found == columns_.end())
        return;
    ColumnControls& c = found->second;
    bool switched = false;
    for (QCheckBox* box : c.boxes)
        if (box->isChecked() != state) {
            box->setChecked(state); // counts as a click
            switched = true;
            break; // the click handler set the column's other boxes
        }
    // Boxes on pages not made yet: the same switch as their click.
    if (!switched && int(c.boxes.size()) < c.plannedBoxes && c.checked != state) {
        data::TDM_System* dm = data::DM_System;
        if (dm && dm->Tab_TrialData.active() && !dm->Tab_TrialData.isEmpty())
            switchColumn(group, column, state, nullptr);
    }
    // The edits are set here as well, which covers the cases where no box was switched.
    c.editsEnabled = state;
    for (PageValueEdit* edit : c.edits)
        edit->setEnabled(state);
}

// These free functions act on the main window's single NumericPages instance, made on first use.
void BuildNumericPage(const QString& screen)
{
    if (NumericPages* pages = NumericPages::of(Frm_Main))
        pages->BuildNumericPage(screen);
}

void SetColumnState(const QString& group, int column, const QString& screen, bool state)
{
    if (NumericPages* pages = NumericPages::of(Frm_Main))
        pages->SetColumnState(group, column, screen, state);
}

} // namespace zet::trial
