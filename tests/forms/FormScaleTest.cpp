// The scale rule itself: design pixels become pixels of the window's font
// when the window is first shown, and follow a later change of font.
#include "FitCheck.h"
#include "FontCase.h"

#include "zet/ui/ElidedText.h"
#include "zet/ui/FormScale.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using zet::ui::FormScale;

// A dialog laid out by hand in design pixels, as the forms are.
struct HandPlaced : QDialog {
    // Every size and place is given in design pixels; the tests below expect them converted when
    // the dialog is first shown, not here.
    HandPlaced()
    {
        setFixedSize(240, 120);
        caption = new QLabel(QStringLiteral("Feed water temperature"), this);
        caption->setGeometry(8, 8, 150, 13);
        value = new QLineEdit(QStringLiteral("123.45"), this);
        value->setGeometry(160, 4, 60, 21);
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setGeometry(82, 88, 75, 25);
    }
    QLabel* caption;
    QLineEdit* value;
    QPushButton* ok;
};

TEST(FormScale, DesignPixelsFollowTheFontOfTheWindow)
{
    // 1.0 checks that the default font leaves the design unchanged against the same rule; 1.6 goes
    // past the quarter-larger case the form walks use.
    for (const double factor : {1.0, 1.25, 1.6}) {
        zet::test::ScopedLargerFont font(factor);
        // Built inside the font's scope, so the first show sees the enlarged font.
        HandPlaced dialog;
        // Taken before show, from the dialog's font, so the expected values do not depend on the
        // geometry being checked.
        const FormScale s = FormScale::of(&dialog);
        dialog.show();
        EXPECT_EQ(dialog.size(), QSize(s.x(240), s.y(120))) << factor;
        EXPECT_EQ(dialog.caption->geometry(), s.rect({8, 8, 150, 13})) << factor;
        EXPECT_EQ(dialog.value->geometry(), s.rect({160, 4, 60, 21})) << factor;
        EXPECT_EQ(dialog.ok->geometry(), s.rect({82, 88, 75, 25})) << factor;
        // Scaling alone is not enough: the scaled controls must also hold their texts and not
        // overlap.
        EXPECT_TRUE(zet::test::FitProblems(&dialog).isEmpty())
            << zet::test::FitProblems(&dialog).join('\n').toStdString();
        // Once only: showing again changes nothing.
        dialog.hide();
        dialog.show();
        EXPECT_EQ(dialog.ok->geometry(), s.rect({82, 88, 75, 25})) << factor;
    }
}

// Unlike the test above, the font changes after the window is already shown.
TEST(FormScale, AChangeOfFontRescalesAShownWindow)
{
    HandPlaced dialog;
    dialog.show();
    const QRect before = dialog.caption->geometry();
    // The constructor delivers the posted font-change events at once, so the dialog has rescaled
    // by the next line.
    zet::test::ScopedLargerFont font(1.5);
    const FormScale s = FormScale::of(&dialog);
    // Within 2 pixels rather than exactly, unlike the first-show expectations above.
    EXPECT_NEAR(dialog.caption->width(), s.x(150), 2);
    EXPECT_NEAR(dialog.width(), s.x(240), 2);
    EXPECT_GT(dialog.caption->width(), before.width());
}

// A layout's needs outrank a fixed size: 120 x 40 is too small for the label's text.
TEST(FormScale, AFixedDialogNeverCutsItsLayout)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Shaft power (torsion meter) measured over the trial [kW]")));
    dialog.setFixedSize(120, 40);
    dialog.show();
    // The shown width must reach at least the layout's own size hint.
    EXPECT_GE(dialog.width(), layout->totalSizeHint().width());
    EXPECT_TRUE(zet::test::FitProblems(&dialog).isEmpty())
        << zet::test::FitProblems(&dialog).join('\n').toStdString();
}

// The label is 160 pixels wide, far short of the path, so SetElidedText must shorten it.
TEST(FormScale, ALongPathIsElidedInTheMiddleWithTheWholeInItsTip)
{
    QDialog dialog;
    auto* label = new QLabel(&dialog);
    label->setGeometry(10, 10, 160, 20);
    const QString path = QStringLiteral("/home/engineer/Vessel data/Northern Venture/Trials 2026/TRIALS.DB");
    zet::ui::SetElidedText(label, path);
    dialog.show();
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("/home"))) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("TRIALS.DB"))) << label->text().toStdString();
    // U+2026, the ellipsis character, marks where the middle was dropped.
    EXPECT_TRUE(label->text().contains(QChar(0x2026)));
    EXPECT_EQ(label->toolTip(), path);
    EXPECT_EQ(zet::ui::WholeText(label), path);
    // The shortened text must really fit the label's width.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    // Room enough: the whole path, no tip.
    label->resize(label->fontMetrics().horizontalAdvance(path) + 10, 20);
    // Only a resize happens here, with no second SetElidedText call, so the label itself must
    // re-elide when its width changes.
    EXPECT_EQ(label->text(), path);
    EXPECT_TRUE(label->toolTip().isEmpty());
}

// The fit check's reading of grid cells: a cut text is a failure where the
// grid has room for it or its column cannot be widened, not where the user
// scrolls and widens, nor where the whole text is in the cell's tip.
TEST(FitCheck, GridCellsCutWithRoomToShowThem)
{
    // problem is whether the check should report the one long cell; tip says whether that cell
    // carries its whole text as a tooltip.
    struct Case {
        const char* name;
        int columnWidth;
        int gridWidth;
        QHeaderView::ResizeMode mode;
        bool tip;
        bool problem;
    };
    const QString longText = QStringLiteral("Main boiler steam drum pressure at full load");
    // The first three cases are Interactive columns, where only the grid's room decides. The fixed
    // case fails even without room, as the user cannot widen it. The last case is excused by its
    // tip.
    for (const Case& c :
         {Case{"fits", 400, 500, QHeaderView::Interactive, false, false},
          Case{"cut with room", 60, 500, QHeaderView::Interactive, false, true},
          Case{"cut without room, widened by the user", 60, 120, QHeaderView::Interactive, false, false},
          Case{"cut in a fixed column", 60, 120, QHeaderView::Fixed, false, true},
          Case{"elided with its tip", 60, 500, QHeaderView::Fixed, true, false}}) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        dialog.resize(c.gridWidth + 20, 200);
        auto* grid = new QTableWidget(3, 2, &dialog);
        grid->setGeometry(10, 10, c.gridWidth, 150);
        grid->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Text")});
        for (int row = 0; row < 3; ++row) {
            grid->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
            // Only row 1 is long, so at most one cell problem can arise.
            auto* item = new QTableWidgetItem(row == 1 ? longText : QStringLiteral("Short"));
            if (c.tip)
                item->setToolTip(item->text());
            grid->setItem(row, 1, item);
        }
        // Off, so the last column keeps the width set below instead of filling the grid.
        grid->horizontalHeader()->setStretchLastSection(false);
        grid->setColumnWidth(0, 40);
        grid->horizontalHeader()->setSectionResizeMode(1, c.mode);
        grid->setColumnWidth(1, c.columnWidth);
        dialog.show();
        // Only cell reports count here; other fit problems of the bare dialog are not this test's
        // concern.
        const QStringList problems = zet::test::FitProblems(&dialog).filter(QStringLiteral(" cell "));
        EXPECT_EQ(problems.size(), c.problem ? 1 : 0) << problems.join('\n').toStdString();
        // Guards first() when the count check above has already failed.
        if (c.problem && !problems.isEmpty()) {
            EXPECT_TRUE(problems.first().contains(longText)) << problems.first().toStdString();
        }
    }
}

} // namespace
