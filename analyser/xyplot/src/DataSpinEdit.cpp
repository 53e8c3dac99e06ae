#include "DataSpinEdit.h"

#include <QLineEdit>

#include <algorithm>

namespace zet::xyplot {

DataSpinEdit::DataSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    link_.writePending = [this] {
        if (db::Field* f = link_.field())
            f->setAsInteger(value());
    };
    connect(&link_, &dbcontrols::DataLink::recordChanged, this, &DataSpinEdit::load);
    connect(&link_, &dbcontrols::DataLink::fieldChanged, this, &DataSpinEdit::load);
    connect(&link_, &dbcontrols::DataLink::stateChanged, this, &DataSpinEdit::load);
    connect(this, &QSpinBox::valueChanged, this, &DataSpinEdit::onChanged);
    load();
}

void DataSpinEdit::setSteps(int lowest, int highest)
{
    lowest_ = lowest;
    highest_ = std::max(lowest, highest);
    load();
}

// The range is the steps' range, widened to hold a stored value outside it;
// an empty field is shown as the special value one below the range.
void DataSpinEdit::show(int value, bool empty)
{
    loading_ = true;
    empty_ = empty;
    const int low = empty ? lowest_ - 1 : std::min(lowest_, value);
    setSpecialValueText(empty ? QStringLiteral(" ") : QString());
    setRange(low, std::max(highest_, value));
    setValue(empty ? low : value);
    loading_ = false;
}

void DataSpinEdit::load()
{
    // A value set and not yet written stays shown (the edit it starts tells
    // of a new state first).
    if (link_.modified())
        return;
    db::Field* f = link_.field();
    if (!f || f->isNull())
        show(lowest_, true);
    else
        show(f->asInteger(), false);
    setReadOnly(!link_.canModify());
}

void DataSpinEdit::stepBy(int steps)
{
    if (isReadOnly() || steps == 0)
        return;
    const int current = value();
    int next = 0;
    if (!empty_ && current >= lowest_ && current <= highest_) {
        const int span = highest_ - lowest_ + 1;
        next = current + steps;
        if (wrapping())
            next = lowest_ + ((next - lowest_) % span + span) % span;
        else
            next = std::clamp(next, lowest_, highest_);
    } else {
        next = steps > 0 ? lowest_ : highest_;
    }
    show(next, false);
    selectAll();
    store();
}

void DataSpinEdit::onChanged(int value)
{
    if (loading_)
        return;
    // Typed over an empty field: the special value is no number to store.
    if (empty_ && value == minimum())
        return;
    if (empty_ || minimum() != std::min(lowest_, value) || maximum() != std::max(highest_, value)) {
        const int cursor = lineEdit()->cursorPosition();
        show(value, false);
        lineEdit()->setCursorPosition(cursor);
    }
    store();
}

void DataSpinEdit::store()
{
    if (!link_.canModify()) {
        load();
        return;
    }
    link_.setModified(true);
    if (!link_.editing() && !link_.edit()) {
        link_.setModified(false);
        load();
        return;
    }
    link_.commit();
}

} // namespace zet::xyplot
