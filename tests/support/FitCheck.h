#pragma once

// Finds what a user cannot read or use in a window at the font in use: a
// label, button, check box, radio button, group title, tab or grid column
// title whose text needs more room than it has (cut or elided), a value
// edit, spin box or combo box narrower than its content needs, two sibling
// controls that overlap, and a grid cell in view whose text is cut where the
// grid has room to show it or its column cannot be widened. A label or cell
// elided with its whole text in its tool tip (ui::SetElidedText) counts as
// readable. The import log and the system constants show every column at
// opening.

#include <QObject>
#include <QSet>
#include <QStringList>

class QWidget;

namespace zet::test {

// The problems of `window` and everything visible in it, one line each,
// naming the window, the control and the room it lacks.
QStringList FitProblems(QWidget* window);

// Checks every window of the application as it or a part of it is shown,
// until destroyed: install on the application object.
class WindowFitWatch : public QObject {
public:
    explicit WindowFitWatch(QObject* parent = nullptr);
    // Checks every visible window now.
    void checkAll();
    const QStringList& problems() const { return problems_; }
    // The windows checked: class name and caption.
    QStringList windowsSeen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check(QWidget* window);

    QStringList problems_;
    QSet<QString> seen_;
    QSet<QString> problemSet_;
    bool queued_ = false;
    QSet<QWidget*> pending_;
};

} // namespace zet::test
