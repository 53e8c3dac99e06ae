#pragma once

#include <QString>

class QLabel;

namespace zet::ui {

// Shows `text` (a path, a name of any length) in `label`, elided in the
// middle to the label's width whenever that is too narrow, with the whole
// text as the label's tool tip. The label follows its width from then on;
// wholeText() returns what was set.
void SetElidedText(QLabel* label, const QString& text);
QString WholeText(const QLabel* label);

} // namespace zet::ui
