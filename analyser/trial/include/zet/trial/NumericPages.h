#pragma once

#include "zet/data/ScreenLayout.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/mainwindow/WrappingTabBar.h"
#include "zet/ui/FormScale.h"

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <QHash>

#include <map>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace zet::trial {

// Where a page's controls stand: the layout's design pixels scaled to the
// form's font, with everything from the ID column on moved right as far as
// the page's widest description needs.
struct PageColumns {
    ui::FormScale scale;
    int shift = 0;

    PageColumns() = default;
    PageColumns(const QWidget& form, const QFont& descriptionFont, const data::LayoutPage& page);
    int x(int design) const { return design < 255 ? scale.x(design) : scale.x(design) + shift; }
    int y(int design) const { return scale.y(design); }
};

// True while the data set on the input pages was typed in by hand (a manual
// data set); set by the trial run. On-line edits then keep their tab stop.
extern bool ManualTrial;

inline constexpr int InputPitch = 32;
inline constexpr int ResultPitch = 23;
inline constexpr int MaxPages = 255;
inline constexpr int MaxPageRows = 255;

// The text shown when a page set cannot be built completely.
inline constexpr const char* PageBuildErrorText =
    "En error occurred while trying to display this page. Please check that you have entered the correct "
    "lines in the 'Setup' page.";

// A value edit of an input page: a data-aware edit of one trial field that
// reports leaving it (exited) after the typed text went into the field.
class PageValueEdit : public dbcontrols::DataEdit {
    Q_OBJECT
public:
    explicit PageValueEdit(QWidget* parent = nullptr);
    QString group;     // Hint
    int column = 0;    // Tag
    QString fieldName; // the trial field it shows once bound
    // Binds the edit to its field (done when its page is first shown).
    void bind();

signals:
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    // A number wider than the edit shows as a row of '#' while the edit
    // has no focus (never as its visible part, which reads as another
    // number); with the focus the whole text can be read and changed.
    void paintEvent(QPaintEvent* event) override;
};

// The surface of one tab sheet: controls at absolute positions, and the
// separator lines (painted, 2 pixels).
class PageSurface : public QFrame {
    Q_OBJECT
public:
    explicit PageSurface(QWidget* parent = nullptr);
    // Horizontal lines under rows; vertical lines by their Left (the
    // latest height wins, as each row's line reaches down to it).
    std::vector<QRect> bottomLines;
    std::vector<QRect> verticalLines;
    void setVerticalLine(int left, int top, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The numeric pages of the main window (`PageControl_Numeric` of the left
// panel): the input pages ("InputGroups") and the result pages ("Results"),
// built from the screen layout table, and the input check over them. One
// per main window (see NumericPages::of); reads the data module's tables
// through DM_System at every call and keeps no table pointers.
class NumericPages : public QObject {
    Q_OBJECT
public:
    explicit NumericPages(mainwindow::TFrm_Main& window);
    ~NumericPages() override;

    // The controller of the main window, made on first use; null without
    // a main window.
    static NumericPages* of(mainwindow::TFrm_Main* window);

    // Builds the whole page set of a screen and shows the numeric panel.
    // Errors inside the build stop it where it is and show PageBuildErrorText;
    // an XYPlotPanelHeight outside 0..255 throws before anything changes.
    void BuildNumericPage(const QString& screen);
    void AddPageHeader(const QString& group, int columns, int pageIndex, const QString& screen);
    void EditExit();
    void PageControl_NumericChange();
    // An Active box was switched (by the user or by SetColumnState): every
    // edit of its group and column follows the box, a column switched off
    // gets 0 in its fields, the flag is stored, the column's other boxes
    // follow without running this handler, and the input check runs.
    void CheckBoxOnClick(QCheckBox* box);
    void SetColumnState(const QString& group, int column, const QString& screen, bool state);

    // The input check (see InputValidation.h). False when it refused the
    // input pages (a value missing or out of range); true when they pass
    // or nothing was checked (no trial row, a check already running).
    bool ValidateInputPage(bool applyCriteria);
    // The tabs the last check refused, as InputPagesRefusal() gives them.
    const QStringList& refusal() const { return refusal_; }
    void DataStatusOnClick(QPushButton* button);

    // --- the current build ---
    // A page's controls are made when the page is first shown (the first
    // page by the build); what the build read for them is kept from the
    // build, and the states that the handlers and the input check set
    // (Active boxes, enabled edits, data-status buttons) are kept per group
    // column and per variable, so a page made later looks as if it had been
    // made with the others. surface, edits, activeBoxes and infoButtons make
    // the controls of the pages not made yet.
    const QString& screen() const { return screen_; }
    QTabWidget* pageControl() const;
    int pageCount() const { return int(sheets_.size()); }
    PageSurface* surface(int page);
    QString pageName(int page) const; // the sheet's Hint
    int pageImage(int page) const;    // the tab's status picture; -1 none
    bool pageMade(int page) const;    // its controls exist
    const std::vector<PageValueEdit*>& edits();
    const std::vector<QCheckBox*>& activeBoxes();
    const std::vector<QPushButton*>& infoButtons();
    mainwindow::WrappingTabBar* wrappingTabBar() const { return wrapBar_; }

private:
    // One labelled line of a page as the build read it.
    struct PlannedLine {
        QString label;
        QString variable;
        QString unitText;          // the displayed unit, or empty
        bool onLine = false;       // an on-line value of a logged trial: no tab stop, light colour
        int edits = 0;             // value edits (input pages); fewer than the columns where a field failed
        QStringList values;        // value texts (result pages); likewise
        bool complete = true;      // the line's Info button and separator lines are made
    };
    // One page as the build read it, and its controls once made.
    struct PlannedPage {
        QString group;
        int columns = 0;
        bool reached = false;       // the build came to this page
        data::LayoutPage layout;    // its layout rows (their labels set the columns)
        bool header = false;        // a labelled line was met: the heading row is made
        QStringList captions;       // column headings with their Active boxes
        std::vector<bool> active;   // result pages: the columns' Active flags
        std::vector<PlannedLine> lines;
        bool made = false;
        std::vector<PageValueEdit*> edits;
        std::vector<QCheckBox*> boxes;
        std::vector<QPushButton*> infos;
    };
    PageColumns columnsAt_; // of the page being made
    void destroyBuild();
    void buildPages(const QString& screen);
    void makePage(int page);
    void makeAllPages();
    void focusFirstValue(int page);
    void applyTabMode(bool multiLine);
    void setPageImage(int page, int image);
    void updateButtons(const QString& variable, int status);
    void showStatus(QPushButton* button, int status, const QPixmap& glyph);
    void switchColumn(const QString& group, int column, bool state, QCheckBox* clicked);
    bool activeFlag(const QString& group, int column) const;
    void bindPage(int page);

    mainwindow::TFrm_Main& window_;
    QString screen_;
    std::vector<QScrollArea*> sheets_;
    std::vector<PageSurface*> surfaces_;
    std::vector<int> images_;
    std::vector<PlannedPage> pages_;
    std::vector<std::vector<PageValueEdit*>> unbound_; // per page, until it is shown
    // Every page's controls in page order, for the accessors.
    std::vector<PageValueEdit*> edits_;
    std::vector<QCheckBox*> boxes_;
    std::vector<QPushButton*> infos_;
    // One group column: the state of its Active boxes and edits, the trial
    // fields of its edits (made or not), and its controls made so far.
    struct ColumnControls {
        bool checked = true;
        bool editsEnabled = true;
        int plannedBoxes = 0;
        std::vector<QString> fields;
        std::vector<QCheckBox*> boxes;
        std::vector<PageValueEdit*> edits;
    };
    std::map<std::pair<QString, int>, ColumnControls> columns_;
    // The data-status buttons made so far per variable, and the last status
    // the input check gave each variable.
    QHash<QString, std::vector<QPushButton*>> infosByVariable_;
    QHash<QString, int> statusByVariable_;
    QStringList refusal_;
    QPointer<mainwindow::WrappingTabBar> wrapBar_;
    bool building_ = false;
    bool validating_ = false;
    bool switching_ = false;
};

// The main window's page set (Frm_Main); each does nothing without a main
// window or a data module.
void BuildNumericPage(const QString& screen);
void SetColumnState(const QString& group, int column, const QString& screen, bool state);

// Checks every active value of the current trial on the input pages of the
// main window: data-status buttons, tab pictures, the Results action and
// the trial power. With applyCriteria the groups' criteria switch columns
// (or, with DataSetLoaded, the stored flags stand). Does nothing without a
// main window, with a closed or empty trial table.
void ValidateInputPage(bool applyCriteria);

// Before a calculation: when the main window's pages are the input pages,
// checks them once more (as leaving an edit does) and tells whether they
// may be calculated. Result pages, no pages and no trial row pass.
bool InputPagesAccepted();

// Why the last check of the input pages refused them: one line per tab that
// failed, "<tab> : Data Missing" or "<tab> : Range Error"; empty when it
// passed.
QStringList InputPagesRefusal();

} // namespace zet::trial
