/*
 * Loads the demo calculation library, stores two values in its arrays and checks the rows of the
 * table that ShowArrays shows in a modal window.
 */
#include "zet/calclib/CalcLibrary.h"
#include "zet/demo/ShipArrayMap.h"

#include <QApplication>
#include <QDialog>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace m = zet::demo::shipmap;

TEST(ShowArrays, ListsTheNonZeroValuesInAModalWindow)
{
    zet::calclib::CalcLibrary library;
    ASSERT_TRUE(library.load(QStringLiteral(DEMO_LIBRARY_DIR)));
    library.InitiateArrays();
    library.PutAValueIntoArray('S', m::ShaftPower.at(), 21500.0);
    library.PutAValueIntoArray('B', m::BoilerSteamTemp.at(2), 511.5);

    QStringList rows;
    bool shown = false;
    // ShowArrays blocks while its window is open, so a zero-delay timer reads the table from
    // inside that window's event loop and then closes it. If no modal window is active at that
    // moment, nothing is read and shown stays false.
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr)
            return;
        shown = true;
        if (auto* table = window->findChild<QTableWidget*>()) {
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columnCount(); ++c)
                    cells << table->item(r, c)->text();
                rows << cells.join(QLatin1Char('|'));
            }
        }
        window->close();
    });
    library.ShowArrays();

    EXPECT_TRUE(shown);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("B|22|511.5|degC|Superheater outlet temperature (2)"),
                                 QStringLiteral("S|11|21500|kW|Shaft power (torsion meter)")}));
}
