#pragma once

#include <QString>
#include <QStringList>

namespace zet::restructure {

// The state of a drop-down list whose text is always one of its items or empty.
struct ChoiceList {
    QStringList items;
    int itemIndex = -1; // -1: no selection
    bool enabled = false;

    // The chosen item; empty without a selection.
    QString text() const { return itemIndex >= 0 && itemIndex < items.size() ? items[itemIndex] : QString(); }
    // Selects `item` when it is in the list, else leaves no selection.
    void select(const QString& item) { itemIndex = static_cast<int>(items.indexOf(item)); }
    // New items; the selection is lost.
    void assign(const QStringList& newItems)
    {
        items = newItems;
        itemIndex = -1;
    }
};

} // namespace zet::restructure
