/*
 * Checks how messages are routed: ScopedMessageRecorder captures message boxes and text prompts
 * and answers them from queues. ui::guarded and GuardedApplication turn uncaught exceptions into
 * one error box, and ExceptionClassName names an exception's class.
 */
#include "zet/common/Error.h"
#include "zet/common/ExceptionName.h"
#include "zet/common/Messages.h"
#include "zet/ui/GuardedApplication.h"

#include <QTimer>

#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace zet;

namespace {

TEST(Messages, RecorderAnswersInOrder)
{
    ScopedMessageRecorder rec;
    // Button answers are taken from the front of the queue, so the first confirm gets No and
    // returns false.
    rec->answers = {MessageButton::No, MessageButton::Yes};
    EXPECT_FALSE(msg::confirm("Delete?"));
    EXPECT_TRUE(msg::confirm("Really?"));
    msg::error("Broken");
    ASSERT_EQ(rec->messages.size(), 3u);
    EXPECT_EQ(rec->messages[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(rec->messages[2].kind, MessageKind::Error);
    EXPECT_EQ(rec->texts(), QStringList({"Delete?", "Really?", "Broken"}));
}

TEST(Messages, TextInputIsRecordedAndAnsweredFromItsOwnQueue)
{
    // With no recorder in place, inputText returns no text, as if the prompt were cancelled.
    EXPECT_EQ(msg::inputText("Title", "Prompt"), std::nullopt); // no sink: cancelled
    ScopedMessageRecorder rec;
    rec->textAnswers = {QString("Boilers"), std::nullopt};
    rec->answers = {MessageButton::No};
    EXPECT_EQ(msg::inputText("Edit tab group name", "Enter a name", "old"), std::optional<QString>("Boilers"));
    EXPECT_FALSE(msg::confirm("Sure?")); // button answers are a separate queue
    EXPECT_EQ(msg::inputText("Edit tab group name", "Enter a name"), std::nullopt);
    // Once textAnswers is used up, defaultTextAnswer answers the next prompt.
    rec->defaultTextAnswer = QString("x");
    EXPECT_EQ(msg::inputText("T", "P"), std::optional<QString>("x"));
    ASSERT_EQ(rec->textInputs.size(), 3u);
    EXPECT_EQ(rec->textInputs[0].title, "Edit tab group name");
    EXPECT_EQ(rec->textInputs[0].prompt, "Enter a name");
    EXPECT_EQ(rec->textInputs[0].defaultText, "old");
    // texts() lists only message boxes, not text prompts.
    EXPECT_EQ(rec->texts(), QStringList({"Sure?"}));
}

TEST(ExceptionGuard, ShowsTheMessageAndGoesOn)
{
    ScopedMessageRecorder rec;
    // guarded returns false after showing a thrown Error's message, and true when nothing is
    // thrown.
    EXPECT_FALSE(ui::guarded([] { throw Error("Unable to load library : ZETLibShip.dll"); }));
    EXPECT_TRUE(ui::guarded([] {}));
    EXPECT_EQ(rec->texts(), QStringList({"Unable to load library : ZETLibShip.dll"}));
}

TEST(ExceptionGuard, EventHandlerExceptionReachesOneErrorBox)
{
    ScopedMessageRecorder rec;
    // The test binary must run under GuardedApplication, whose event handling catches what a slot
    // throws.
    ASSERT_TRUE(qobject_cast<ui::GuardedApplication*>(QCoreApplication::instance()));
    bool after = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("handler failed"); });
    // This later timer shows that the event loop keeps running after the exception, and it also
    // ends exec.
    QTimer::singleShot(10, [&] {
        after = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(after);
    EXPECT_EQ(rec->texts(), QStringList({"handler failed"}));
}

} // namespace

namespace zet::testing_names {
// Declared in a nested namespace so the test can show that ExceptionClassName leaves namespaces
// out of the name.
class TableBroken : public Error {
public:
    using Error::Error;
};
} // namespace zet::testing_names

namespace {

// Warnings that name an exception's class show it as its source writes it.
TEST(ExceptionClassName, IsTheClassAsWritten)
{
    const zet::testing_names::TableBroken ours(QStringLiteral("broken"));
    EXPECT_EQ(ExceptionClassName(ours), QStringLiteral("TableBroken"));
    EXPECT_EQ(ExceptionClassName(ConvertError(QStringLiteral("x"))), QStringLiteral("ConvertError"));
    EXPECT_EQ(ExceptionClassName(std::bad_alloc()), QStringLiteral("bad_alloc"));
    EXPECT_EQ(ExceptionClassName(std::runtime_error("x")), QStringLiteral("runtime_error"));
}

} // namespace
