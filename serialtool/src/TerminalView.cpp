#include "zet/serialtool/TerminalView.h"

#include "zet/common/CodePage.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>

namespace zet::serialtool {

TerminalView::TerminalView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setUndoRedoEnabled(false);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setMaximumBlockCount(MaxLines);
    batch_.setSingleShot(true);
    batch_.setInterval(30);
    connect(&batch_, &QTimer::timeout, this, &TerminalView::flushPending);
}

void TerminalView::appendData(const QByteArray& bytes)
{
    const QString text = fromCp1252(bytes);
    pending_.reserve(pending_.size() + text.size());
    for (const QChar c : text) {
        if (c == '\n') {
            if (!lastWasCr_)
                pending_ += '\n';
            lastWasCr_ = false;
            continue;
        }
        lastWasCr_ = c == '\r';
        if (c == '\r')
            pending_ += '\n';
        else if (c == '\t' || c.unicode() >= 0x20)
            pending_ += c;
    }
    if (!batch_.isActive())
        batch_.start();
}

void TerminalView::flushPending()
{
    batch_.stop();
    if (pending_.isEmpty())
        return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(pending_);
    pending_.clear();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TerminalView::clearScreen()
{
    batch_.stop();
    pending_.clear();
    lastWasCr_ = false;
    clear();
}

QString TerminalView::screenText()
{
    flushPending();
    return toPlainText();
}

QSize TerminalView::sizeHint() const
{
    const QFontMetrics fm(font());
    const int frame = 2 * frameWidth() + 8;
    return {fm.horizontalAdvance(QLatin1Char('M')) * Columns + frame +
                verticalScrollBar()->sizeHint().width(),
            fm.lineSpacing() * Rows + frame};
}

} // namespace zet::serialtool
