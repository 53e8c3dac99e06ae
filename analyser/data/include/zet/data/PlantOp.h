#pragma once

#include "zet/common/Error.h"

#include <QString>

#include <optional>

// The plant-operation checks: verdicts read from the calculation library into
// Tab_PlantOp, and the report work table of the checks that are not good.
// All routines work on DM_System's tables and the loaded library; they do
// nothing without a data module.
namespace zet::data {

class TDM_System;

// A check (or a variable one of its values uses) without a library array
// letter. The message names the check by row number and description.
class PlantOpCheckError : public zet::Error {
public:
    using Error::Error;
};

// The verdict text of a library value: 0 "OK", 1 "Not OK", 2 "Low", 3 "High",
// 4 "N/A" after rounding halves to even; none for any other code and for a
// value that is not finite or too large to round.
std::optional<QString> PlantOpVerdict(double value);

// Reads every check's verdict into its `Result` (posting each changed row)
// and leaves Tab_PlantOp on its first row. Throws PlantOpCheckError at the
// first check without an array letter; the rows before it keep their new
// `Result`. The library's errors pass through.
void EvaluatePlantOpChecks();

// Creates Tab_QRPlantOpDetail anew in WorkTablesDir() and opens it. A table
// error is shown ("An error occured during creation of temporary report
// tables : " and its text) and gives false.
bool CreatePlantOpReportTable();

// Fills the work table with one row per check whose `Result` is neither "OK"
// nor "N/A", in table order. Runs after EvaluatePlantOpChecks. Throws
// PlantOpCheckError for a variable-based value whose variable has no array
// letter (the rows appended before stay).
void FillPlantOpReport();

// A variable-based value of a check, shown in the displayed unit: the
// variable (group, name) and its column 1..4 in Tab_VarConfig, its unit in
// the units table. None when the name is empty or any of these is missing.
// `check` names the check for the error thrown when the variable has no
// array letter. Moves the variable table's cursor.
struct PlantOpValue {
    QString value; // formatted with the variable's decimals ("NAN", "INF", "-INF" as written)
    QString unit;  // the unit's displayed text
};
std::optional<PlantOpValue> PlantOpVariableValue(TDM_System& dm, const QString& group, const QString& name,
                                                 int column, const QString& check);

// How a check is named in errors: "check <row> (\"<description>\")".
QString PlantOpCheckName(int row, const QString& description);

} // namespace zet::data
