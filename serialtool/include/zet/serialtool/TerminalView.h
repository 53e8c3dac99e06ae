#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QString>
#include <QTimer>

#include <deque>

namespace zet::serialtool {

// The receive window: shows what arrives, 80 columns by 18 rows, read only,
// without local echo. CR LF, LF and a lone CR each start a new line; other
// control characters except TAB are not shown. A line longer than the width
// wraps onto the next rows. Only the last MaxLines lines (the one being
// received included) are kept.
//
// Received text is kept as a list of lines and only the visible rows are
// drawn, so what a batch costs depends on its own size, never on how much
// the window already holds. The display is refreshed at most every 30 ms.
class TerminalView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int Columns = 80;
    static constexpr int Rows = 18;
    static constexpr int MaxLines = 5000;

    explicit TerminalView(QWidget* parent = nullptr);

    void appendData(const QByteArray& bytes);
    // Shows what is pending at once.
    void flushPending();
    void clearScreen();
    // Everything received and kept, lines joined by "\n".
    QString screenText();
    // The lines kept, the one being received last.
    qsizetype lineCount() const { return static_cast<qsizetype>(lines_.size()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static qsizetype rowsOf(const QString& line);
    void newLine();
    void updateScrollBar();

    std::deque<QString> lines_{QString()};
    qsizetype totalRows_ = 0; // display rows of all lines but the last
    bool lastWasCr_ = false;
    bool dirty_ = false;
    QTimer batch_;
};

} // namespace zet::serialtool
