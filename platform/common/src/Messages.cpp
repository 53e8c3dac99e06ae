/*
 * Routes message boxes and prompts through one process-wide MessageSink, which is installed and
 * replaced with setMessageSink. When no sink is installed, each call falls back to a fixed answer:
 * messages go to stderr and take a cautious button, and inputBox returns its default text. The
 * other pickers and inputText return empty or nullopt. MessageRecorder is a sink that stores every
 * request and answers from queues, taken front first. ScopedMessageRecorder installs one for its
 * own lifetime and then puts back the sink that was there before.
 */
#include "zet/common/Messages.h"

#include <algorithm>
#include <cstdio>

namespace zet {

namespace {

// The sink lives in a function-local static, so it exists at first use and is shared by every
// caller.
std::shared_ptr<MessageSink>& currentSink()
{
    static std::shared_ptr<MessageSink> sink;
    return sink;
}

// The copied shared_ptr keeps the sink alive for the whole call, even if setMessageSink replaces
// it meanwhile.
MessageButton showRequest(MessageRequest request)
{
    if (auto sink = currentSink())
        return sink->show(request);
    std::fprintf(stderr, "%s\n", qPrintable(request.text));
    // Without a sink, the last Cancel or No in the list is chosen, otherwise the last button. For
    // example, {Yes, No} gives No, {Ok} gives Ok, and an empty list gives None.
    for (auto b = request.buttons.rbegin(); b != request.buttons.rend(); ++b)
        if (*b == MessageButton::Cancel || *b == MessageButton::No)
            return *b;
    return request.buttons.empty() ? MessageButton::None : request.buttons.back();
}

} // namespace

// Returns the sink it replaced so the caller can restore it; passing null brings back the fallback
// answers.
std::shared_ptr<MessageSink> setMessageSink(std::shared_ptr<MessageSink> sink)
{
    auto previous = currentSink();
    currentSink() = std::move(sink);
    return previous;
}

std::shared_ptr<MessageSink> messageSink()
{
    return currentSink();
}

namespace msg {

void error(const QString& text, int helpContext)
{
    showRequest({MessageKind::Error, text, {MessageButton::Ok}, helpContext, {}});
}

void warning(const QString& text, int helpContext)
{
    showRequest({MessageKind::Warning, text, {MessageButton::Ok}, helpContext, {}});
}

void information(const QString& text, int helpContext)
{
    showRequest({MessageKind::Information, text, {MessageButton::Ok}, helpContext, {}});
}

void show(const QString& text)
{
    showRequest({MessageKind::Plain, text, {MessageButton::Ok}, 0, {}});
}

// With no sink this returns false, since the fallback picks No.
bool confirm(const QString& text, int helpContext)
{
    return showRequest(
               {MessageKind::Confirmation, text, {MessageButton::Yes, MessageButton::No}, helpContext, {}}) ==
           MessageButton::Yes;
}

// Differs from confirm only in the order of the buttons handed to the sink.
bool confirmDefaultNo(const QString& text, int helpContext)
{
    return showRequest(
               {MessageKind::Confirmation, text, {MessageButton::No, MessageButton::Yes}, helpContext, {}}) ==
           MessageButton::Yes;
}

// The only request that carries a screen position; all the others pass a default QPoint.
bool confirmAt(const QString& text, QPoint position)
{
    const MessageRequest request{
        MessageKind::Confirmation, text, {MessageButton::Yes, MessageButton::No}, 0, position};
    return showRequest(request) == MessageButton::Yes;
}

MessageButton ask(MessageKind kind, const QString& text, std::vector<MessageButton> buttons, int helpContext)
{
    return showRequest({kind, text, std::move(buttons), helpContext, {}});
}

// With no sink this returns defaultText as if it had been accepted, whereas inputText returns
// nullopt.
QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText)
{
    const InputBoxRequest request{caption, prompt, defaultText};
    if (auto sink = currentSink())
        return sink->inputBox(request);
    return defaultText;
}

std::optional<TColor> chooseColor(TColor initial)
{
    if (auto sink = currentSink())
        return sink->chooseColor(initial);
    return std::nullopt;
}

std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& defaultText)
{
    if (auto sink = currentSink())
        return sink->inputText({title, prompt, defaultText});
    return std::nullopt;
}

} // namespace msg

// A sink that does not override this answers every folder request with an empty string.
QString MessageSink::chooseFolder(const FolderRequest&)
{
    return {};
}

namespace msg {

QString chooseFolder(const QString& title, const QString& startFolder)
{
    if (auto sink = currentSink())
        return sink->chooseFolder({title, startFolder});
    return {};
}

} // namespace msg

QString MessageRecorder::chooseFolder(const FolderRequest& request)
{
    folderRequests.push_back(request);
    if (folderAnswers.empty())
        return {};
    QString answer = folderAnswers.front();
    folderAnswers.erase(folderAnswers.begin());
    return answer;
}

// A nullopt entry in the queue stands for accepting the prompt's default text.
QString MessageRecorder::inputBox(const InputBoxRequest& request)
{
    inputBoxes.push_back(request);
    if (inputAnswers.empty())
        return request.defaultText;
    const std::optional<QString> answer = inputAnswers.front();
    inputAnswers.erase(inputAnswers.begin());
    return answer.value_or(request.defaultText);
}

std::optional<TColor> MessageRecorder::chooseColor(TColor initial)
{
    colorRequests.push_back(initial);
    if (colorAnswers.empty())
        return std::nullopt;
    const std::optional<TColor> answer = colorAnswers.front();
    colorAnswers.erase(colorAnswers.begin());
    return answer;
}

QString MessageSink::chooseFile(const FileRequest&)
{
    return {};
}

namespace msg {

QString chooseFile(const QString& title, const QString& startFolder, const QString& filter)
{
    if (auto sink = currentSink())
        return sink->chooseFile({title, startFolder, filter});
    return {};
}

} // namespace msg

namespace {

// Gives an empty string once the queue runs out.
QString takeFront(std::vector<QString>& queue)
{
    if (queue.empty())
        return {};
    QString answer = queue.front();
    queue.erase(queue.begin());
    return answer;
}

} // namespace

QString MessageRecorder::chooseFile(const FileRequest& request)
{
    fileRequests.push_back(request);
    return takeFront(fileAnswers);
}

// A queued answer is used up even for a one-button request, which returns that button. For
// example, with answers {No}, msg::error gets Ok and the No is gone.
MessageButton MessageRecorder::show(const MessageRequest& request)
{
    messages.push_back(request);
    MessageButton answer = defaultAnswer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
    }
    if (request.buttons.size() == 1)
        return request.buttons.front();
    return answer;
}

// An empty queue answers with defaultTextAnswer.
std::optional<QString> MessageRecorder::inputText(const TextInputRequest& request)
{
    textInputs.push_back(request);
    if (textAnswers.empty())
        return defaultTextAnswer;
    // Rotate the first answer to the back and pop it there: moving it out of the
    // front into a local made GCC 12's optimiser report a false "maybe uninitialized".
    std::rotate(textAnswers.begin(), textAnswers.begin() + 1, textAnswers.end());
    std::optional<QString> answer = std::move(textAnswers.back());
    textAnswers.pop_back();
    return answer;
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto& m : messages)
        out << m.text;
    return out;
}

// previous_ comes from setMessageSink(recorder_), so recorder_ must already be built when it is
// filled.
ScopedMessageRecorder::ScopedMessageRecorder()
    : recorder_(std::make_shared<MessageRecorder>()), previous_(setMessageSink(recorder_))
{
}

// Puts back the sink that was there at construction, so nested recorders must end in reverse
// order.
ScopedMessageRecorder::~ScopedMessageRecorder()
{
    setMessageSink(previous_);
}

} // namespace zet
