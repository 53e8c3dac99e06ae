/*
 * Binds an editable combo box to one text field of a table through a DataLink. load() copies the
 * field's text into the box, and loading_ marks those changes so they are not taken as user input.
 * Taking an entry from the list writes its text to the field at once through onChosen. Typing only
 * marks the link modified; the typed text reaches the field through writePending when the link
 * commits on focus loss, or when DataLink::updateRecord writes every pending link of the table.
 * PopupChoice decides which row an open or closed list passes to onChosen.
 */
#include <zet/common/Error.h>
#include <zet/common/Messages.h>
#include <zet/dbcontrols/DataComboBox.h>

#include "PopupChoice.h"

#include <QLineEdit>

namespace zet::dbcontrols {

DataComboBox::DataComboBox(QWidget* parent) : QComboBox(parent), choice_(new PopupChoice(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // DataLink::commit and DataLink::updateRecord call this to store the text that was typed but
    // not yet written.
    link_.writePending = [this] {
        if (db::Field* f = link_.field())
            f->setText(currentText());
    };
    connect(&link_, &DataLink::recordChanged, this, &DataComboBox::load);
    connect(&link_, &DataLink::fieldChanged, this, &DataComboBox::load);
    connect(&link_, &DataLink::stateChanged, this, &DataComboBox::load);
    // An entry changed on the closed box (keys, the wheel) is a choice as
    // one taken in the open list, close-up included; the list's row
    // repeated after the list closed shows the field as the close-up left it.
    choice_->onActivated(
        [this](int index) {
            onChosen(index);
            emit closeUp();
        },
        [this] {
            link_.setModified(false);
            load();
        });
    connect(this, &QComboBox::editTextChanged, this, &DataComboBox::onEdited);
    load();
}

void DataComboBox::setItems(const QStringList& items)
{
    loading_ = true;
    clear();
    addItems(items);
    loading_ = false;
    load();
}

void DataComboBox::setReadOnlyData(bool readOnly)
{
    link_.setReadOnly(readOnly);
    load();
}

void DataComboBox::load()
{
    // Typed text not yet written stays on screen; reloading here would replace it with the stored
    // value.
    if (link_.modified())
        return;
    loading_ = true;
    db::Field* f = link_.field();
    const QString shown = f ? f->text() : QString();
    // Only an exact, case-sensitive match is selected. A field text that is not in the list gives
    // -1, and the edit text is set below so the value still shows.
    const int index = findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
    shownIndex_ = index;
    if (isEditable() && currentText() != shown)
        setEditText(shown);
    if (lineEdit())
        lineEdit()->setReadOnly(!link_.canModify());
    loading_ = false;
}

void DataComboBox::onChosen(int index)
{
    if (loading_)
        return;
    // Picking the row already shown changes nothing, unless typed text is pending and the pick
    // must replace it.
    if (index == shownIndex_ && !link_.modified())
        return;
    if (!link_.canModify() || index < 0) {
        load();
        return;
    }
    // The chosen entry replaces any pending typed text, so the flag is cleared before the write.
    link_.setModified(false);
    try {
        if (!link_.editing())
            link_.table()->edit();
        link_.field()->setText(itemText(index));
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
    load();
    emit changed();
}

void DataComboBox::onEdited(const QString& text)
{
    if (loading_ || !lineEdit() || !lineEdit()->hasFocus() || !link_.canModify() || choice_->echoPending())
        return;
    link_.setModified(true);
    // The table refused to enter edit mode, after edit() showed the message, so the typing is
    // undone by reloading the stored value.
    if (!link_.editing() && !link_.edit()) {
        link_.setModified(false);
        load();
        return;
    }
    if (currentText() != text) {
        loading_ = true;
        setEditText(text);
        loading_ = false;
    }
    emit changed();
}

void DataComboBox::showPopup()
{
    emit dropDown();
    popupShown_ = true;
    choice_->watch();
    QComboBox::showPopup();
}

void DataComboBox::hidePopup()
{
    // The row taken in the list is stored before the close-up is told.
    choice_->close(popupShown_, shownIndex_, [this](int row) { onChosen(row); });
    if (popupShown_) {
        popupShown_ = false;
        emit closeUp();
    }
}

void DataComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (link_.modified()) {
        // Leaving the box writes the typed text; after a refused write the text stays pending
        // because modified() is still set.
        link_.commit();
        load();
    }
}

} // namespace zet::dbcontrols
