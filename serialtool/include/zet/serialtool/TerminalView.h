#pragma once

#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

namespace zet::serialtool {

// The receive window: shows what arrives, 80 columns by 18 rows, read only,
// without local echo. CR LF, LF and a lone CR each start a new line; other
// control characters except TAB are not shown. Text is appended in batches
// (at most every 30 ms) and only the last MaxLines lines are kept.
class TerminalView : public QPlainTextEdit {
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
    // Everything shown, pending text included.
    QString screenText();

    QSize sizeHint() const override;

private:
    QString pending_;
    bool lastWasCr_ = false;
    QTimer batch_;
};

} // namespace zet::serialtool
