/*
 * A row of checkable tool buttons that wraps onto further lines as the width runs out, with only
 * the tab at current_ checked. place lays the buttons out from left to right, starting a new line
 * when the next button would pass the width, and returns the total height. heightForWidth uses
 * place only to measure, while relayout moves the buttons and fixes the widget's height. Clicking
 * a tab makes it current and emits tabClicked.
 */
#include "zet/mainwindow/WrappingTabBar.h"

#include <QResizeEvent>
#include <QToolButton>

namespace zet::mainwindow {

WrappingTabBar::WrappingTabBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WrappingTabBar"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Height-for-width lets layouts ask heightForWidth how tall the wrapped tabs are at a given
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappingTabBar::clear()
{
    for (QToolButton* b : tabs_)
        delete b;
    tabs_.clear();
    current_ = -1;
    relayout();
}

int WrappingTabBar::addTab(const QString& text)
{
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The lambda captures the index by value; it stays right because tabs are only appended or
    // cleared all at once.
    const int index = int(tabs_.size());
    connect(b, &QToolButton::clicked, this, [this, index] {
        setCurrentIndex(index);
        emit tabClicked(index);
    });
    tabs_.push_back(b);
    b->show();
    // The first tab added becomes current.
    if (current_ < 0)
        setCurrentIndex(0);
    relayout();
    return index;
}

QString WrappingTabBar::tabText(int index) const
{
    return index >= 0 && index < count() ? tabs_[std::size_t(index)]->text() : QString();
}

void WrappingTabBar::setTabIcon(int index, const QIcon& icon)
{
    if (index >= 0 && index < count())
        tabs_[std::size_t(index)]->setIcon(icon);
    relayout();
}

void WrappingTabBar::setCurrentIndex(int index)
{
    // -1 is accepted and unchecks every tab; other out-of-range indexes are ignored.
    if (index < -1 || index >= count())
        return;
    current_ = index;
    for (int i = 0; i < count(); ++i)
        tabs_[std::size_t(i)]->setChecked(i == index);
}

int WrappingTabBar::place(int width, bool move)
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    int lines = tabs_.empty() ? 0 : 1;
    for (QToolButton* b : tabs_) {
        const QSize size = b->sizeHint();
        // The x > 0 test lets a button wider than the bar sit alone on its line. Example with
        // width 100 and buttons 60, 60 and 30: the second one wraps (60+60 > 100), the third fits
        // beside it (60+30), so there are two lines.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight;
            lineHeight = 0;
            ++lines;
        }
        if (move)
            b->setGeometry(x, y, size.width(), size.height());
        x += size.width();
        lineHeight = std::max(lineHeight, size.height());
    }
    // The line count is stored only by a real layout, not by a measurement.
    if (move)
        lines_ = lines;
    return y + lineHeight;
}

int WrappingTabBar::heightForWidth(int width) const
{
    // With move false, place changes no member, so this const call only measures.
    return const_cast<WrappingTabBar*>(this)->place(width, false);
}

QSize WrappingTabBar::sizeHint() const
{
    // Before the widget has a width, 400 pixels stands in for measuring.
    return {width() > 0 ? width() : 400, heightForWidth(width() > 0 ? width() : 400)};
}

QSize WrappingTabBar::minimumSizeHint() const
{
    return {0, heightForWidth(width())};
}

void WrappingTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void WrappingTabBar::relayout()
{
    const int height = place(width(), true);
    // The height is fixed only when it differs, which avoids needless layout requests.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

} // namespace zet::mainwindow
