/*
 * A pair of stacked arrow buttons that steps an integer position by one within minimum to maximum,
 * starting at minimum. When a buddy line edit is set, each step starts from the number in its text
 * and writes the result back; `changing` is emitted before each step.
 */
#include "zet/heatbalance/UpDownControl.h"

#include "zet/common/NumberFormat.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zet::heatbalance {

UpDownControl::UpDownControl(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum), position_(minimum)
{
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("Up"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("Down"));
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setFixedSize(16, 11);
        // Clicking never takes focus from the buddy.
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDownControl::setPosition(int position)
{
    // Only stores the clamped value; neither the buddy's text nor `changing` is touched.
    position_ = std::clamp(position, minimum_, maximum_);
}

void UpDownControl::step(int delta)
{
    emit changing();
    int value = position_;
    if (buddy_)
        TryStrToInt(buddy_->text(), value);
    // Clamping stops at the bounds: with 0..10 and buddy text "10", Up gives clamp(11, 0, 10) =
    // 10.
    position_ = std::clamp(value + delta, minimum_, maximum_);
    if (buddy_)
        buddy_->setText(QString::number(position_));
}

} // namespace zet::heatbalance
