// Keys in the heat-balance editor and its dialogs, pressed as a user presses
// them: a key the diagram or a grid cell takes never closes the window it
// belongs to, and Tab and Enter move on from cell to cell.

#include "HeatBalanceFixture.h"
#include "NewTextFixture.h"
#include "UserInput.h"

#include "zet/data/Globals.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/GridDelegate.h"
#include "zet/designer/TRTDesigner.h"
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/diagram/DiagramFile.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/ElementWidget.h"
#include "zet/diagram/TFrame2.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TValues.h"
#include "zet/heatbalance/TFrm_HBKeyValues.h"
#include "zet/heatbalance/TFrm_HeatBalance.h"
#include "zet/heatbalance/TFrm_NewText.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace zet;
using namespace zet::designer;
using namespace zet::diagram;
using namespace zet::heatbalance;
using zet::test::settle;
using zet::test::WhenModalOf;

namespace {

// A left click at a point of a widget, delivered to its window.
void clickAt(QWidget* w, QPoint local)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), local));
    settle();
}

void clickOn(QWidget* w)
{
    clickAt(w, w->rect().center());
}

// The pointer moved over a point of a widget, no button held.
void pointTo(QWidget* w, QPoint local)
{
    QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), local));
    settle();
}

// A key to the window that has the focus, as the keyboard sends it.
void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = {})
{
    zet::test::pressKey(window, key, modifiers);
    settle();
}

void typeText(QWidget* window, const QString& text)
{
    zet::test::typeKeys(window, text);
    settle();
}

// A dialog a failed step leaves open is closed, so that the test goes on.
auto closeOnReturn(QDialog* d)
{
    return qScopeGuard([d = QPointer<QDialog>(d)] {
        if (d && d->isVisible())
            d->reject();
    });
}

// --- The heat-balance editor ------------------------------------------------

class EditorKeys : public zet::test::HeatBalanceFixture {
protected:
    EditorKeys()
    {
        RegisterDiagramClasses();
        auto frame = std::make_unique<TFrame2>();
        frame->SetName("Frame21");
        frame->SetBounds(0, 0, 1024, 641);
        frame->SetPopupMenu(TFrm_HeatBalance::BackgroundMenuReference);
        auto box = std::make_unique<DiagramScrollBox>();
        box->SetBounds(0, 0, 1014, 650);
        DiagramObject& scroll = frame->AddChild(std::move(box));
        for (int left : {100, 300}) {
            auto& tank = static_cast<TTank&>(scroll.AddChild(std::make_unique<TTank>()));
            tank.SetBounds(left, 100, 60, 60);
            tank.SetPopupMenu(TFrm_HeatBalance::ObjectMenuReference);
        }
        SaveDiagramFile(*frame, file());
        stored = bytes();
    }
    static QString file() { return data::DataDir + QString::fromLatin1(DiagramFileName); }
    static QByteArray bytes()
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The tanks' places as stored on the disk.
    static std::vector<QPoint> storedPlaces()
    {
        const auto frame = ReadDiagram(bytes());
        std::vector<QPoint> places;
        for (const auto& child : frame->Children().at(0)->Children())
            if (auto* c = dynamic_cast<const DiagramControl*>(child.get()))
                places.emplace_back(c->Left(), c->Top());
        return places;
    }

    static QWidget* tankWidget(TFrm_HeatBalance* w, int index)
    {
        return w->Frame21->WidgetOf(*w->ScrollBox()->Children().at(static_cast<std::size_t>(index)));
    }
    static TRTDesigner* designer(TFrm_HeatBalance* w) { return w->findChild<TRTDesigner*>("RTDesigner1"); }

    // Opens the editor; once it is active, the first tank is selected by a
    // click and `body` runs with the editor and its designer. The body ends
    // by OK: the editor must close accepted.
    void withFirstTankSelected(const std::function<void(TFrm_HeatBalance*, TRTDesigner*)>& body)
    {
        WhenModalOf<TFrm_HeatBalance>([&](TFrm_HeatBalance* w) {
            const auto close = closeOnReturn(w);
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            TRTDesigner* rtd = designer(w);
            ASSERT_NE(rtd, nullptr);
            clickAt(tankWidget(w, 0), {20, 20});
            ASSERT_EQ(rtd->SelectedCount(), 1);
            body(w, rtd);
        });
        TFrm_HeatBalance window;
        EXPECT_EQ(window.exec(), QDialog::Accepted);
    }

    QByteArray stored;
};

// Esc on the diagram with one element selected unselects it, with several
// selected unselects them all; Enter on the diagram does nothing. The editor
// stays open through all of them and OK then stores what was done.
TEST_F(EditorKeys, EscAndEnterOnTheDiagramKeepTheEditorOpen)
{
    bool stayed = true;
    withFirstTankSelected([&](TFrm_HeatBalance* w, TRTDesigner* rtd) {
        QWidget* first = tankWidget(w, 0);
        press(w, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(first->geometry().left(), 101);

        const struct {
            const char* what;
            int key;
            Qt::KeyboardModifiers modifiers;
            int selectAll; // Ctrl+A first
            int selectedAfter;
        } cases[] = {
            {"Esc with one selected", Qt::Key_Escape, {}, 0, 0},
            {"Esc with two selected", Qt::Key_Escape, {}, 1, 0},
            {"Return", Qt::Key_Return, {}, 0, 1},
            {"Enter", Qt::Key_Enter, Qt::KeypadModifier, 0, 1},
            {"Return with two selected", Qt::Key_Return, {}, 1, 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            clickAt(first, {20, 20});
            if (c.selectAll)
                press(w, Qt::Key_A, Qt::ControlModifier);
            press(w, c.key, c.modifiers);
            stayed = stayed && w->isVisible();
            ASSERT_TRUE(w->isVisible());
            EXPECT_EQ(rtd->SelectedCount(), c.selectedAfter);
        }
        // The nudge is still there for OK to store.
        EXPECT_EQ(first->geometry().left(), 101);
        clickOn(w->Cmd_OK);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(storedPlaces(), (std::vector<QPoint>{{101, 100}, {300, 100}}));
}

// Esc over the diagram with nothing selected is not the window's Cancel:
// the editor stays open and OK stores what was done before.
TEST_F(EditorKeys, EscOverTheDiagramWithNothingSelectedKeepsTheEditorOpen)
{
    bool stayed = true;
    withFirstTankSelected([&](TFrm_HeatBalance* w, TRTDesigner* rtd) {
        QWidget* first = tankWidget(w, 0);
        for (int i = 0; i < 4; ++i)
            press(w, Qt::Key_Right, Qt::ControlModifier);
        press(w, Qt::Key_Escape);
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(rtd->SelectedCount(), 0);
        // Over the element, then over the bare diagram.
        for (QPoint at : {first->mapTo(w->Frame21->ScrollBoxWidget(), QPoint(20, 20)), QPoint(600, 400)}) {
            pointTo(w->Frame21->ScrollBoxWidget(), at);
            press(w, Qt::Key_Escape);
            stayed = stayed && w->isVisible();
            ASSERT_TRUE(w->isVisible()) << "Esc with nothing selected closed the editor";
        }
        clickOn(w->Cmd_OK);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(storedPlaces(), (std::vector<QPoint>{{104, 100}, {300, 100}}));
}

// The key values dialog over the editor: Esc in its open cell editor closes
// that editor only; neither it nor the later Esc that cancels the dialog
// reaches the diagram, whose selection stays.
TEST_F(EditorKeys, EscInTheKeyValuesCellEditorStaysInThatDialog)
{
    setKeyValues({{"First", zet::test::OneColumn, "Pi", "", ""}});
    bool stayed = true;
    withFirstTankSelected([&](TFrm_HeatBalance* w, TRTDesigner* rtd) {
        WhenModalOf<TFrm_HBKeyValues>([&](TFrm_HBKeyValues* d) {
            const auto closeValues = closeOnReturn(d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            dbcontrols::DataGrid* grid = d->DBGrid_KeyValues;
            for (int column : {0, TFrm_HBKeyValues::VariableNameColumn}) {
                const QModelIndex cell = grid->model()->index(0, column);
                clickAt(grid->viewport(), grid->visualRect(cell).center());
                press(d, Qt::Key_F2);
                ASSERT_NE(grid->gridDelegate()->openEditor(), nullptr) << "no cell editor";
                press(d, Qt::Key_Escape);
                stayed = stayed && d->isVisible();
                ASSERT_TRUE(d->isVisible()) << "Esc in the cell editor closed the dialog";
            }
            press(d, Qt::Key_Escape);
            EXPECT_FALSE(d->isVisible()) << "Esc outside the editor is the dialog's Cancel";
        });
        clickOn(w->Cmd_KeyValues);
        settle();
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(rtd->SelectedCount(), 1);
        clickOn(w->Cmd_OK);
    });
    EXPECT_TRUE(stayed);
}

// Keys act on the diagram only while the pointer is over it: elsewhere Esc
// is the window's Cancel, and nothing is stored.
TEST_F(EditorKeys, EscWithThePointerOffTheDiagramCancels)
{
    WhenModalOf<TFrm_HeatBalance>([&](TFrm_HeatBalance* w) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        clickAt(tankWidget(w, 0), {20, 20});
        press(w, Qt::Key_Right, Qt::ControlModifier);
        pointTo(w->Cmd_Cancel, w->Cmd_Cancel->rect().center());
        press(w, Qt::Key_Escape);
        if (w->isVisible()) {
            ADD_FAILURE() << "Esc off the diagram left the editor open";
            w->reject();
        }
    });
    TFrm_HeatBalance window;
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(bytes(), stored);
}

// --- The text and values dialog -------------------------------------------------

class NewTextKeys : public zet::test::NewTextFixture {};

// Tab and Enter in the label table move from cell to cell: Enter in a cell
// never reaches the dialog's OK.
TEST_F(NewTextKeys, EnterAndTabMoveBetweenCells)
{
    bool stayed = true;
    WhenModalOf<TFrm_NewText>([&](TFrm_NewText* d) {
        const auto close = closeOnReturn(d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        QTableWidget* table = d->OvcTable1;
        const auto cell = [table](int row, int column) { return table->cellWidget(row, column); };
        const auto stillOpen = [&](const char* after) {
            if (!d->isVisible()) {
                stayed = false;
                ADD_FAILURE() << "the dialog closed after " << after;
            }
            return d->isVisible();
        };

        clickOn(cell(1, 0));
        ASSERT_TRUE(cell(1, 0)->hasFocus());
        typeText(d, "Two");
        press(d, Qt::Key_Return);
        if (!stillOpen("Enter in a label cell"))
            return;
        EXPECT_TRUE(cell(1, 1)->hasFocus());
        press(d, Qt::Key_Return);
        if (!stillOpen("Enter in a variable cell"))
            return;
        EXPECT_TRUE(cell(2, 0)->hasFocus());
        typeText(d, "Three");
        press(d, Qt::Key_Tab);
        EXPECT_TRUE(cell(2, 1)->hasFocus());
        press(d, Qt::Key_Tab);
        EXPECT_TRUE(cell(3, 0)->hasFocus());
        press(d, Qt::Key_Enter, Qt::KeypadModifier);
        if (!stillOpen("keypad Enter in a label cell"))
            return;
        EXPECT_TRUE(cell(3, 1)->hasFocus());
        clickOn(d->Cmd_OK);
    });
    TFrm_NewText dialog;
    EXPECT_TRUE(dialog.Execute(*box));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(box->Lables(), (QStringList{"Pi ", "Two", "Three"}));
}

// Outside the table Enter is still the dialog's OK.
TEST_F(NewTextKeys, EnterInAPositionFieldIsOk)
{
    WhenModalOf<TFrm_NewText>([&](TFrm_NewText* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        clickOn(d->Txt_Left);
        press(d, Qt::Key_Return);
        if (d->isVisible()) {
            ADD_FAILURE() << "Enter in Left did not close the dialog";
            d->reject();
        }
    });
    TFrm_NewText dialog;
    EXPECT_TRUE(dialog.Execute(*box));
}

// --- The key values dialog -------------------------------------------------------

class KeyValueKeys : public zet::test::HeatBalanceFixture {};

// Tab at the end of the last row begins a new row, also out of an open
// cell editor; Tab at the end of that row (filled in) begins the next one,
// and the cursor stays at the foot of the table.
TEST_F(KeyValueKeys, TabAtTheEndOfTheLastRowAppendsARow)
{
    setKeyValues(
        {{"First", zet::test::OneColumn, "Pi", "", ""}, {"Second", zet::test::OneColumn, "Pi", "", ""}});
    WhenModalOf<TFrm_HBKeyValues>([&](TFrm_HBKeyValues* d) {
        const auto close = closeOnReturn(d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        dbcontrols::DataGrid* grid = d->DBGrid_KeyValues;
        QAbstractItemModel* model = grid->model();
        const QModelIndex last = model->index(1, TFrm_HBKeyValues::VariableNameColumn);
        clickAt(grid->viewport(), grid->visualRect(last).center());
        ASSERT_EQ(grid->currentIndex(), last);
        press(d, Qt::Key_F2);
        ASSERT_NE(grid->findChild<QComboBox*>(), nullptr) << "no cell editor";
        press(d, Qt::Key_Tab);
        ASSERT_EQ(model->rowCount(), 3);
        EXPECT_EQ(grid->currentIndex(), model->index(2, 0));
        typeText(d, "Third");
        for (int i = 0; i < 3; ++i)
            press(d, Qt::Key_Tab);
        ASSERT_EQ(model->rowCount(), 4);
        EXPECT_EQ(grid->currentIndex(), model->index(3, 0));
        typeText(d, "Fourth");
        press(d, Qt::Key_Tab);
        EXPECT_EQ(grid->currentIndex(), model->index(3, 1));
        // The same from the editor of the new row's last cell.
        press(d, Qt::Key_Tab);
        press(d, Qt::Key_F2);
        ASSERT_NE(grid->findChild<QComboBox*>(), nullptr) << "no cell editor";
        press(d, Qt::Key_Tab);
        EXPECT_EQ(model->rowCount(), 5);
        EXPECT_EQ(grid->currentIndex(), model->index(4, 0));
        clickOn(d->Cmd_OK);
    });
    TFrm_HBKeyValues dialog;
    dialog.exec();
    QStringList descriptions;
    for (const auto& k : storedKeyValues())
        descriptions << k.description;
    // (The row begun last is left empty; whether it is kept is the grid's
    // rule for a row left unchanged.)
    EXPECT_EQ(descriptions.mid(0, 4), (QStringList{"First", "Second", "Third", "Fourth"}));
}

} // namespace
