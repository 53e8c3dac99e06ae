#pragma once

#include <QObject>

#include <functional>
#include <initializer_list>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace zet::heatbalance {

class UpDownControl;

// The integer fields of the element dialogs (Left, Top, Width, Height).

// A field of the dialog (60 pixels at most) and its up/down buttons (1 to
// 1600), named as given.
QLineEdit* MakePositionField(QWidget* dialog, const char* name);
UpDownControl* MakePositionSpinner(QWidget* dialog, const char* name, QLineEdit* buddy);
// Puts the caption (the field's buddy) at (row, column) of the grid and the
// field with its buttons beside it.
void PlacePositionField(QGridLayout* grid, const char* caption, QLineEdit* field, UpDownControl* spinner,
                        int row, int column);

// The first field whose text is not an integer, or null.
QLineEdit* FirstNonIntegerField(std::initializer_list<QLineEdit*> fields);

// For OK: true when every field holds an integer; otherwise says what is
// wrong with the first one that does not (by default "'%s' is not a valid
// integer value"; a dialog with a message of its own passes say), puts the
// focus into it with its text selected and returns false.
bool CheckIntegerFields(std::initializer_list<QLineEdit*> fields, const std::function<void()>& say = {});

// Calls onExit(field) when one of the fields loses the focus to another
// control of the program (not to another window or a popup). The watcher
// belongs to owner.
void WatchFieldExits(QObject* owner, std::initializer_list<QLineEdit*> fields,
                     std::function<void(QLineEdit*)> onExit);

} // namespace zet::heatbalance
