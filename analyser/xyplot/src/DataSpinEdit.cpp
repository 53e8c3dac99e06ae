#include "DataSpinEdit.h"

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

void DataSpinEdit::load()
{
    loading_ = true;
    if (db::Field* f = link_.field())
        setValue(f->asInteger());
    setReadOnly(!link_.canModify());
    loading_ = false;
}

void DataSpinEdit::onChanged(int)
{
    if (loading_ || !link_.canModify())
        return;
    link_.setModified(true);
    if (!link_.editing() && !link_.edit()) {
        link_.setModified(false);
        load();
        return;
    }
    link_.commit();
}

} // namespace zet::xyplot
