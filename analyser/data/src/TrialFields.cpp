/*
 * Lists the fields of a trial table: five fixed trial columns, then numbered Float columns for
 * each input variable, then numbered Boolean columns for each distinct group, the count for both
 * coming from the columns callback for the group. A group whose callback gives no value adds no
 * columns.
 */
#include "zet/data/TrialFields.h"

#include <QStringList>

namespace zet::data {

std::vector<TrialFieldSpec> TrialTableFields(const std::vector<InputVariable>& inputs,
                                             const GroupColumns& columns)
{
    using K = TrialFieldSpec::Kind;
    std::vector<TrialFieldSpec> fields = {
        {QStringLiteral("TrialDateTime"), K::DateTime, 0, true},
        {QStringLiteral("TrialDescription"), K::Text, 30, false},
        {QStringLiteral("TrialMode"), K::Text, 10, false},
        {QStringLiteral("TrialDuration"), K::Text, 12, false},
        {QStringLiteral("TrialPower"), K::Float, 0, false},
    };
    QStringList groups;
    for (const InputVariable& v : inputs) {
        if (const auto n = columns(v.varGroup))
            for (int c = 1; c <= *n; ++c)
                fields.push_back({v.varName + QString::number(c), K::Float, 0, false});
        // Groups are kept once each, compared without case, in first-seen order.
        if (!groups.contains(v.varGroup, Qt::CaseInsensitive))
            groups << v.varGroup;
    }
    for (const QString& g : groups)
        if (const auto n = columns(g))
            for (int c = 1; c <= *n; ++c)
                fields.push_back({g + QString::number(c), K::Boolean, 0, false});
    return fields;
}

QString VariableOfTrialField(const QString& fieldName)
{
    // Drops only the last character: Speed3 gives Speed, while Speed12 gives Speed1.
    return fieldName.left(fieldName.size() - 1);
}

} // namespace zet::data
