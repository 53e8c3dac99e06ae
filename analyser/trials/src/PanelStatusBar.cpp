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
        if (p.width > 0) {
            label->setFixedWidth(p.width);
            layout->addWidget(label);
        } else {
            layout->addWidget(label, 1);
            stretched = true;
        }
        labels_.push_back(label);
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
    if (QLabel* label = panel(index))
        label->setText(text);
}

} // namespace zet::trials
