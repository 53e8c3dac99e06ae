#pragma once

#include <zet/paradox/ParadoxError.h>

#include <QDir>
#include <QString>

namespace zet::paradox {

// "The table file "X" is damaged: <what>." for every structural fault.
[[noreturn]] inline void throwCorrupt(const QString& file, const QString& what)
{
    throw ParadoxError(
        QStringLiteral("The table file \"%1\" is damaged: %2.").arg(QDir::toNativeSeparators(file), what));
}

[[noreturn]] inline void throwTableError(const QString& file, const QString& what)
{
    throw ParadoxError(QStringLiteral("Table \"%1\": %2.").arg(QDir::toNativeSeparators(file), what));
}

} // namespace zet::paradox
