#pragma once

// Steps of the data-set tests, taken in the running program as a user takes
// them: by the main window's menus and pointer clicks.

#include <QString>

namespace zet::trial {
class PageValueEdit;
}

namespace zet::test {

// The dialog over the main window has gone, the main window has the
// activation back and shows the input screen.
void backToMainWindow();

// File > New Measurement, Manual, a description, Next, Finish.
void startManualDataSet(const QString& description);

// File > Load DataSet ..., the data set's row clicked, OK.
void loadDataSet(const QString& description);

// The first page with a value to type (on-line values are the logger's),
// its tab clicked; its first such value edit. Null when there is none.
trial::PageValueEdit* firstTypableEdit();

// A value typed into a page: the field it is stored in, and the internal
// value the displayed one stands for.
struct Typed {
    QString field;
    double internal = 0;
};
Typed typedInto(trial::PageValueEdit* edit, double displayed);

} // namespace zet::test
