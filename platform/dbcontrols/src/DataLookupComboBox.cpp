/*
 * Binds a non-editable combo box to a key field. Its items come from a second table, list_, one
 * per row: each item shows the list field's display text and carries the key field's text as its
 * data. load() selects the item whose data equals the stored key. onChosen writes the chosen key
 * into the field and, when the list is another table, moves that table to the key. Items are
 * rebuilt when the list table's rows or state change, except while the popup is open, and again
 * each time it opens.
 */
#include <zet/common/Error.h>
#include <zet/common/Messages.h>
#include <zet/dbcontrols/DataLookupComboBox.h>

#include "PopupChoice.h"

namespace zet::dbcontrols {

DataLookupComboBox::DataLookupComboBox(QWidget* parent) : QComboBox(parent), choice_(new PopupChoice(this))
{
    setEditable(false);
    connect(&link_, &DataLink::recordChanged, this, &DataLookupComboBox::load);
    connect(&link_, &DataLink::fieldChanged, this, &DataLookupComboBox::load);
    connect(&link_, &DataLink::stateChanged, this, &DataLookupComboBox::load);
    // The items follow the list's rows, not its cursor moves.
    connect(&list_, &DataLink::tableChanged, this, [this] {
        for (const auto& c : listConnections_)
            disconnect(c);
        listConnections_.clear();
        auto refill = [this] {
            // Refilling while the list is open would change its rows under the user; showPopup
            // refills before opening instead.
            if (!popupShown_)
                fillItems();
        };
        if (db::Table* t = list_.table()) {
            listConnections_.push_back(connect(t, &db::Table::rowsChanged, this, refill));
            listConnections_.push_back(connect(t, &db::Table::stateChanged, this, refill));
        }
        refill();
    });
    // An entry changed on the closed box (keys, the wheel) is a choice as
    // one taken in the open list; the list's row repeated after the list
    // closed shows the field as the close-up left it.
    choice_->onActivated([this](int index) { takeChoice(index); },
                         [this] {
                             link_.setModified(false);
                             load();
                         });
}

void DataLookupComboBox::setKeyField(const QString& name)
{
    keyField_ = name;
    fillItems();
}

void DataLookupComboBox::setListField(const QString& name)
{
    listField_ = name;
    fillItems();
}

void DataLookupComboBox::setReadOnlyData(bool readOnly)
{
    link_.setReadOnly(readOnly);
    load();
}

void DataLookupComboBox::fillItems()
{
    loading_ = true;
    clear();
    db::Table* t = list_.table();
    if (t && t->active() && !keyField_.isEmpty()) {
        try {
            db::Field& key = t->fieldByName(keyField_);
            // A missing key or list field throws, and the box is then left with no items.
            db::Field& shown = t->fieldByName(listFieldName());
            const int n = t->recordCount();
            for (int i = 0; i < n; ++i)
                t->withRow(i, [&] { addItem(shown.displayText(), key.text()); });
        } catch (const zet::Error&) {
            clear();
        }
    }
    loading_ = false;
    load();
}

QStringList DataLookupComboBox::keys() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemData(i).toString();
    return out;
}

QString DataLookupComboBox::displayedText() const
{
    return currentIndex() >= 0 ? currentText() : placeholderText();
}

void DataLookupComboBox::load()
{
    loading_ = true;
    db::Field* f = link_.field();
    const QString key = f ? f->text() : QString();
    // An empty key selects nothing, even when an item carries an empty key.
    const int index = key.isEmpty() ? -1 : findData(key);
    setCurrentIndex(index);
    shownIndex_ = index;
    const bool sameField = listFieldName().compare(keyField_, Qt::CaseInsensitive) == 0;
    // When the list shows the key itself, a key with no item still appears as placeholder text;
    // otherwise the box is blank.
    setPlaceholderText(index < 0 && sameField ? key : QString());
    loading_ = false;
}

bool DataLookupComboBox::choose(const QString& key)
{
    const int index = findData(key);
    if (index < 0)
        return false;
    takeChoice(index);
    db::Field* f = link_.field();
    // The result is true only if the field now holds the key; a read-only field or a refused edit
    // leaves it unchanged.
    return f && f->text() == key;
}

void DataLookupComboBox::takeChoice(int index)
{
    onChosen(index);
    // closedByChoice_ tells the close-up's receivers that a row was taken.
    closedByChoice_ = true;
    emit closeUp();
}

void DataLookupComboBox::onChosen(int index)
{
    // There is no typed text in this box, so the row already shown is never a change.
    if (loading_ || index < 0 || index == shownIndex_)
        return;
    if (!link_.canModify()) {
        load();
        return;
    }
    const QString key = itemData(index).toString();
    try {
        if (!link_.editing())
            link_.table()->edit();
        link_.field()->setText(key);
        if (db::Table* t = list_.table(); t && t != link_.table())
            t->locate(keyField_, key);
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
    load();
}

void DataLookupComboBox::showPopup()
{
    emit dropDown();
    fillItems();
    popupShown_ = true;
    choice_->watch();
    QComboBox::showPopup();
}

void DataLookupComboBox::hidePopup()
{
    // The row taken in the list is stored before the close-up is told.
    const int taken = choice_->close(popupShown_, shownIndex_, [this](int row) { onChosen(row); });
    if (popupShown_) {
        popupShown_ = false;
        // close returns the row it passed to onChosen, or a negative value when no row was taken.
        closedByChoice_ = taken >= 0;
        emit closeUp();
    }
}

} // namespace zet::dbcontrols
