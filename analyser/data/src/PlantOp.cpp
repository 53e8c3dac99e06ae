/*
 * Evaluates the plant-operation checks and builds a report of those that are not good.
 * EvaluatePlantOpChecks reads each check's code from the calculation library's arrays and stores
 * its verdict in the PlantOp table's Result. FillPlantOpReport then recreates a work table and
 * appends a row for each stored Result that is neither "OK" nor "N/A". Each row gets the check's
 * actual and normal values, which are either stored text or a configured variable's value
 * converted to display units. Both loops start at the first row, leave the cursor there again, and
 * number rows from 1 for messages.
 */
#include "zet/data/PlantOp.h"

#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/StartupFolders.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"

#include <cmath>

namespace zet::data {

namespace {

// These two results keep a check out of the report. They are compared exactly, so "ok" in lower
// case would still be reported.
const QString GoodOK = QStringLiteral("OK");
const QString GoodNA = QStringLiteral("N/A");

QString text(const db::Table& t, const char* name)
{
    return t.fieldByName(QString::fromLatin1(name)).asString();
}

int integer(const db::Table& t, const QString& name)
{
    return t.fieldByName(name).asInteger();
}

// A 2 gives "0.00"; zero or a negative count gives "0." with no zeros.
QString decimalsPattern(int decimals)
{
    return QStringLiteral("0.") + QString(std::max(decimals, 0), QLatin1Char('0'));
}

// The stored text of a value kept to its field's length.
void setText(db::Table& t, const char* name, const QString& value)
{
    db::Field& f = t.fieldByName(QString::fromLatin1(name));
    // Only Alpha fields with a positive size are cut: a 10-character field stores "Not OK" whole
    // but "abcdefghijkl" as "abcdefghij". The Memo checklist is not cut.
    f.setAsString(f.size() > 0 && f.dataType() == db::FieldType::Alpha ? value.left(f.size()) : value);
}

// The actual or normal value text of the current check, and the unit of a
// variable-based value (left as it is otherwise).
QString valueText(TDM_System& dm, const QString& prefix, const QString& check, QString& unitName)
{
    db::Table& ops = dm.Tab_PlantOp;
    // A BasedOn of 1 takes the value from a variable. Any other value uses the stored Text and
    // leaves unitName as it was.
    if (integer(ops, prefix + QStringLiteral("BasedOn")) != 1)
        return ops.fieldByName(prefix + QStringLiteral("Text")).asString();
    const auto value =
        PlantOpVariableValue(dm, ops.fieldByName(prefix + QStringLiteral("VarGroup")).asString(),
                             ops.fieldByName(prefix + QStringLiteral("VarName")).asString(),
                             integer(ops, prefix + QStringLiteral("VarColumn")), check);
    // A variable that is not found, or whose unit is unknown, gives empty text.
    if (!value)
        return {};
    unitName = value->unit;
    return value->value + QLatin1Char(' ') + value->unit;
}

} // namespace

// Row 3 with the description Pump gives: check 3 ("Pump").
QString PlantOpCheckName(int row, const QString& description)
{
    return QStringLiteral("check %1 (\"%2\")").arg(row).arg(description);
}

std::optional<QString> PlantOpVerdict(double value)
{
    // Only codes 0..4 matter; anything far outside (or not a number) cannot
    // be one and must not reach Round.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e6)
        return std::nullopt;
    static const char* const texts[] = {"OK", "Not OK", "Low", "High", "N/A"};
    // The code indexes texts as 0 OK, 1 Not OK, 2 Low, 3 High and 4 N/A.
    const std::int64_t code = Round(value);
    if (code < 0 || code > 4)
        return std::nullopt;
    return QString::fromLatin1(texts[code]);
}

// Gives nullopt for an empty name, an inactive variable table, no row with this group and name, a
// column outside 1..4 or a unit that is not known. A found variable with no array letter throws
// instead, naming `check`. The value is read at the column's CalcRefIndex, converted from the
// library's units to internal units and then to the displayed unit.
std::optional<PlantOpValue> PlantOpVariableValue(TDM_System& dm, const QString& group, const QString& name,
                                                 int column, const QString& check)
{
    if (name.isEmpty())
        return std::nullopt;
    db::Table& vars = dm.Tab_VarConfig;
    if (!vars.active() || !vars.locate(QStringList{QStringLiteral("VarGroup"), QStringLiteral("VarName")},
                                       QVariantList{group, name}))
        return std::nullopt;
    if (column < 1 || column > 4)
        return std::nullopt;
    const QString unit = text(vars, "Unit");
    const int decimals = integer(vars, QStringLiteral("Decimals"));
    const QString array = text(vars, "CalcRefArray");
    const int index = integer(vars, QStringLiteral("CalcRefIndex%1").arg(column));
    UnitTable* units = currentUnitTable();
    // With no unit table installed, every unit is unknown and the value is not shown.
    const std::optional<UnitRow> row = units ? units->find(unit) : std::nullopt;
    if (!row)
        return std::nullopt;
    if (array.isEmpty())
        throw PlantOpCheckError(
            QStringLiteral("The plant operation %1 uses the variable \"%2\" of the group \"%3\", "
                           "which has no calculation array letter.")
                .arg(check, name, group));
    // Only the first letter of CalcRefArray selects the array.
    double v = ReturnAValueFromArray(array.at(0).toLatin1(), index);
    FromCalcUnits(unit, v, false);
    v = ToDisplayUnit(unit, v);
    return PlantOpValue{FormatFloat(decimalsPattern(decimals), v), row->displayed};
}

// Does nothing without the data module. A row is posted only when its verdict differs from the
// stored Result, and a code outside 0..4 leaves Result as it was. A check with no array letter
// throws, and the cursor stays on that row.
void EvaluatePlantOpChecks()
{
    TDM_System* dm = DM_System;
    if (!dm)
        return;
    db::Table& ops = dm->Tab_PlantOp;
    ops.first();
    int row = 1;
    while (!ops.eof()) {
        const QString array = text(ops, "CalcRefArray");
        if (array.isEmpty())
            throw PlantOpCheckError(QStringLiteral("The plant operation %1 has no calculation array letter.")
                                        .arg(PlantOpCheckName(row, text(ops, "Description"))));
        const double v =
            ReturnAValueFromArray(array.at(0).toLatin1(), integer(ops, QStringLiteral("CalcRefIndex")));
        const std::optional<QString> verdict = PlantOpVerdict(v);
        if (verdict && *verdict != text(ops, "Result")) {
            ops.edit();
            ops.fieldByName(QStringLiteral("Result")).setAsString(*verdict);
            ops.post();
        }
        ops.next();
        ++row;
    }
    ops.first();
}

// Recreates the work table from fresh field and index definitions. A zet::Error is shown to the
// user and gives false; other exceptions pass through.
bool CreatePlantOpReportTable()
{
    TDM_System* dm = DM_System;
    if (!dm)
        return false;
    db::Table& work = dm->Tab_QRPlantOpDetail;
    try {
        work.close();
        work.setDatabaseName(WorkTablesDir());
        work.fieldDefs.clear();
        work.indexDefs.clear();
        work.fieldDefs.add(QStringLiteral("Description"), db::FieldType::Alpha, 50);
        work.fieldDefs.add(QStringLiteral("Condition"), db::FieldType::Alpha, 10);
        work.fieldDefs.add(QStringLiteral("ActualText"), db::FieldType::Alpha, 20);
        work.fieldDefs.add(QStringLiteral("NormalText"), db::FieldType::Alpha, 20);
        work.fieldDefs.add(QStringLiteral("UnitName"), db::FieldType::Alpha, 10);
        work.fieldDefs.add(QStringLiteral("Checklist"), db::FieldType::Memo, 240);
        work.createTable();
        work.open();
        return true;
    } catch (const zet::Error& e) {
        msg::show(QStringLiteral("An error occured during creation of temporary report tables : ") +
                  e.message());
        return false;
    }
}

// Works from the Result values already stored, so the report reflects the last
// EvaluatePlantOpChecks.
void FillPlantOpReport()
{
    TDM_System* dm = DM_System;
    if (!dm || !CreatePlantOpReportTable())
        return;
    db::Table& ops = dm->Tab_PlantOp;
    db::Table& work = dm->Tab_QRPlantOpDetail;
    ops.first();
    int row = 1;
    while (!ops.eof()) {
        const QString result = text(ops, "Result");
        if (result != GoodOK && result != GoodNA) {
            const QString description = text(ops, "Description");
            const QString check = PlantOpCheckName(row, description);
            work.append();
            setText(work, "Description", description);
            setText(work, "Condition", result);
            work.fieldByName(QStringLiteral("Checklist")).setAsString(text(ops, "CheckList"));
            // Stays null unless a value is variable-based. When both values are, the Normal
            // value's unit overwrites the Actual one's.
            QString unitName;
            try {
                setText(work, "ActualText", valueText(*dm, QStringLiteral("Actual"), check, unitName));
                setText(work, "NormalText", valueText(*dm, QStringLiteral("Normal"), check, unitName));
            } catch (...) {
                work.cancel();
                throw;
            }
            if (!unitName.isNull())
                setText(work, "UnitName", unitName);
            work.post();
        }
        ops.next();
        ++row;
    }
    ops.first();
}

} // namespace zet::data
