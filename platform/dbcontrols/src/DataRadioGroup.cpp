/*
 * Shows a field as a group of radio buttons, with one caption per button and one value string per
 * button. load() checks the button whose value equals the field's text, or none if no value
 * matches. A user click writes that button's value into the field, starting an edit if needed, and
 * then reloads. setItems() rebuilds the buttons with ids 0..n-1, which are also the indexes into
 * values().
 */
#include <zet/common/Error.h>
#include <zet/common/Messages.h>
#include <zet/dbcontrols/DataRadioGroup.h>

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zet::dbcontrols {

DataRadioGroup::DataRadioGroup(QWidget* parent) : DataRadioGroup(QString(), parent) {}

DataRadioGroup::DataRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this))
{
    // A non-exclusive group lets showIndex(-1) leave every button unchecked.
    group_->setExclusive(false);
    new QVBoxLayout(this);
    connect(&link_, &DataLink::recordChanged, this, &DataRadioGroup::load);
    connect(&link_, &DataLink::fieldChanged, this, &DataRadioGroup::load);
    connect(&link_, &DataLink::stateChanged, this, &DataRadioGroup::load);
    connect(group_, &QButtonGroup::idClicked, this, &DataRadioGroup::setItemIndex);
}

void DataRadioGroup::setItems(const QStringList& captions)
{
    // The old buttons go, and the new ones take ids 0..n-1 again.
    for (QRadioButton* b : buttons_)
        delete b;
    buttons_.clear();
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        layout()->addWidget(b);
        group_->addButton(b, i);
        buttons_.push_back(b);
    }
    load();
}

void DataRadioGroup::setValues(const QStringList& values)
{
    values_ = values;
    load();
}

QStringList DataRadioGroup::values() const
{
    QStringList out;
    for (int i = 0; i < int(buttons_.size()); ++i)
        out << (i < values_.size() ? values_[i] : QString::number(i));
    return out;
}

QRadioButton* DataRadioGroup::button(int index) const
{
    return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)] : nullptr;
}

void DataRadioGroup::setReadOnlyData(bool readOnly)
{
    link_.setReadOnly(readOnly);
    load();
}

void DataRadioGroup::showIndex(int index)
{
    loading_ = true;
    for (int i = 0; i < int(buttons_.size()); ++i)
        buttons_[std::size_t(i)]->setChecked(i == index);
    loading_ = false;
    // changed is emitted only when the index really moves, including moves to or from -1.
    const bool changedNow = index != index_;
    index_ = index;
    if (changedNow)
        emit changed();
}

void DataRadioGroup::load()
{
    db::Field* f = link_.field();
    const bool canModify = link_.canModify();
    for (QRadioButton* b : buttons_) {
        // When read-only, buttons ignore the mouse and take no focus, but they are not disabled.
        b->setAttribute(Qt::WA_TransparentForMouseEvents, !canModify);
        b->setFocusPolicy(canModify ? Qt::StrongFocus : Qt::NoFocus);
    }
    // A text found in no value gives -1; with duplicate values, the first match wins.
    showIndex(f ? int(values().indexOf(f->text())) : -1);
}

void DataRadioGroup::setItemIndex(int index)
{
    if (loading_)
        return;
    // A refused click reloads, which undoes the check the click itself made.
    if (!link_.canModify() || index < 0 || index >= int(buttons_.size())) {
        load();
        return;
    }
    try {
        if (!link_.editing())
            link_.table()->edit();
        link_.field()->setText(values()[index]);
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
    // Reloading after a write or an error shows the field's value as it now stands.
    load();
}

} // namespace zet::dbcontrols
