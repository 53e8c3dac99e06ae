/*
 * Shows the program's messages, prompts and choices of file, folder and colour with Qt's standard
 * dialogs, each parented to the active window. show maps the requested buttons onto standard
 * message box buttons and remembers which added button stands for which request button. It then
 * runs the box until a choice other than help is made. An optional help handler is kept in a
 * function-local static that all sinks share; it is called for the help button, and the box then
 * reopens. installMessageBoxes passes a new sink to setMessageSink.
 */
#include "zet/ui/MessageBoxSink.h"

#include "zet/ui/QtColors.h"

#include <QApplication>
#include <QFileDialog>
#include <QColorDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace zet::ui {

namespace {

std::function<void(int)>& helpHandler()
{
    // Empty until setHelpHandler is called; while it is empty, no help button is added.
    static std::function<void(int)> handler;
    return handler;
}

QMessageBox::StandardButton toStandard(MessageButton b)
{
    switch (b) {
    case MessageButton::Ok: return QMessageBox::Ok;
    case MessageButton::Cancel: return QMessageBox::Cancel;
    case MessageButton::Yes: return QMessageBox::Yes;
    case MessageButton::No: return QMessageBox::No;
    case MessageButton::Abort: return QMessageBox::Abort;
    case MessageButton::Retry: return QMessageBox::Retry;
    case MessageButton::Ignore: return QMessageBox::Ignore;
    // None has no standard button, so it maps to NoButton.
    case MessageButton::None: break;
    }
    return QMessageBox::NoButton;
}

} // namespace

void MessageBoxSink::setHelpHandler(std::function<void(int)> handler) { helpHandler() = std::move(handler); }

MessageButton MessageBoxSink::show(const MessageRequest& request)
{
    // The active window may be null, and the box then has no parent.
    QMessageBox box(QApplication::activeWindow());
    switch (request.kind) {
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("Error"));
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("Warning"));
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Information"));
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QStringLiteral("Confirm"));
        break;
    case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        box.setWindowTitle(QApplication::applicationDisplayName());
        break;
    }
    // Passed through DisplayText so that carriage returns become line feeds.
    box.setText(DisplayText(request.text));
    std::map<QAbstractButton*, MessageButton> map;
    for (const MessageButton b : request.buttons)
        map[box.addButton(toStandard(b))] = b;
    // The first requested button becomes the default, the one Enter takes.
    if (!request.buttons.empty())
        box.setDefaultButton(qobject_cast<QPushButton*>(box.button(toStandard(request.buttons.front()))));
    QPushButton* help = nullptr;
    // A helpContext of 0 means no help; the button also needs a handler to be set.
    if (request.helpContext != 0 && helpHandler())
        help = box.addButton(QMessageBox::Help);
    if (request.position)
        box.move(*request.position);
    // The loop reopens the box after help, so the help button never ends the dialog.
    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (help && clicked == help) {
            helpHandler()(request.helpContext);
            continue;
        }
        // A click on a mapped button answers with its request value.
        const auto it = map.find(clicked);
        if (it != map.end())
            return it->second;
        // Closed with Escape or the close box.
        for (const MessageButton b : request.buttons)
            if (b == MessageButton::Cancel || b == MessageButton::No)
                return b;
        // Without Cancel or No, the last requested button answers a closed box: buttons Ok and
        // Retry give Retry, and no buttons give None.
        return request.buttons.empty() ? MessageButton::None : request.buttons.back();
    }
}

QString MessageBoxSink::chooseFolder(const FolderRequest& request)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.title, request.startFolder);
}

QString MessageBoxSink::inputBox(const InputBoxRequest& request)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), request.caption, request.prompt,
                                               QLineEdit::Normal, request.defaultText, &ok);
    // A cancelled box gives back the default text unchanged.
    return ok ? text : request.defaultText;
}

std::optional<TColor> MessageBoxSink::chooseColor(TColor initial)
{
    const QColor chosen = QColorDialog::getColor(toQColor(initial), QApplication::activeWindow());
    // An invalid colour means the dialog was cancelled, so nullopt is returned.
    if (!chosen.isValid())
        return std::nullopt;
    return fromQColor(chosen);
}

std::optional<QString> MessageBoxSink::inputText(const TextInputRequest& request)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), request.title, request.prompt,
                                               QLineEdit::Normal, request.defaultText, &ok);
    // Unlike inputBox, a cancel is kept apart from an empty answer.
    if (!ok)
        return std::nullopt;
    return text;
}

QString MessageBoxSink::chooseFile(const FileRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.startFolder, request.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Archives come from other systems: "ZET*.zip" also finds "zet_data.ZIP".
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // An accepted dialog with no selection also returns an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString MessageBoxSink::DisplayText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // CRLF becomes one line feed and a lone CR becomes a line feed: "a\r\nb\rc" gives
        // "a\nb\nc".
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                continue; // the line feed that follows makes the break
            out += QLatin1Char('\n');
        } else {
            out += c;
        }
    }
    return out;
}

void installMessageBoxes() { setMessageSink(std::make_shared<MessageBoxSink>()); }

} // namespace zet::ui
