#pragma once

#include "zet/common/Messages.h"

#include <functional>

namespace zet::ui {

// Shows zet::msg requests as modal QMessageBox dialogs titled like the class
// library's message dialogs ("Error", "Warning", "Information", "Confirm"; the
// application title for plain boxes). A Help button, when the request has a
// help context, calls the help handler and keeps the box open.
class MessageBoxSink : public MessageSink {
public:
    MessageButton show(const MessageRequest& request) override;
    QString chooseFolder(const FolderRequest& request) override;
    // QInputDialog with the request's caption and prompt.
    QString inputBox(const InputBoxRequest& request) override;
    // QColorDialog opened on the colour.
    std::optional<TColor> chooseColor(TColor initial) override;
    // A text input dialog with OK and Cancel.
    std::optional<QString> inputText(const TextInputRequest& request) override;
    QString chooseFile(const FileRequest& request) override;

    // A message's text as the box shows it: a carriage return on its own
    // (the line break of the system's texts) becomes a line feed.
    static QString DisplayText(const QString& text);

    static void setHelpHandler(std::function<void(int)> handler);
};

// Installs a MessageBoxSink for the process.
void installMessageBoxes();

} // namespace zet::ui
