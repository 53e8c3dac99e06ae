#pragma once

// Message boxes shown for real: the programs' QMessageBox sink is
// installed, and each box that comes up is answered by a key sent to it, as
// a user answers it. The keys are given in the order the boxes come; a box
// with no key left is answered with Esc and counts as unexpected.

#include "UserInput.h"

#include "zet/common/Messages.h"
#include "zet/ui/MessageBoxSink.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <memory>

namespace zet::test {

class QuestionBoxes {
public:
    QuestionBoxes() : previous_(setMessageSink(std::make_shared<ui::MessageBoxSink>()))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { answerShownBox(); });
        poll_.start(5);
    }
    ~QuestionBoxes()
    {
        poll_.stop();
        setMessageSink(previous_);
    }
    QuestionBoxes(const QuestionBoxes&) = delete;
    QuestionBoxes& operator=(const QuestionBoxes&) = delete;

    // The keys that answer the next boxes: Qt::Key_Return (the default
    // button), Qt::Key_Y, Qt::Key_N (the buttons' mnemonics), Qt::Key_Escape.
    void answer(std::initializer_list<Qt::Key> keys) { keys_.insert(keys_.end(), keys); }

    QStringList texts;  // of every box shown, in order
    int unexpected = 0; // boxes that came with no key left

private:
    void answerShownBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == answered_)
            return;
        answered_ = box;
        texts << box->text();
        Qt::Key key = Qt::Key_Escape;
        if (keys_.empty()) {
            // Boxes that keep coming back: the dialogs are closed, so that
            // the test ends and fails rather than hangs.
            if (++unexpected > 10) {
                box->reject();
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                        dialog->reject();
                return;
            }
        } else {
            key = keys_.front();
            keys_.pop_front();
        }
        // The key goes from the box's own event loop, not from this poll: a
        // box that the answer brings up is then answered in its turn.
        QTimer::singleShot(0, box, [box, key] {
            if (activate(box) && box->windowHandle())
                QTest::keyClick(box->windowHandle(), key);
            else
                box->reject();
        });
    }

    std::shared_ptr<MessageSink> previous_;
    QTimer poll_;
    QPointer<QMessageBox> answered_;
    std::deque<Qt::Key> keys_;
};

} // namespace zet::test
