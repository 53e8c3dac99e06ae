/*
 * Keeps the transmit history: AddToHistory appends text only when it is non-empty and not already
 * present ignoring case, and HistoryFromSectionValues takes what follows the first '=' of each
 * line, skipping lines with no '=' or an empty value.
 */
#include "zet/serialtool/TransmitHistory.h"

namespace zet::serialtool {

bool AddToHistory(QStringList& history, const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QString& entry : history)
        if (entry.compare(text, Qt::CaseInsensitive) == 0)
            return false;
    history.append(text);
    return true;
}

QStringList HistoryFromSectionValues(const QStringList& sectionValues)
{
    QStringList history;
    for (const QString& line : sectionValues) {
        const qsizetype eq = line.indexOf('=');
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (!value.isEmpty())
            history.append(value);
    }
    return history;
}

} // namespace zet::serialtool
