/*
 * Check box for one field: it is checked when the field's text matches checkedValue_, and a toggle
 * writes checkedValue_ or uncheckedValue_ through setText after starting the table's edit.
 */
#include <zet/common/Error.h>
#include <zet/common/Messages.h>
#include <zet/dbcontrols/DataCheckBox.h>

namespace zet::dbcontrols {

DataCheckBox::DataCheckBox(QWidget* parent) : DataCheckBox(QString(), parent) {}

DataCheckBox::DataCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    connect(&link_, &DataLink::recordChanged, this, &DataCheckBox::load);
    connect(&link_, &DataLink::fieldChanged, this, &DataCheckBox::load);
    connect(&link_, &DataLink::stateChanged, this, &DataCheckBox::load);
    connect(this, &QCheckBox::toggled, this, &DataCheckBox::onToggled);
    load();
}

void DataCheckBox::setReadOnlyData(bool readOnly)
{
    link_.setReadOnly(readOnly);
    load();
}

void DataCheckBox::load()
{
    // Guards onToggled so the setChecked below does not write back into the field.
    loading_ = true;
    db::Field* f = link_.field();
    // An unbound field or closed table shows unchecked. The match ignores case.
    setChecked(f && f->text().compare(checkedValue_, Qt::CaseInsensitive) == 0);
    // When the link cannot modify, clicks pass through and the focus is refused, so the user
    // cannot toggle.
    setAttribute(Qt::WA_TransparentForMouseEvents, !link_.canModify());
    setFocusPolicy(link_.canModify() ? Qt::StrongFocus : Qt::NoFocus);
    loading_ = false;
}

void DataCheckBox::onToggled(bool on)
{
    if (loading_)
        return;
    // A toggle that is not allowed here puts the shown state back to the stored one.
    if (!link_.canModify()) {
        load();
        return;
    }
    try {
        if (!link_.editing())
            link_.table()->edit();
        link_.field()->setText(on ? checkedValue_ : uncheckedValue_);
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
    // Reloading after a refusal shows the field's stored value again instead of the refused
    // toggle.
    load();
    emit changed();
}

} // namespace zet::dbcontrols
