// A text that a field refuses, met on the way out of a control: one message,
// and the dialog stays where the text was typed.

#include "DemoInstallation.h"
#include "HeatBalanceFixture.h"
#include "NewTextFixture.h"
#include "UserInput.h"

#include "zet/common/Messages.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/TValues.h"
#include "zet/heatbalance/TFrm_NewText.h"
#include "zet/xyplot/TFrm_XYPlotConfig.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace zet;
using namespace zet::diagram;
using namespace zet::heatbalance;
using zet::test::settle;

namespace {

// Events go to the top-level window of the widget, at the widget's point mapped into that window,
// so it works for widgets in any dialog.
void clickAt(QWidget* w, QPoint local)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), local));
    settle();
}

void click(QWidget* w)
{
    clickAt(w, w->rect().center());
}

// Clicks into an edit, selects its text and types over it.
void typeInto(QLineEdit* edit, const QString& text)
{
    click(edit);
    QWindow* window = edit->window()->windowHandle();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    // Keys are sent without settling in between; one settle follows the whole text.
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
    settle();
}

// Two plot rows give the dialog at least two tabs.
class XYPlotTabs : public ::testing::Test {
protected:
    XYPlotTabs()
    {
        data::CreateDataModule();
        db::Table& t = plots();
        for (const char* id : {"First", "Second"}) {
            t.append();
            t.fieldByName("PlotID").setAsString(id);
            t.post();
        }
    }
    db::Table& plots() { return data::DM_System->Tab_XYPlotConfig; }

    zet::test::DemoInstallation demo;
    ScopedMessageRecorder messages;
};

TEST_F(XYPlotTabs, ARefusedAxisValueKeepsTabAndRowTogetherWithOneMessage)
{
    xyplot::TFrm_XYPlotConfig dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_GE(dialog.TabCtr->count(), 2);
    // Messages raised while opening are cleared, so only those from leaving the edit are counted.
    messages->messages.clear();

    auto* xMin = dialog.findChild<dbcontrols::DataEdit*>("DBEdit_XMin");
    ASSERT_NE(xMin, nullptr);
    typeInto(xMin, "abc");
    const int shown = dialog.TabCtr->currentIndex();
    const QString plot = plots().fieldByName("PlotID").asString();
    // The index of the tab not shown, the tab clicked to leave the edit.
    const int other = shown == 0 ? 1 : 0;
    clickAt(dialog.TabCtr, dialog.TabCtr->tabRect(other).center());

    // Leaving the edit with the refused text raises exactly one message.
    EXPECT_EQ(messages->messages.size(), 1u) << messages->texts().join('|').toStdString();
    EXPECT_EQ(dialog.TabCtr->currentIndex(), shown);
    // recNo is 1-based and the tab index 0-based, so the current record and the shown tab still
    // match.
    EXPECT_EQ(plots().recNo() - 1, dialog.TabCtr->currentIndex());
    EXPECT_EQ(plots().fieldByName("PlotID").asString(), plot);
    EXPECT_EQ(dialog.TabCtr->tabText(dialog.TabCtr->currentIndex()), plot);

    // Put right, the value is stored and the other tab shows its own row.
    typeInto(xMin, "5");
    clickAt(dialog.TabCtr, dialog.TabCtr->tabRect(other).center());
    EXPECT_EQ(dialog.TabCtr->currentIndex(), other);
    EXPECT_EQ(plots().fieldByName("PlotID").asString(), dialog.TabCtr->tabText(other));
    // The corrected value raises no further message.
    EXPECT_EQ(messages->messages.size(), 1u);
}

class NewTextOk : public zet::test::NewTextFixture {};

TEST_F(NewTextOk, OkWithANonIntegerFieldStaysOpenAndKeepsTheLaterEdits)
{
    bool stayedOpen = false;
    size_t messagesAtOk = 0;
    // Registered before Execute, which blocks while the dialog is modal; the lambda then acts
    // inside that dialog.
    zet::test::WhenModalOf<TFrm_NewText>([&](TFrm_NewText* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        typeInto(d->Txt_Left, "abc");
        typeInto(d->Txt_Width, "99");
        const size_t before = messages->messages.size();
        click(d->Cmd_OK);
        stayedOpen = d->isVisible();
        // Counts only the messages raised by the OK click.
        messagesAtOk = messages->messages.size() - before;
        // The focus goes back to the field holding the refused text.
        EXPECT_TRUE(d->Txt_Left->hasFocus());
        typeInto(d->Txt_Left, "70");
        QTest::keyClick(d->windowHandle(), Qt::Key_Return);
        settle();
    });
    TFrm_NewText dialog;
    const bool ok = dialog.Execute(*box);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messagesAtOk, 1u);
    EXPECT_TRUE(ok);
    // Left comes from the later edit, Width from the one typed before OK.
    EXPECT_EQ(box->Left(), 70);
    EXPECT_EQ(box->Width(), 99);
}

} // namespace
