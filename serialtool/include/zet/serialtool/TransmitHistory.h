#pragma once

#include <QString>
#include <QStringList>

namespace zet::serialtool {

// Appends text to the history unless it is empty or an entry equals it when
// case is ignored. Returns true when it was appended.
bool AddToHistory(QStringList& history, const QString& text);

// The history from the History section's "key=value" texts, in their order:
// texts with an empty value are skipped, and each entry is what follows the
// first '=' (so a value may itself hold '=').
QStringList HistoryFromSectionValues(const QStringList& sectionValues);

} // namespace zet::serialtool
