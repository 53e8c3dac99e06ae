#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace zet {

// The message boxes of the programs. Layers below the windows never show a
// box themselves; windows and dialogs call these functions, which go to the
// installed sink: a QMessageBox sink in the programs (zet::ui), a recorder in
// tests, so no test ever waits on a modal box.
enum class MessageKind { Error, Warning, Information, Confirmation, Plain };

enum class MessageButton { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// A one-line text asked for in a box with OK and Cancel (the class library's
// InputBox / InputQuery).
struct TextInputRequest {
    QString title;
    QString prompt;
    QString defaultText;
};

struct MessageRequest {
    MessageKind kind = MessageKind::Plain;
    QString text;
    std::vector<MessageButton> buttons; // in the order they are shown
    int helpContext = 0;                // 0: no Help button
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows the box and returns the button pressed (Cancel/No when closed).
    virtual MessageButton show(const MessageRequest& request) = 0;

    // Text input: the text entered, or nothing when the box was cancelled.
    // A sink that shows no boxes answers Cancel.
    virtual std::optional<QString> inputText(const TextInputRequest& request)
    {
        (void)request;
        return std::nullopt;
    }
};

// Installs the sink for the process and returns the previous one. Without a
// sink, messages go to stderr and questions are answered with their last
// button (No / Cancel).
std::shared_ptr<MessageSink> setMessageSink(std::shared_ptr<MessageSink> sink);
std::shared_ptr<MessageSink> messageSink();

namespace msg {
void error(const QString& text, int helpContext = 0);
void warning(const QString& text, int helpContext = 0);
void information(const QString& text, int helpContext = 0);
// The class library's ShowMessage: a plain box with OK.
void show(const QString& text);
// Yes/No question; true for Yes.
bool confirm(const QString& text, int helpContext = 0);
// Any set of buttons.
MessageButton ask(MessageKind kind, const QString& text, std::vector<MessageButton> buttons,
                  int helpContext = 0);

// A text input box titled `title` with `prompt` above the edit, which starts
// with `defaultText`. Nothing when cancelled (also without a sink).
std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& defaultText = {});
} // namespace msg

// Test double: records every request and answers from a queue (then with the
// default answer). Install it with ScopedMessageRecorder.
class MessageRecorder : public MessageSink {
public:
    MessageButton show(const MessageRequest& request) override;

    std::vector<MessageRequest> messages;
    std::vector<MessageButton> answers; // consumed front first
    MessageButton defaultAnswer = MessageButton::Yes;

    QStringList texts() const;
    bool empty() const { return messages.empty(); }
    void clear() { messages.clear(); }

    // Text input boxes: recorded, answered from the queue (nothing = Cancel),
    // then with defaultTextAnswer.
    std::optional<QString> inputText(const TextInputRequest& request) override;
    std::vector<TextInputRequest> textInputs;
    std::vector<std::optional<QString>> textAnswers;
    std::optional<QString> defaultTextAnswer;
};

class ScopedMessageRecorder {
public:
    ScopedMessageRecorder();
    ~ScopedMessageRecorder();
    ScopedMessageRecorder(const ScopedMessageRecorder&) = delete;
    ScopedMessageRecorder& operator=(const ScopedMessageRecorder&) = delete;
    MessageRecorder* operator->() const { return recorder_.get(); }
    MessageRecorder& operator*() const { return *recorder_; }

private:
    std::shared_ptr<MessageRecorder> recorder_;
    std::shared_ptr<MessageSink> previous_;
};

} // namespace zet
