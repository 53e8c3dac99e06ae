/*
 * Types into New Measurement's trial page and reads back what its fields show. The values are
 * captured inside the dialog body and checked only after run returns. The period spin boxes get
 * their maximum, and their text room is compared with the width of two digits. The sea-state memo
 * gets 60 keys and a paste.
 */
#include "ProgramDriver.h"

#include "zet/dbcontrols/DataMemo.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/trial/TFrm_NewMeasurement.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace zet::test {
namespace {

using namespace zet::trial;

// The trial page of New Measurement, filled by keys: the period fields show
// their largest values whole, and the sea state takes no more than its 50
// characters, typed or pasted.
TEST(NewMeasurementTrialPage, FieldsHoldWhatTheyShow)
{
    // Filled in the whenModal body and asserted after run returns, because an ASSERT inside the
    // body only leaves the lambda.
    DemoProgram program;
    int hoursRoom = 0;
    int minutesRoom = 0;
    int twoDigits = 0;
    QString hoursText;
    QString minutesText;
    QString seaState;
    QString seaStateAfterPaste;
    const int code = program.run([&] {
        whenModal(
            [&](QWidget* modal) {
                auto* wizard = qobject_cast<TFrm_NewMeasurement*>(modal);
                ASSERT_NE(wizard, nullptr) << modal->metaObject()->className();
                // Page 0 is the choice of measurement kind; the click at x = 6 hits the Trial
                // radio button's indicator.
                if (wizard->PageControl->currentIndex() == 0) {
                    clickAt(wizard->Rb_Trial, QPoint(6, wizard->Rb_Trial->height() / 2));
                    clickAt(wizard->Cmd_Next);
                }
                for (QSpinBox* box : {wizard->Txt_OvcHours, wizard->Txt_OvcMins}) {
                    clickAt(box->findChild<QLineEdit*>());
                    // Ctrl+A selects the text already there, so the typed maximum replaces it
                    // instead of being appended.
                    pressKey(Qt::Key_A, Qt::ControlModifier);
                    typeKeys(QString::number(box->maximum()));
                }
                // The width left for text is the line edit's contents rect less its text margins;
                // it must fit the width of "59".
                const auto room = [](QSpinBox* box) {
                    const QLineEdit* edit = box->findChild<QLineEdit*>();
                    return edit->contentsRect().marginsRemoved(edit->textMargins()).width();
                };
                hoursRoom = room(wizard->Txt_OvcHours);
                minutesRoom = room(wizard->Txt_OvcMins);
                twoDigits = wizard->Txt_OvcMins->fontMetrics().horizontalAdvance(QStringLiteral("59"));
                hoursText = wizard->Txt_OvcHours->text();
                minutesText = wizard->Txt_OvcMins->text();

                clickAt(wizard->Memo_TrialSeaState->viewport());
                // 60 keys are typed, and only 50 characters may be kept.
                typeKeys(QString(60, QLatin1Char('w')));
                seaState = wizard->Memo_TrialSeaState->toPlainText();
                // Pasted into the middle: the text keeps its end.
                wizard->Memo_TrialSeaState->moveCursor(QTextCursor::Start);
                QApplication::clipboard()->setText(QStringLiteral("calm sea"));
                pressKey(Qt::Key_V, Qt::ControlModifier);
                seaStateAfterPaste = wizard->Memo_TrialSeaState->toPlainText();
                clickAt(wizard->Cmd_Cancel);
            },
            "New Measurement");
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&New Measurement"));
        EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(hoursText, QStringLiteral("5"));
    EXPECT_EQ(minutesText, QStringLiteral("59"));
    EXPECT_GE(hoursRoom, twoDigits);
    EXPECT_GE(minutesRoom, twoDigits);
    EXPECT_EQ(seaState, QString(50, QLatin1Char('w')));
    EXPECT_EQ(seaStateAfterPaste, QString(50, QLatin1Char('w')));
}

} // namespace
} // namespace zet::test
