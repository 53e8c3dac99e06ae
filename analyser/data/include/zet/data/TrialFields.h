#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The field layout of the trial table, derived from the variable
// configuration. The order is the table file's layout: stored trials and the
// archives sent ashore depend on it, so it is a pure function of the rows.
namespace zet::data {

struct TrialFieldSpec {
    enum class Kind { DateTime, Text, Float, Boolean };
    QString name;
    Kind kind = Kind::Float;
    int size = 0; // text length
    bool required = false;
    bool operator==(const TrialFieldSpec&) const = default;
};

// One input variable ("On-Line" or "Manual") in the variable table's key order.
struct InputVariable {
    QString varName;
    QString varGroup;
};

// Number of columns of a group, or nullopt when the group table has no such
// group (an exact key search).
using GroupColumns = std::function<std::optional<int>(const QString& group)>;

// TrialDateTime, TrialDescription, TrialMode, TrialDuration, TrialPower; then
// VarName1..k for each input variable whose group exists; then VarGroup1..k
// for each distinct group (first appearance, names compared ignoring case)
// that exists.
std::vector<TrialFieldSpec> TrialTableFields(const std::vector<InputVariable>& inputs,
                                             const GroupColumns& columns);

inline constexpr int TrialFixedFieldCount = 5;

// The longest field name the table engine takes.
inline constexpr int MaxTrialFieldNameLength = 25;
// A group's flag fields and a variable's value fields are its name and a
// column digit, so such a name has one character less.
inline constexpr int MaxTrialNameLength = MaxTrialFieldNameLength - 1;

// The variable a value field belongs to: its name without the column digit.
QString VariableOfTrialField(const QString& fieldName);

} // namespace zet::data
