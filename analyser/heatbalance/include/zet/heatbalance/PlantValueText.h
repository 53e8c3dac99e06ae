#pragma once

#include "zet/data/TDM_System.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zet::db {
class Table;
}

// The texts of computed plant values that the diagram shows: the value boxes
// (diagram view and text editor) and the key values. Widget-free.
namespace zet::heatbalance {

// Reads one value of the calculation library's arrays.
using ArrayReader = std::function<double(char letter, std::int32_t index)>;

// "ReturnAValueFromArray" of the loaded library, looked up once. Throws
// calclib::CalcLibError when no library is loaded or it lacks the export.
// Valid until the library is released; use it within one action.
ArrayReader BindArrayReader();

// The fields of a variable row that a value text needs.
struct PlantVariable {
    QString calcRefArray;
    int calcRefIndex1 = 0;
    int calcRefIndexMean = 0;
    QString unit;
    int decimals = 0;
};

// The value with the pattern "0." followed by `decimals` zeros.
QString FormatPlantValue(double value, int decimals);

// The displayed text of one library value of the variable: array letter =
// first character of CalcRefArray, index CalcRefIndexMean for `meanColumn`
// else CalcRefIndex1, then FromCalcUnits (with `absolutePressure`),
// ToDisplayUnit and FormatPlantValue. The variable must have a CalcRefArray
// (throws zet::Error otherwise).
QString VariableValueText(const ArrayReader& read, const PlantVariable& variable, bool meanColumn,
                          bool absolutePressure);

// Look-ups in the group and variable tables by their keys. Moves those
// tables' cursors; a closed table finds nothing.
class PlantTables {
public:
    PlantTables(db::Table& groups, db::Table& variables);
    explicit PlantTables(data::TDM_System& dm);

    // NumColumns of the group; none when it is not a key of the group table.
    std::optional<int> GroupColumns(const QString& group);
    // The variable (group, name); none when it is not a key of the table.
    std::optional<PlantVariable> Variable(const QString& group, const QString& name);
    // The first variable of any group, in key order, whose VarName equals
    // `name` ignoring case.
    std::optional<PlantVariable> VariableNamed(const QString& name);

private:
    PlantVariable current() const;

    db::Table& groups_;
    db::Table& variables_;
};

// One line of a value box: a label and the VarName whose value follows it.
struct ValueBoxRow {
    QString label;
    QString variable;
};

// The box's Lables and Variables as rows. The lists may differ in length: a
// missing variable counts as empty; labels beyond the last are not rows.
std::vector<ValueBoxRow> RowsOfLists(const QStringList& lables, const QStringList& variables);

struct ValueBoxLines {
    // False: the group is not a key of the group table, and the box keeps
    // its lists as they are (lines is empty then).
    bool groupKnown = false;
    QStringList lines;
    // With stopAtMissingArray: the index of the row whose variable has no
    // CalcRefArray, where building stopped; -1 when it did not stop.
    qsizetype missingArrayRow = -1;
};

// Builds the lines of a value box of `group`: a row with an empty label gives
// no line; a row without a variable gives its label alone; a variable that is
// not a key of the variable table gives the label and "N/A"; else the label
// directly followed by the value text (the mean column for groups of two or
// more columns, pressures kept absolute). A variable without a CalcRefArray
// stops the build when `stopAtMissingArray` (the text editor's apply reports
// it), else gives the label and "N/A".
ValueBoxLines BuildValueBoxLines(PlantTables& tables, const ArrayReader& read, const QString& group,
                                 const std::vector<ValueBoxRow>& rows, bool stopAtMissingArray);

} // namespace zet::heatbalance
