/*
 * Shows received serial text as a fixed-width terminal whose lines wrap at Columns characters and
 * which keeps at most MaxLines lines. appendData decodes each chunk, appends printable runs to the
 * last line and starts a new line on CR or LF, then starts a single-shot timer so a burst of
 * chunks costs one scroll-bar update and repaint. totalRows_ caches the wrapped rows of every line
 * but the last, which is still growing; the scroll bar and painting add the last line's rows
 * themselves. The scroll bar value is the first visible wrapped row. lines_ must hold at least one
 * line, because back() is read throughout.
 */
#include "zet/serialtool/TerminalView.h"

#include "zet/common/CodePage.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace zet::serialtool {

TerminalView::TerminalView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    batch_.setSingleShot(true);
    batch_.setInterval(30);
    connect(&batch_, &QTimer::timeout, this, &TerminalView::flushPending);
}

// At least one row even when empty; a line of 2*Columns+1 characters takes 3 rows.
qsizetype TerminalView::rowsOf(const QString& line)
{
    return std::max<qsizetype>(1, (line.size() + Columns - 1) / Columns);
}

// Adds the finished last line's rows to totalRows_, then drops the oldest lines past MaxLines and
// subtracts their rows, so the cache stays the sum over all lines but the last.
void TerminalView::newLine()
{
    totalRows_ += rowsOf(lines_.back());
    lines_.emplace_back();
    while (static_cast<int>(lines_.size()) > MaxLines) {
        totalRows_ -= rowsOf(lines_.front());
        lines_.pop_front();
    }
}

void TerminalView::appendData(const QByteArray& bytes)
{
    const QString text = fromCp1252(bytes);
    const QChar* c = text.constData();
    const QChar* const end = c + text.size();
    while (c != end) {
        // The printable run up to the next control character goes in whole.
        const QChar* run = c;
        // Tab counts as printable and is stored as it is; other characters below 0x20 are handled
        // one at a time below.
        while (run != end && (run->unicode() >= 0x20 || *run == QLatin1Char('\t')))
            ++run;
        if (run != c) {
            lines_.back().append(c, run - c);
            lastWasCr_ = false;
            c = run;
            continue;
        }
        // A LF right after a CR was already broken by the CR, so CR LF gives one break; a lone LF
        // breaks, and CR CR gives an empty line.
        if (*c == QLatin1Char('\n')) {
            if (!lastWasCr_)
                newLine();
            lastWasCr_ = false;
        } else if (*c == QLatin1Char('\r')) {
            newLine();
            lastWasCr_ = true;
        } else {
            // Other control characters are dropped but still end a pending CR, so CR, another
            // control character and LF give two breaks.
            lastWasCr_ = false;
        }
        ++c;
    }
    dirty_ = true;
    // A running timer is not restarted, so a steady stream still repaints every interval instead
    // of waiting for a pause.
    if (!batch_.isActive())
        batch_.start();
}

void TerminalView::flushPending()
{
    // Stopped here because screenText also calls this directly, which makes a pending timeout
    // unneeded.
    batch_.stop();
    if (!dirty_)
        return;
    dirty_ = false;
    updateScrollBar();
    // Each flush jumps to the end, following the newest data even if the view was scrolled up.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

void TerminalView::clearScreen()
{
    batch_.stop();
    // One empty line rather than none, because the other members read lines_.back().
    lines_.assign(1, QString());
    totalRows_ = 0;
    lastWasCr_ = false;
    dirty_ = false;
    updateScrollBar();
    viewport()->update();
}

QString TerminalView::screenText()
{
    // Pending changes are flushed first; lines are joined with '\n' and carry no wrapping breaks.
    flushPending();
    qsizetype size = 0;
    for (const QString& line : lines_)
        size += line.size() + 1;
    QString text;
    text.reserve(size);
    for (const QString& line : lines_) {
        if (&line != &lines_.front())
            text += QLatin1Char('\n');
        text += line;
    }
    return text;
}

void TerminalView::updateScrollBar()
{
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    // visibleRows is at least 1, so the page step stays positive; with 50 rows and 20 visible the
    // range is 0 to 30.
    const int visibleRows = std::max(1, viewport()->height() / lineHeight);
    const qsizetype rows = totalRows_ + rowsOf(lines_.back());
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<qsizetype>(0, rows - visibleRows)));
    verticalScrollBar()->setPageStep(visibleRows);
    verticalScrollBar()->setSingleStep(1);
}

void TerminalView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The view stays pinned to the end across a resize only if it was at the end before.
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    updateScrollBar();
    if (atEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TerminalView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    const QFontMetrics fm = fontMetrics();
    const int lineHeight = std::max(1, fm.lineSpacing());
    // One extra row covers a partly visible row at the bottom.
    const int visibleRows = viewport()->height() / lineHeight + 1;
    const qsizetype firstRow = verticalScrollBar()->value();

    // Find the line holding the first visible row, counting from whichever
    // end is nearer.
    const qsizetype allRows = totalRows_ + rowsOf(lines_.back());
    qsizetype index = 0;
    qsizetype row = 0;
    if (firstRow > allRows / 2) {
        index = static_cast<qsizetype>(lines_.size());
        row = allRows;
        while (index > 0 && row > firstRow) {
            --index;
            row -= rowsOf(lines_[static_cast<size_t>(index)]);
        }
    } else {
        while (index + 1 < static_cast<qsizetype>(lines_.size()) &&
               row + rowsOf(lines_[static_cast<size_t>(index)]) <= firstRow) {
            row += rowsOf(lines_[static_cast<size_t>(index)]);
            ++index;
        }
    }

    // Rows above firstRow inside the first line are skipped; row r of a line draws Columns
    // characters from offset r*Columns.
    int y = fm.ascent() + 2;
    int drawn = 0;
    for (; index < static_cast<qsizetype>(lines_.size()) && drawn < visibleRows; ++index) {
        const QString& line = lines_[static_cast<size_t>(index)];
        const qsizetype rows = rowsOf(line);
        for (qsizetype r = 0; r < rows && drawn < visibleRows; ++r, ++row) {
            if (row < firstRow)
                continue;
            painter.drawText(4, y, line.mid(r * Columns, Columns));
            y += lineHeight;
            ++drawn;
        }
    }
}

QSize TerminalView::sizeHint() const
{
    const QFontMetrics fm(font());
    // A margin of 8 pixels plus the frame on both sides; the width also holds Columns 'M' advances
    // and the scroll bar.
    const int frame = 2 * frameWidth() + 8;
    return {fm.horizontalAdvance(QLatin1Char('M')) * Columns + frame +
                verticalScrollBar()->sizeHint().width(),
            fm.lineSpacing() * Rows + frame};
}

} // namespace zet::serialtool
