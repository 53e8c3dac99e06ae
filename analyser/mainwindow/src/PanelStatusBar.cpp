#include "zet/mainwindow/PanelStatusBar.h"

#include "zet/ui/FormScale.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace zet::mainwindow {

namespace {

// A panel of a given width (design pixels, scaled to its font) while the bar
// has room; when it has not, a fixed panel gives way down to its text, so no
// panel's text is cut. The last panel never gets less than its width.
class PanelLabel : public QLabel {
public:
    PanelLabel(const QString& text, int designWidth, bool last, QWidget* parent)
        : QLabel(text, parent), width_(designWidth), last_(last)
    {
    }
    QSize sizeHint() const override { return atLeastWidth(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override
    {
        return last_ ? atLeastWidth(QLabel::minimumSizeHint()) : QLabel::minimumSizeHint();
    }

private:
    QSize atLeastWidth(QSize size) const
    {
        return {std::max(size.width(), ui::FormScale::of(this).x(width_)), size.height()};
    }

    int width_;
    bool last_;
};

} // namespace

PanelStatusBar::PanelStatusBar(const std::vector<Panel>& panels, QWidget* parent) : QFrame(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Panel& p = panels[i];
        const bool last = i + 1 == panels.size();
        auto* label = new PanelLabel(p.text, p.width, last, this);
        label->setAlignment(p.alignment);
        if (p.bevel)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The last panel reaches the right edge, as in any status bar; its
        // width is then the least it gets.
        if (last) {
            layout->addWidget(label, 1);
        } else {
            if (p.width > 0)
                label->setMaximumWidth(p.width);
            layout->addWidget(label, p.width > 0 ? 0 : 1);
        }
        labels_.push_back(label);
        states_.push_back({p.text, false});
    }
}

QLabel* PanelStatusBar::panel(int index) const
{
    return index >= 0 && index < panelCount() ? labels_[static_cast<std::size_t>(index)] : nullptr;
}

QString PanelStatusBar::panelText(int index) const
{
    const QLabel* label = panel(index);
    return label ? label->text() : QString();
}

void PanelStatusBar::setPanelText(int index, const QString& text)
{
    QLabel* label = panel(index);
    if (!label)
        return;
    State& state = states_[static_cast<std::size_t>(index)];
    state.own = text;
    if (!state.held)
        label->setText(text);
}

void PanelStatusBar::holdPanel(int index, const QString& text)
{
    if (QLabel* label = panel(index)) {
        states_[static_cast<std::size_t>(index)].held = true;
        label->setText(text);
    }
}

void PanelStatusBar::releasePanel(int index)
{
    if (QLabel* label = panel(index)) {
        State& state = states_[static_cast<std::size_t>(index)];
        state.held = false;
        label->setText(state.own);
    }
}

bool PanelStatusBar::isHeld(int index) const
{
    return panel(index) && states_[static_cast<std::size_t>(index)].held;
}

QString PanelStatusBar::ownText(int index) const
{
    return panel(index) ? states_[static_cast<std::size_t>(index)].own : QString();
}

} // namespace zet::mainwindow
