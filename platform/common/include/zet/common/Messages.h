#pragma once

#include "zet/common/Colors.h"

#include <QPoint>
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
    // In the order they are given; the first is the default button (the box
    // itself lays standard buttons out by their role).
    std::vector<MessageButton> buttons;
    int helpContext = 0; // 0: no Help button
    // Top-left corner of the box on the screen; none centres it as usual.
    std::optional<QPoint> position;
};

// A folder selection dialog: its title and the folder it opens on.
struct FolderRequest {
    QString title;
    QString startFolder;
};

// The class library's InputBox: a caption, a prompt and an edit that starts
// with the default text.
struct InputBoxRequest {
    QString caption;
    QString prompt;
    QString defaultText;
};
struct FileRequest;

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows the box and returns the button pressed (Cancel/No when closed).
    virtual MessageButton show(const MessageRequest& request) = 0;

    // Shows the folder selection dialog; the chosen folder, or an empty text
    // when the user cancelled. A sink without dialogs cancels.
    virtual QString chooseFolder(const FolderRequest& request);
    // The input box: the typed text on OK, the default text on Cancel.
    virtual QString inputBox(const InputBoxRequest& request) { return request.defaultText; }
    // The colour dialog opened on `initial`: the chosen colour on OK, none on
    // Cancel.
    virtual std::optional<TColor> chooseColor(TColor /*initial*/) { return std::nullopt; }
    // Text input: the text entered, or nothing when the box was cancelled.
    // A sink that shows no boxes answers Cancel.
    virtual std::optional<QString> inputText(const TextInputRequest& request)
    {
        (void)request;
        return std::nullopt;
    }
    // The file selection dialog; empty when cancelled. A sink without
    // dialogs cancels.
    virtual QString chooseFile(const FileRequest& request);
};

// Installs the sink for the process and returns the previous one. Without a
// sink, messages go to stderr and questions are answered with their last
// No or Cancel button (else their last button).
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
// Yes/No question whose default button (Enter) is No, for a Yes that
// overwrites something; true for Yes.
bool confirmDefaultNo(const QString& text, int helpContext = 0);
// Yes/No question in a box placed with its top-left corner at `position`
// (screen coordinates); true for Yes.
bool confirmAt(const QString& text, QPoint position);
// Any set of buttons.
MessageButton ask(MessageKind kind, const QString& text, std::vector<MessageButton> buttons,
                  int helpContext = 0);

// Input box and colour dialog (see MessageSink). Without a sink: the default
// text, and no colour.
QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText = {});
std::optional<TColor> chooseColor(TColor initial);
} // namespace msg

namespace msg {
// The folder selection dialog; empty when cancelled (also without a sink).
QString chooseFolder(const QString& title, const QString& startFolder = {});
// A text input box titled `title` with `prompt` above the edit, which starts
// with `defaultText`. Nothing when cancelled (also without a sink).
std::optional<QString> inputText(const QString& title, const QString& prompt,
                                 const QString& defaultText = {});
} // namespace msg

// A file to open: the dialog's title, the folder it opens on and its filter
// ("ZET Import Data (ZET*.zip)"; the patterns match ignoring letter case).
struct FileRequest {
    QString title;
    QString startFolder;
    QString filter;
};

namespace msg {
// The file selection dialog; the chosen file's full path, or empty when
// cancelled (also without a sink).
QString chooseFile(const QString& title, const QString& startFolder, const QString& filter);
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

    // Folder selection: each request is recorded and answered from the
    // queue; an empty queue (or an empty answer) cancels.
    QString chooseFolder(const FolderRequest& request) override;
    std::vector<FolderRequest> folderRequests;
    std::vector<QString> folderAnswers;
    // Input boxes and colour dialogs: recorded, answered front first; an
    // empty answer (or none left) is Cancel.
    QString inputBox(const InputBoxRequest& request) override;
    std::optional<TColor> chooseColor(TColor initial) override;
    std::vector<InputBoxRequest> inputBoxes;
    std::vector<std::optional<QString>> inputAnswers;
    std::vector<TColor> colorRequests; // the colour each dialog opened on
    std::vector<std::optional<TColor>> colorAnswers;
    // Text input boxes: recorded, answered from the queue (nothing = Cancel),
    // then with defaultTextAnswer.
    std::optional<QString> inputText(const TextInputRequest& request) override;
    std::vector<TextInputRequest> textInputs;
    std::vector<std::optional<QString>> textAnswers;
    std::optional<QString> defaultTextAnswer;
    // File selection: recorded and answered from the queue; an empty queue
    // cancels.
    QString chooseFile(const FileRequest& request) override;
    std::vector<FileRequest> fileRequests;
    std::vector<QString> fileAnswers;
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
