/*
 * Lists every non-zero value held in a ShipArrays store in a read-only, five-column modal table
 * and returns once the dialog is closed. Each value is matched against the shipmap entry table to
 * fill in its unit and description, and values that belong to multi-column entries also get a
 * column label.
 */
#include "ArraysWindow.h"

#include "ShipArrays.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QString>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>
#include <utility>

namespace zet::demo {

namespace {

// Finds the first entry with the given letter that covers index and stores the position within it
// in column. An entry with columns 0 must match index exactly. An entry with columns > 0 spans
// index through index + columns, so with index 100 and columns 2, index 100 gives column 0 and
// index 101 gives column 1. Returns null and leaves column untouched when nothing matches.
const shipmap::Entry* entryAt(char letter, std::int32_t index, int& column)
{
    for (const shipmap::Entry& e : shipmap::AllEntries) {
        if (e.letter != letter)
            continue;
        if (e.columns == 0 && e.index == index) {
            column = 0;
            return &e;
        }
        if (e.columns > 0 && index >= e.index && index <= e.index + e.columns) {
            column = index - e.index;
            return &e;
        }
    }
    return nullptr;
}

} // namespace

void showArraysWindow(const ShipArrays& arrays)
{
    // Widgets need a QApplication, so nothing is shown in a process that has only a core
    // application or none at all.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;

    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("ZETLibShipArrays"));
    dialog.setWindowTitle(QStringLiteral("ZETLibShip - Internal Arrays"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* table = new QTableWidget(0, 5, &dialog);
    table->setHorizontalHeaderLabels({QStringLiteral("Array"), QStringLiteral("Index"),
                                      QStringLiteral("Value"), QStringLiteral("Unit"),
                                      QStringLiteral("Meaning")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    arrays.forEachNonZero([&](char letter, std::int32_t index, double value) {
        const int row = table->rowCount();
        table->insertRow(row);
        int column = 0;
        const shipmap::Entry* e = entryAt(letter, index, column);
        QString meaning;
        if (e != nullptr) {
            meaning = QString::fromLatin1(e->description);
            // Column 0 of an entry with more than one column is labelled as the mean. Entries with
            // a single column get no suffix.
            if (e->columns > 1)
                meaning += column == 0 ? QStringLiteral(" (mean)") : QStringLiteral(" (%1)").arg(column);
        }
        const QString cells[] = {QString(QLatin1Char(letter)), QString::number(index),
                                 QString::number(value, 'g', 8),
                                 e != nullptr ? QString::fromLatin1(e->unit) : QString(), meaning};
        for (int c = 0; c < 5; ++c)
            table->setItem(row, c, new QTableWidgetItem(cells[c]));
    });
    table->resizeColumnsToContents();
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(720, 560);
    dialog.exec();
}

} // namespace zet::demo
