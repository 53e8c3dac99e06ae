/*
 * Builds a row of labelled status panels and lets callers hold a panel on temporary text. Each
 * panel keeps its own text; while held, setPanelText stores new text without showing it, and
 * releasePanel shows the stored text again. Every accessor goes through panel(), so an index out
 * of range changes nothing and reads give an empty value.
 */
#include "zet/trials/PanelStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zet::trials {

PanelStatusBar::PanelStatusBar(const std::vector<Panel>& panels, QWidget* parent) : QFrame(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    bool stretched = false;
    for (const Panel& p : panels) {
        auto* label = new QLabel(p.text, this);
        label->setAlignment(p.alignment);
        if (p.bevel)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // A width of zero or less lets the panel take spare space; when no panel does, the
        // trailing stretch keeps the fixed panels packed to the left.
        if (p.width > 0) {
            label->setFixedWidth(p.width);
            layout->addWidget(label);
        } else {
            layout->addWidget(label, 1);
            stretched = true;
        }
        labels_.push_back(label);
        states_.push_back({p.text, false});
    }
    if (!stretched)
        layout->addStretch(1);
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

// Holds are not counted and the own text is untouched, so a single release after two holds shows
// the own text again.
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

} // namespace zet::trials
