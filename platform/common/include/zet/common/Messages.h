#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zet {

// The message boxes of the programs. Layers below the windows never show a
// box themselves; windows and dialogs call these functions, which go to the
// installed sink: a QMessageBox sink in the programs (zet::ui), a recorder in
// tests, so no test ever waits on a modal box.
enum class MessageKind { Error, Warning, Information, Confirmation, Plain };

enum class MessageButton { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct MessageRequest {
    MessageKind kind = MessageKind::Plain;
    QString text;
    std::vector<MessageButton> buttons; // in the order they are shown
    int helpContext = 0;                // 0: no Help button
};

// A folder selection dialog: its title and the folder it opens on.
struct FolderRequest {
    QString title;
    QString startFolder;
};

struct FileRequest;
struct InputBoxRequest;

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows the box and returns the button pressed (Cancel/No when closed).
    virtual MessageButton show(const MessageRequest& request) = 0;

    // Shows the folder selection dialog; the chosen folder, or an empty text
    // when the user cancelled. A sink without dialogs cancels.
    virtual QString chooseFolder(const FolderRequest& request);

    // The file selection dialog and the input box; empty when cancelled. A
    // sink without dialogs cancels.
    virtual QString chooseFile(const FileRequest& request);
    virtual QString inputBox(const InputBoxRequest& request);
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
} // namespace msg

namespace msg {
// The folder selection dialog; empty when cancelled (also without a sink).
QString chooseFolder(const QString& title, const QString& startFolder = {});
} // namespace msg

// A file to open: the dialog's title, the folder it opens on and its filter
// ("ZET Import Data (ZET*.zip)"; the patterns match ignoring letter case).
struct FileRequest {
    QString title;
    QString startFolder;
    QString filter;
};

// A one-line text entry: the box's title, its prompt and the text it starts
// with.
struct InputBoxRequest {
    QString title;
    QString prompt;
    QString defaultText;
};

namespace msg {
// The file selection dialog; the chosen file's full path, or empty when
// cancelled (also without a sink).
QString chooseFile(const QString& title, const QString& startFolder, const QString& filter);
// The input box; the text entered, or empty when cancelled (also without a
// sink).
QString inputBox(const QString& title, const QString& prompt, const QString& defaultText = {});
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

    // File selection and input box: recorded and answered from their queues;
    // an empty queue cancels.
    QString chooseFile(const FileRequest& request) override;
    std::vector<FileRequest> fileRequests;
    std::vector<QString> fileAnswers;
    QString inputBox(const InputBoxRequest& request) override;
    std::vector<InputBoxRequest> inputBoxRequests;
    std::vector<QString> inputBoxAnswers;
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
