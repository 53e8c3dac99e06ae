#pragma once

#include <zet/db/DbError.h>
#include <zet/paradox/ParadoxError.h>

#include <QString>
#include <QStringList>

namespace zet::db::detail {

// "A;B;C" field lists, blanks trimmed, empty parts dropped.
inline QStringList splitFields(const QString& list)
{
    QStringList out;
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

// Runs a file-layer call, passing its errors on as the engine's.
template <class F> auto guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const paradox::KeyViolationError& e) {
        throw KeyViolationError(e.message());
    } catch (const paradox::ParadoxError& e) {
        throw DbError(e.message());
    }
}

} // namespace zet::db::detail
