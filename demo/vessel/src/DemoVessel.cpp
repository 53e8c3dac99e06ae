/*
 * Builds a complete demo vessel installation from the library's array map (map::AllEntries):
 * configuration tables, logger tables, demo trial rows, a registry text file and database aliases.
 * Every table goes through TableWriter in the same order: declare fields, call create with an
 * optional unique key, then append rows whose values are matched to fields by name. Small helpers
 * turn each map entry into a unit, group, variable name and logger name. Because every table uses
 * the same helpers, the names that tie tables together (variables, screens, checks, plots, logger
 * references) always match. WriteDemoTrials and AppendDemoTrialHistory read back the variable
 * table, so WriteConfigurationTables must run before them, and the history needs the trial table
 * from WriteDemoTrials.
 */
#include "zet/common/AtomicFile.h"
#include "zet/demovessel/DemoVessel.h"

#include "DemoHeatBalance.h"

#include "zet/common/Error.h"
#include "zet/data/TrialFields.h"
#include "zet/db/DbConfig.h"
#include "zet/db/Table.h"
#include "zet/demo/ShipArrayMap.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zet::demovessel {

namespace {

namespace map = zet::demo::shipmap;
using db::FieldType;
using Values = std::vector<std::pair<QString, QVariant>>;

// One table file written from scratch: fields, a key on the leading fields,
// then rows.
class TableWriter {
public:
    // The table object is only named here. Nothing is created or opened until create() runs.
    TableWriter(const QString& folder, const QString& file) : table_(file)
    {
        table_.setDatabaseName(folder);
        table_.setTableName(file);
    }
    // The destructor closes the table, so each writer's file is closed when its function returns
    // or throws.
    ~TableWriter() { table_.close(); }
    // Each writer owns one db::Table and closes it in its destructor, so a copy would close the
    // same table a second time.
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Fields are added in call order and must all be declared before create(). A size of 0 is
    // passed for types that take no length. Returning *this lets callers chain the declarations.
    TableWriter& field(const QString& name, FieldType type, int size = 0)
    {
        table_.fieldDefs.add(name, type, size);
        return *this;
    }
    // An empty keyFields means no index. Otherwise an unnamed unique index is built over the
    // listed fields, which may be a semicolon-separated list such as "VarGroup;VarName". The table
    // is then created and opened, and only after that may row() be called.
    void create(const QString& keyFields = {})
    {
        if (!keyFields.isEmpty())
            table_.indexDefs.add(QString(), keyFields, true);
        table_.createTable();
        table_.open();
    }
    // Appends a record, sets each named field from its QVariant, and posts the record. Fields the
    // caller leaves out keep whatever the table gives a new record by default.
    void row(const Values& values)
    {
        table_.append();
        for (const auto& [name, value] : values)
            table_.fieldByName(name).setAsVariant(value);
        table_.post();
    }

private:
    db::Table table_;
};

// One display unit as the units table stores it, together with the conversion used by toInternal.
struct UnitInfo {
    const char* name;      // as variables name it
    const char* displayed; // shown to the user
    const char* internal;  // stored internally
    // Divisor for converting to the internal unit: internal = (value - offset) / factorPos. For
    // example, "Percent" has factor 100, so 2.5 % is stored as the fraction 0.025.
    double factorPos;
    double offset;
    // Decimal places shown for a variable in this unit. writeVariables falls back to 2 when an
    // entry's unit is not listed.
    int decimals;
};

// The units of the library's array map, named so that the calculation unit
// rules hand the library its own units.
const std::map<QString, UnitInfo>& unitsByLibraryUnit()
{
    // Keyed by the unit string the map entries carry and built once on first use. Because it is a
    // std::map, writeUnits sees the entries sorted by library unit, not in the order written here.
    static const std::map<QString, UnitInfo> units = {
        {QStringLiteral("bar"), {"Bar abs", "bar(a)", "Bar abs", 1, 0, 2}},
        {QStringLiteral("degC"), {"DegC", "°C", "DegC", 1, 0, 1}},
        {QStringLiteral("kg/h"), {"kg/h", "kg/h", "kg/h", 1, 0, 0}},
        {QStringLiteral("kW"), {"kW", "kW", "kW", 1, 0, 0}},
        {QStringLiteral("kJ/kg"), {"kJ/kg", "kJ/kg", "kJ/kg", 1, 0, 1}},
        {QStringLiteral("%"), {"Percent", "%", "Fraction", 100, 0, 2}},
        {QStringLiteral("rpm"), {"RPM", "rpm", "RPM", 1, 0, 1}},
        {QStringLiteral("knots"), {"Knots", "kn", "m/s", 1.9438445, 0, 2}},
        {QStringLiteral("g/kWh"), {"g/kWh", "g/kWh", "g/kWh", 1, 0, 1}},
        {QStringLiteral("kg/kWh"), {"kg/kWh", "kg/kWh", "kg/kWh", 1, 0, 2}},
        {QStringLiteral("kJ/kWh"), {"kJ/kWh", "kJ/kWh", "kJ/kWh", 1, 0, 0}},
        {QStringLiteral("kg/kg"), {"kg/kg", "kg/kg", "kg/kg", 1, 0, 2}},
    };
    return units;
}

// Looks up the entry's Latin-1 unit string and returns null when that unit is not in the table.
// Each caller has its own fallback: an empty unit name, an unconverted value, or 2 decimals.
const UnitInfo* unitOf(const map::Entry& e)
{
    const auto found = unitsByLibraryUnit().find(QString::fromLatin1(e.unit));
    return found == unitsByLibraryUnit().end() ? nullptr : &found->second;
}

QString unitName(const map::Entry& e)
{
    const UnitInfo* u = unitOf(e);
    return u ? QString::fromLatin1(u->name) : QString();
}

// A value in the library's unit as stored internally.
double toInternal(const map::Entry& e, double v)
{
    const UnitInfo* u = unitOf(e);
    // For example, 20 knots becomes 20 / 1.9438445 ≈ 10.29 in "m/s", and 88.5 % becomes 0.885. A
    // value whose unit is unknown passes through unchanged.
    return u ? (v - u->offset) / u->factorPos : v;
}

// Variable names are at most 20 characters.
QString varName(const map::Entry& e)
{
    const QString name = QString::fromLatin1(e.name);
    // This name has 21 characters. Plain truncation would give "PumpDischargePressur", so it gets
    // its own shorter form instead.
    if (name == QLatin1String("PumpDischargePressure"))
        return QStringLiteral("PumpDischargePress");
    // Names of 20 characters or fewer are returned whole.
    return name.left(20);
}

// A variable group: its name, how many parallel columns it has, one caption per column, and the
// screen tab it appears on.
struct GroupInfo {
    QString name;
    int columns;
    QStringList captions;
    QString tab;
};

// The group depends only on the entry's array letter and, for 'B' and 'P', on its column count.
// Two-column entries go to a per-unit group with two captions, and single-column entries go to a
// total group. Any other letter falls into "Plant". Since equal group names always come from the
// same branch, every entry of one group yields the same GroupInfo.
GroupInfo groupOf(const map::Entry& e)
{
    switch (e.letter) {
    case 'B':
        return e.columns == 2 ? GroupInfo{QStringLiteral("Boilers"),
                                          2,
                                          {QStringLiteral("Boiler 1"), QStringLiteral("Boiler 2")},
                                          QStringLiteral("Boilers")}
                              : GroupInfo{QStringLiteral("Boiler Plant"),
                                          1,
                                          {QStringLiteral("Total")},
                                          QStringLiteral("Boiler Plant")};
    case 'T':
        return {QStringLiteral("Turbines"), 1, {QStringLiteral("Main Turbine")}, QStringLiteral("Turbines")};
    case 'C':
        return {
            QStringLiteral("Condenser"), 1, {QStringLiteral("Main Condenser")}, QStringLiteral("Condenser")};
    case 'H':
        return {
            QStringLiteral("Feed Heating"), 1, {QStringLiteral("Heaters")}, QStringLiteral("Feed Heating")};
    case 'P':
        return e.columns == 2 ? GroupInfo{QStringLiteral("Feed Pumps"),
                                          2,
                                          {QStringLiteral("Pump 1"), QStringLiteral("Pump 2")},
                                          QStringLiteral("Feed Pumps")}
                              : GroupInfo{QStringLiteral("Feed System"),
                                          1,
                                          {QStringLiteral("Total")},
                                          QStringLiteral("Feed System")};
    case 'S':
        return {QStringLiteral("Ship"), 1, {QStringLiteral("Shaft")}, QStringLiteral("Ship and Shaft")};
    default:
        return {QStringLiteral("Plant"), 1, {QStringLiteral("Plant")}, QStringLiteral("Plant Performance")};
    }
}

// Inputs typed in by hand; every other input comes from the logger.
bool isManual(const map::Entry& e)
{
    // These three names are the only Manual inputs. writeVariables, WriteLoggerTables and the
    // manual demo trial all depend on this exact list.
    const QString name = QString::fromLatin1(e.name);
    return name == QLatin1String("BoilerFlueGasO2") || name == QLatin1String("ShipSpeed") ||
           name == QLatin1String("SeaWaterInletTemp");
}

bool isVariable(const map::Entry& e)
{
    // Only inputs and results become variables. Constants and trend entries go into their own
    // tables through writeSystemConst and writeTrend.
    return e.kind == map::Kind::Input || e.kind == map::Kind::Result;
}

QString loggerName(const map::Entry& e, int column)
{
    // Keeps 18 characters so that the "_n" suffix fits in 20 for single-digit columns. For
    // example, "BoilerSteamFlow" in column 2 becomes "BoilerSteamFlow_2". The same string is
    // written as QUBRef in the variable table and as VarName in the logger tables, which links the
    // two.
    return varName(e).left(18) + QStringLiteral("_%1").arg(column);
}

QByteArray logoImage()
{
    // A 160×80 white canvas with a navy disc, a white cross over it and bold text on the right.
    // The result is stored in the Graphic field of the options table.
    QImage image(160, 80, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 51, 102));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(40, 40), 34, 34);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(22, 36, 36, 8);
    painter.drawRect(36, 18, 8, 44);
    painter.setPen(QColor(0, 51, 102));
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(80, 10, 80, 60), Qt::AlignCenter, QStringLiteral("NV"));
    painter.end();
    // QBuffer writes the encoded BMP straight into bytes, so the image is returned as file
    // contents with no temporary file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

void writeUnits(const QString& dir)
{
    // One row per UnitInfo in sorted library-unit order, then two display-only units. FactorNeg is
    // always 0.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_Units.DB"));
    t.field(QStringLiteral("UnitName"), FieldType::Alpha, 10)
        .field(QStringLiteral("Displayed"), FieldType::Alpha, 10)
        .field(QStringLiteral("Internal"), FieldType::Alpha, 10)
        .field(QStringLiteral("FactorPos"), FieldType::Number)
        .field(QStringLiteral("FactorNeg"), FieldType::Number)
        .field(QStringLiteral("Offset"), FieldType::Number)
        .create(QStringLiteral("UnitName"));
    for (const auto& [libraryUnit, u] : unitsByLibraryUnit()) {
        // The library unit is only the map key, and this table is keyed by UnitName instead.
        Q_UNUSED(libraryUnit);
        t.row({{QStringLiteral("UnitName"), QString::fromLatin1(u.name)},
               {QStringLiteral("Displayed"), QString::fromUtf8(u.displayed)},
               {QStringLiteral("Internal"), QString::fromLatin1(u.internal)},
               {QStringLiteral("FactorPos"), u.factorPos},
               {QStringLiteral("FactorNeg"), 0.0},
               {QStringLiteral("Offset"), u.offset}});
    }
    // Units for display only.
    t.row({{QStringLiteral("UnitName"), QStringLiteral("Bar rel")},
           {QStringLiteral("Displayed"), QStringLiteral("bar(g)")},
           {QStringLiteral("Internal"), QStringLiteral("Bar rel")},
           {QStringLiteral("FactorPos"), 1.0},
           {QStringLiteral("FactorNeg"), 0.0},
           {QStringLiteral("Offset"), 0.0}});
    // With internal = value / factor, 1 t/h is stored as 1 / 0.001 = 1000 kg/h. The heat-balance
    // units table selects this unit for flows.
    t.row({{QStringLiteral("UnitName"), QStringLiteral("t/h")},
           {QStringLiteral("Displayed"), QStringLiteral("t/h")},
           {QStringLiteral("Internal"), QStringLiteral("kg/h")},
           {QStringLiteral("FactorPos"), 0.001},
           {QStringLiteral("FactorNeg"), 0.0},
           {QStringLiteral("Offset"), 0.0}});
}

void writeGroups(const QString& dir)
{
    // Writes one row per distinct group that holds at least one input or result. Groups come out
    // in alphabetical order because they are collected in a std::map.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_VarGroup.db"));
    t.field(QStringLiteral("VarGroup"), FieldType::Alpha, 30)
        .field(QStringLiteral("NumColumns"), FieldType::Short)
        .field(QStringLiteral("Column1"), FieldType::Alpha, 20)
        .field(QStringLiteral("Column2"), FieldType::Alpha, 20)
        .field(QStringLiteral("Column3"), FieldType::Alpha, 20)
        .field(QStringLiteral("Column4"), FieldType::Alpha, 20)
        .field(QStringLiteral("CriterionVariable"), FieldType::Alpha, 20)
        .field(QStringLiteral("CriterionOperator"), FieldType::Alpha, 2)
        .field(QStringLiteral("CriterionLimit"), FieldType::Number)
        .field(QStringLiteral("CriterionUnit"), FieldType::Alpha, 10)
        .create(QStringLiteral("VarGroup"));
    std::map<QString, GroupInfo> groups;
    for (const map::Entry& e : map::AllEntries)
        if (isVariable(e))
            groups.emplace(groupOf(e).name, groupOf(e));
    for (const auto& [name, g] : groups) {
        Values row{{QStringLiteral("VarGroup"), name}, {QStringLiteral("NumColumns"), g.columns}};
        // At most two captions exist, so Column3 and Column4 stay empty.
        for (int c = 0; c < g.captions.size(); ++c)
            row.emplace_back(QStringLiteral("Column%1").arg(c + 1), g.captions[c]);
        if (name == QLatin1String("Boilers")) {
            // A boiler counts only while it raises steam.
            row.emplace_back(QStringLiteral("CriterionVariable"), varName(map::BoilerSteamFlow));
            row.emplace_back(QStringLiteral("CriterionOperator"), QStringLiteral(">"));
            row.emplace_back(QStringLiteral("CriterionLimit"), 1000.0);
            row.emplace_back(QStringLiteral("CriterionUnit"), QStringLiteral("kg/h"));
        } else if (name == QLatin1String("Feed Pumps")) {
            // A feed pump column counts only while its motor draws more than 10 kW.
            row.emplace_back(QStringLiteral("CriterionVariable"), varName(map::PumpMotorPower));
            row.emplace_back(QStringLiteral("CriterionOperator"), QStringLiteral(">"));
            row.emplace_back(QStringLiteral("CriterionLimit"), 10.0);
            row.emplace_back(QStringLiteral("CriterionUnit"), QStringLiteral("kW"));
        }
        t.row(row);
    }
}

void writeVariables(const QString& dir)
{
    // One row per input or result. The table allows up to four column references with matching
    // logger references and calibration pairs.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_Var.DB"));
    t.field(QStringLiteral("VarGroup"), FieldType::Alpha, 30)
        .field(QStringLiteral("VarName"), FieldType::Alpha, 20)
        .field(QStringLiteral("VarType"), FieldType::Alpha, 15)
        .field(QStringLiteral("CalcRefArray"), FieldType::Alpha, 1);
    for (int n = 1; n <= 4; ++n)
        t.field(QStringLiteral("CalcRefIndex%1").arg(n), FieldType::Short);
    t.field(QStringLiteral("CalcRefIndexMean"), FieldType::Short);
    for (int n = 1; n <= 4; ++n)
        t.field(QStringLiteral("QUBRef%1").arg(n), FieldType::Alpha, 20);
    t.field(QStringLiteral("Unit"), FieldType::Alpha, 10)
        .field(QStringLiteral("Decimals"), FieldType::Short)
        .field(QStringLiteral("Abs/RelLimit"), FieldType::Alpha, 5)
        .field(QStringLiteral("AbsLimitMin"), FieldType::Number)
        .field(QStringLiteral("AbsLimitMax"), FieldType::Number)
        .field(QStringLiteral("RelLimitMinVar"), FieldType::Alpha, 20)
        .field(QStringLiteral("RelLimitMaxVar"), FieldType::Alpha, 20)
        .field(QStringLiteral("RelLimitMinMult"), FieldType::Number)
        .field(QStringLiteral("RelLimitMaxMult"), FieldType::Number);
    for (int n = 1; n <= 4; ++n)
        t.field(QStringLiteral("Offset%1").arg(n), FieldType::Number)
            .field(QStringLiteral("Slope%1").arg(n), FieldType::Number);
    // The unique key means each group and name pair may occur only once. Two entries whose
    // truncated names agree within one group would clash here.
    t.create(QStringLiteral("VarGroup;VarName"));

    for (const map::Entry& e : map::AllEntries) {
        if (!isVariable(e))
            continue;
        const GroupInfo g = groupOf(e);
        // Results become "Calculated", the three hand-typed inputs become "Manual", and all other
        // inputs become "On-Line". demoTrialFields later reads back exactly the "On-Line" and
        // "Manual" strings.
        const QString type = e.kind == map::Kind::Result ? QStringLiteral("Calculated")
                             : isManual(e)               ? QStringLiteral("Manual")
                                                         : QStringLiteral("On-Line");
        const UnitInfo* u = unitOf(e);
        // min and max keep the limits ordered when the typical value is negative. A typical value
        // of 20 gives 10 to 30, and -4 gives -6 to -2. Both limits are converted to internal units
        // before they are stored.
        const double low = std::min(e.typical * 0.5, e.typical * 1.5);
        const double high = std::max(e.typical * 0.5, e.typical * 1.5);
        Values row{{QStringLiteral("VarGroup"), g.name},
                   {QStringLiteral("VarName"), varName(e)},
                   {QStringLiteral("VarType"), type},
                   {QStringLiteral("CalcRefArray"), QString(QLatin1Char(e.letter))},
                   {QStringLiteral("CalcRefIndexMean"), e.mean()},
                   {QStringLiteral("Unit"), unitName(e)},
                   {QStringLiteral("Decimals"), u ? u->decimals : 2},
                   {QStringLiteral("Abs/RelLimit"), QStringLiteral("Abs")},
                   {QStringLiteral("AbsLimitMin"), toInternal(e, low)},
                   {QStringLiteral("AbsLimitMax"), toInternal(e, high)}};
        // Each column up to the entry's own column count gets its array index, a neutral offset of
        // 0 and slope of 1. Only "On-Line" columns get a logger reference, and that reference is
        // the same name WriteLoggerTables writes.
        for (int n = 1; n <= e.columns; ++n) {
            row.emplace_back(QStringLiteral("CalcRefIndex%1").arg(n), e.at(n));
            if (type == QLatin1String("On-Line"))
                row.emplace_back(QStringLiteral("QUBRef%1").arg(n), loggerName(e, n));
            row.emplace_back(QStringLiteral("Offset%1").arg(n), 0.0);
            row.emplace_back(QStringLiteral("Slope%1").arg(n), 1.0);
        }
        t.row(row);
    }
}

void writeScreens(const QString& dir)
{
    // Writes two screens: "InputGroups" lists the Input entries and "Results" lists the Result
    // entries. The table has no key, so the rows stay in the order they are written.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_Screen_System.DB"));
    t.field(QStringLiteral("Screen"), FieldType::Alpha, 20)
        .field(QStringLiteral("VarGroup"), FieldType::Alpha, 30)
        .field(QStringLiteral("Tab"), FieldType::Alpha, 30)
        .field(QStringLiteral("Label"), FieldType::Alpha, 40)
        .field(QStringLiteral("Variable"), FieldType::Alpha, 20)
        .create();
    for (const bool inputs : {true, false}) {
        const QString screen = inputs ? QStringLiteral("InputGroups") : QStringLiteral("Results");
        // Pages in the order of the array map; one page per group.
        QStringList order;
        // The std::map would sort the groups by name. Walking the separate order list keeps the
        // groups in order of first appearance, and the map still holds each group's entries in map
        // order.
        std::map<QString, std::vector<const map::Entry*>> lines;
        for (const map::Entry& e : map::AllEntries) {
            // The second test keeps Input entries only for the inputs screen and Result entries
            // only for the results screen.
            if (!isVariable(e) || (e.kind == map::Kind::Input) != inputs)
                continue;
            const QString group = groupOf(e).name;
            if (!order.contains(group))
                order.append(group);
            lines[group].push_back(&e);
        }
        for (const QString& group : order) {
            for (const map::Entry* e : lines[group])
                t.row({{QStringLiteral("Screen"), screen},
                       {QStringLiteral("VarGroup"), group},
                       {QStringLiteral("Tab"), groupOf(*e).tab},
                       {QStringLiteral("Label"), QString::fromLatin1(e->description).left(40)},
                       {QStringLiteral("Variable"), varName(*e)}});
        }
    }
}

// One plant-operation check: the map entry holding the check result, the variable it compares, and
// UTF-8 texts for the normal value, the limit and the advice.
struct CheckInfo {
    const map::Entry& check;
    const map::Entry& actual;
    const char* normal;
    const char* limit;
    const char* advice;
};

void writePlantOp(const QString& dir)
{
    // Each check row points at its result cell through array letter and index. The Actual part
    // refers to a variable by group, name and column with BasedOn 1. The Normal and Limit parts
    // carry only text, with BasedOn 0.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_PlantOp.DB"));
    t.field(QStringLiteral("Description"), FieldType::Alpha, 50)
        .field(QStringLiteral("CalcRefArray"), FieldType::Alpha, 1)
        .field(QStringLiteral("CalcRefIndex"), FieldType::Short)
        .field(QStringLiteral("Result"), FieldType::Alpha, 10)
        .field(QStringLiteral("CheckList"), FieldType::Memo, 240);
    // The three parts share the same five field suffixes. Only the VarGroup width differs: 30 for
    // Actual and 24 for Normal and Limit.
    for (const char* part : {"Actual", "Normal", "Limit"}) {
        const QString p = QString::fromLatin1(part);
        t.field(p + QStringLiteral("BasedOn"), FieldType::Short)
            .field(p + QStringLiteral("Text"), FieldType::Alpha, 20)
            .field(p + QStringLiteral("VarGroup"), FieldType::Alpha, p == QLatin1String("Actual") ? 30 : 24)
            .field(p + QStringLiteral("VarName"), FieldType::Alpha, 20)
            .field(p + QStringLiteral("VarColumn"), FieldType::Short);
    }
    t.create();
    const CheckInfo checks[] = {
        {map::CheckSteamTemp, map::BoilerSteamTemp, "515 °C", "± 10 °C",
         "Check the superheater and attemperator."},
        {map::CheckFlueGasO2, map::BoilerFlueGasO2, "2.5 %", "1.5 - 4.0 %",
         "Adjust the air/fuel ratio of the burners."},
        {map::CheckFlueGasTemp, map::BoilerFlueGasTemp, "165 °C", "max 190 °C",
         "Soot blow the economiser; check air heater."},
        {map::CheckBoilerEff, map::BoilerEffDirect, "88.5 %", "min 86 %",
         "Check combustion, fouling and insulation."},
        {map::CheckHPEff, map::HPEfficiency, "82 %", "min 79 %",
         "Inspect HP nozzles and blading; check gland steam."},
        {map::CheckLPEff, map::LPEfficiency, "84 %", "min 81 %",
         "Inspect LP blading and check for wet steam erosion."},
        {map::CheckCondenserTTD, map::CondenserTTD, "5 °C", "max 8 °C",
         "Clean condenser tubes; check air ejectors."},
        {map::CheckSubcooling, map::CondensateSubcooling, "1 °C", "max 3 °C",
         "Check hotwell level and air leakage."},
        {map::CheckFeedTemp, map::HPHeaterOutletTemp, "141 °C", "min 130 °C",
         "Check HP heater drains and bled steam valves."},
        {map::CheckPropellerLaw, map::PropellerPowerDev, "0 %", "max 10 %",
         "Hull or propeller fouling: plan cleaning."},
    };
    for (const CheckInfo& c : checks) {
        t.row({{QStringLiteral("Description"), QString::fromLatin1(c.check.description)},
               {QStringLiteral("CalcRefArray"), QString(QLatin1Char(c.check.letter))},
               {QStringLiteral("CalcRefIndex"), c.check.at()},
               {QStringLiteral("Result"), QStringLiteral("N/A")},
               {QStringLiteral("CheckList"), QString::fromUtf8(c.advice)},
               {QStringLiteral("ActualBasedOn"), 1},
               {QStringLiteral("ActualVarGroup"), groupOf(c.actual).name},
               {QStringLiteral("ActualVarName"), varName(c.actual)},
               {QStringLiteral("ActualVarColumn"), 1},
               {QStringLiteral("NormalBasedOn"), 0},
               {QStringLiteral("NormalText"), QString::fromUtf8(c.normal)},
               {QStringLiteral("LimitBasedOn"), 0},
               {QStringLiteral("LimitText"), QString::fromUtf8(c.limit)}});
    }
}

void writeSystemConst(const QString& dir)
{
    // Constants are stored as their typical value and raw library unit string, with no conversion
    // through the units table.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_SystemConst.db"));
    t.field(QStringLiteral("Description"), FieldType::Alpha, 50)
        .field(QStringLiteral("Value"), FieldType::Number)
        .field(QStringLiteral("Unit"), FieldType::Alpha, 10)
        .field(QStringLiteral("CalcRefArray"), FieldType::Alpha, 1)
        .field(QStringLiteral("Index"), FieldType::Short)
        .create();
    for (const map::Entry& e : map::AllEntries) {
        if (e.kind != map::Kind::Constant)
            continue;
        t.row({{QStringLiteral("Description"), QString::fromLatin1(e.description)},
               {QStringLiteral("Value"), e.typical},
               {QStringLiteral("Unit"), QString::fromLatin1(e.unit)},
               {QStringLiteral("CalcRefArray"), QString(QLatin1Char(e.letter))},
               {QStringLiteral("Index"), e.at()}});
    }
}

void writeOptions(const QString& dir)
{
    // Writes a single options row. Both transfer timestamps are left empty.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_Options.db"));
    t.field(QStringLiteral("ShipName"), FieldType::Alpha, 30)
        .field(QStringLiteral("ShaftPowerVarGroup"), FieldType::Alpha, 30)
        .field(QStringLiteral("ShaftPowerVariable"), FieldType::Alpha, 20)
        .field(QStringLiteral("Logo"), FieldType::Graphic, 0)
        .field(QStringLiteral("MultiLinePageControl"), FieldType::Logical)
        .field(QStringLiteral("XYPlotPanelHeight"), FieldType::Short)
        .field(QStringLiteral("AllowManualMeasurement"), FieldType::Logical)
        .field(QStringLiteral("TargetDirectory"), FieldType::Alpha, 20)
        .field(QStringLiteral("LastTransferTrial"), FieldType::Timestamp)
        .field(QStringLiteral("LastTransferTrend"), FieldType::Timestamp)
        .create();
    t.row({{QStringLiteral("ShipName"), QString::fromLatin1(DemoShipName)},
           {QStringLiteral("ShaftPowerVarGroup"), groupOf(map::ShaftPower).name},
           {QStringLiteral("ShaftPowerVariable"), varName(map::ShaftPower)},
           {QStringLiteral("Logo"), logoImage()},
           {QStringLiteral("MultiLinePageControl"), false},
           {QStringLiteral("XYPlotPanelHeight"), 40},
           {QStringLiteral("AllowManualMeasurement"), true},
           {QStringLiteral("TargetDirectory"), QStringLiteral("/media/usb/")}});
}

void writeCalibration(const QString& dir)
{
    // Only the structure is written. The demo vessel starts with no calibration records.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_Calibration.db"));
    t.field(QStringLiteral("VarName"), FieldType::Alpha, 20)
        .field(QStringLiteral("CalDate"), FieldType::Timestamp)
        .field(QStringLiteral("Remark"), FieldType::Alpha, 50)
        .create();
}

void writeXYPlots(const QString& dir)
{
    // The layout has three reference curves, four plotted variables and two deviation lines, each
    // with four variable indices. Each demo plot fills only the first curve, its variables and the
    // first deviation line.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_XYPlot.DB"));
    t.field(QStringLiteral("PlotID"), FieldType::Alpha, 30)
        .field(QStringLiteral("Title"), FieldType::Alpha, 50)
        .field(QStringLiteral("XTitle"), FieldType::Alpha, 40)
        .field(QStringLiteral("YTitle"), FieldType::Alpha, 40)
        .field(QStringLiteral("XVarGroup"), FieldType::Alpha, 30)
        .field(QStringLiteral("XVarName"), FieldType::Alpha, 20)
        .field(QStringLiteral("YVarGroup"), FieldType::Alpha, 30)
        .field(QStringLiteral("YVarName"), FieldType::Alpha, 20);
    for (const char* n : {"XMin", "XMax", "YMin", "YMax"})
        t.field(QString::fromLatin1(n), FieldType::Number);
    t.field(QStringLiteral("XScaleFactor"), FieldType::Short)
        .field(QStringLiteral("YScaleFactor"), FieldType::Short);
    for (int c = 1; c <= 3; ++c) {
        const QString p = QStringLiteral("RefCurve%1").arg(c);
        t.field(p, FieldType::Alpha, 30)
            .field(p + QStringLiteral("LegendText"), FieldType::Alpha, 30)
            .field(p + QStringLiteral("Min"), FieldType::Number)
            .field(p + QStringLiteral("Max"), FieldType::Number)
            .field(p + QStringLiteral("Width"), FieldType::Short)
            .field(p + QStringLiteral("Color"), FieldType::Alpha, 20);
    }
    for (int v = 1; v <= 4; ++v) {
        const QString p = QStringLiteral("Var%1").arg(v);
        t.field(p + QStringLiteral("LegendText"), FieldType::Alpha, 30)
            .field(p + QStringLiteral("Shape"), FieldType::Alpha, 12)
            .field(p + QStringLiteral("Width"), FieldType::Short)
            .field(p + QStringLiteral("Color"), FieldType::Alpha, 20);
    }
    t.field(QStringLiteral("DevTitleText"), FieldType::Alpha, 40);
    for (int l = 1; l <= 2; ++l) {
        const QString p = QStringLiteral("DevLine%1").arg(l);
        t.field(p + QStringLiteral("Text"), FieldType::Alpha, 40)
            .field(p + QStringLiteral("Array"), FieldType::Alpha, 1)
            .field(p + QStringLiteral("Decimals"), FieldType::Short)
            .field(p + QStringLiteral("Unit"), FieldType::Alpha, 10);
        for (int v = 1; v <= 4; ++v)
            t.field(p + QStringLiteral("Var%1").arg(v), FieldType::Short);
    }
    t.create();

    // References into the array map. A null dev means the plot has no deviation line, as for
    // "Boiler Efficiency".
    struct Plot {
        const char* id;
        const map::Entry& x;
        double xMin, xMax;
        const map::Entry& y;
        double yMin, yMax;
        const char* curve;
        const char* legend;
        const map::Entry* dev;
        const char* devText;
    };
    const Plot plots[] = {
        {"Propeller Law", map::ShaftSpeed, 50, 95, map::ShaftPower, 0, 30000, "REF_PropellerLaw",
         "Propeller law", &map::PropellerPowerDev, "Power above propeller law"},
        {"Speed - Power", map::ShipSpeed, 12, 22, map::ShaftPower, 0, 30000, "REF_SpeedPower", "Trial curve",
         &map::ShipSpeedDev, "Speed deviation"},
        {"Fuel Consumption", map::ShaftPower, 8000, 26000, map::SpecificFuel, 240, 320, "REF_DesignSFC",
         "Design SFC", &map::SpecificFuelDev, "SFC above design"},
        {"Boiler Efficiency", map::BoilerLoad, 30, 110, map::BoilerEffDirect, 80, 95, "REF_BoilerEfficiency",
         "Design efficiency", nullptr, ""},
    };
    // Indexed by column number minus one. These four entries cover more than the two columns
    // groupOf can return.
    const char* colors[] = {"clRed", "clBlue", "clGreen", "clFuchsia"};
    const char* shapes[] = {"Circle", "Diamond", "Triangle", "Star"};
    for (const Plot& p : plots) {
        Values row{{QStringLiteral("PlotID"), QString::fromLatin1(p.id)},
                   {QStringLiteral("Title"), QString::fromLatin1(p.id)},
                   {QStringLiteral("XTitle"), QString::fromLatin1(p.x.description)},
                   {QStringLiteral("YTitle"), QString::fromLatin1(p.y.description)},
                   {QStringLiteral("XVarGroup"), groupOf(p.x).name},
                   {QStringLiteral("XVarName"), varName(p.x)},
                   {QStringLiteral("YVarGroup"), groupOf(p.y).name},
                   {QStringLiteral("YVarName"), varName(p.y)},
                   {QStringLiteral("XMin"), p.xMin},
                   {QStringLiteral("XMax"), p.xMax},
                   {QStringLiteral("YMin"), p.yMin},
                   {QStringLiteral("YMax"), p.yMax},
                   {QStringLiteral("XScaleFactor"), 1},
                   {QStringLiteral("YScaleFactor"), 1},
                   {QStringLiteral("RefCurve1"), QString::fromLatin1(p.curve)},
                   {QStringLiteral("RefCurve1LegendText"), QString::fromLatin1(p.legend)},
                   {QStringLiteral("RefCurve1Min"), 0.0},
                   {QStringLiteral("RefCurve1Max"), 0.0},
                   {QStringLiteral("RefCurve1Width"), 2},
                   {QStringLiteral("RefCurve1Color"), QStringLiteral("clNavy")}};
        // One legend per column of the y variable's group. A two-column group such as "Boilers"
        // gets Var1 "Boiler 1" as a red circle and Var2 "Boiler 2" as a blue diamond. A one-column
        // group gets only Var1.
        const int columns = groupOf(p.y).columns;
        for (int v = 1; v <= columns; ++v) {
            const QString prefix = QStringLiteral("Var%1").arg(v);
            // QList::value gives an empty string when there is no caption for that index.
            row.emplace_back(prefix + QStringLiteral("LegendText"), groupOf(p.y).captions.value(v - 1));
            row.emplace_back(prefix + QStringLiteral("Shape"), QString::fromLatin1(shapes[v - 1]));
            row.emplace_back(prefix + QStringLiteral("Width"), 2);
            row.emplace_back(prefix + QStringLiteral("Color"), QString::fromLatin1(colors[v - 1]));
        }
        // Only DevLine1 and its first variable are set. They take the deviation entry's array
        // letter and the index of its first column.
        if (p.dev != nullptr) {
            row.emplace_back(QStringLiteral("DevTitleText"), QStringLiteral("Deviation"));
            row.emplace_back(QStringLiteral("DevLine1Text"), QString::fromLatin1(p.devText));
            row.emplace_back(QStringLiteral("DevLine1Array"), QString(QLatin1Char(p.dev->letter)));
            row.emplace_back(QStringLiteral("DevLine1Decimals"), 2);
            row.emplace_back(QStringLiteral("DevLine1Unit"), unitName(*p.dev));
            row.emplace_back(QStringLiteral("DevLine1Var1"), p.dev->at(1));
        }
        t.row(row);
    }
}

void writeKeyValues(const QString& dir)
{
    // Seven key results are listed by description, group and variable name. VarValue and VarUnit
    // stay empty.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_HBKeyValues.DB"));
    t.field(QStringLiteral("Description"), FieldType::Alpha, 30)
        .field(QStringLiteral("VarGroup"), FieldType::Alpha, 24)
        .field(QStringLiteral("VarName"), FieldType::Alpha, 20)
        .field(QStringLiteral("VarValue"), FieldType::Alpha, 15)
        .field(QStringLiteral("VarUnit"), FieldType::Alpha, 10)
        .create();
    for (const map::Entry* e :
         {&map::ShaftPower, &map::TotalFuelFlow, &map::SpecificFuel, &map::PlantEfficiency,
          &map::PlantHeatRate, &map::BoilerEffDirect, &map::CondenserPressure})
        t.row({{QStringLiteral("Description"), QString::fromLatin1(e->description).left(30)},
               {QStringLiteral("VarGroup"), groupOf(*e).name},
               {QStringLiteral("VarName"), varName(*e)}});

    // A second, single-row table chooses the heat-balance display units. Each one is a UnitName
    // from the units table, with "t/h" coming from the display-only rows.
    TableWriter units(dir, QStringLiteral("ZETConfigTab_HBUnits.DB"));
    units.field(QStringLiteral("UnitPressure"), FieldType::Alpha, 10)
        .field(QStringLiteral("UnitTemp"), FieldType::Alpha, 10)
        .field(QStringLiteral("UnitEnt"), FieldType::Alpha, 10)
        .field(QStringLiteral("UnitFlow"), FieldType::Alpha, 10)
        .create();
    units.row({{QStringLiteral("UnitPressure"), QStringLiteral("Bar abs")},
               {QStringLiteral("UnitTemp"), QStringLiteral("DegC")},
               {QStringLiteral("UnitEnt"), QStringLiteral("kJ/kg")},
               {QStringLiteral("UnitFlow"), QStringLiteral("t/h")}});
}

void writeTrend(const QString& dir)
{
    // One row per Trend entry, keyed uniquely by Description, so descriptions of trend entries
    // must not repeat.
    TableWriter t(dir, QStringLiteral("ZETConfigTab_Trend.DB"));
    t.field(QStringLiteral("Description"), FieldType::Alpha, 50)
        .field(QStringLiteral("FieldName"), FieldType::Alpha, 20)
        .field(QStringLiteral("ArrayIndex"), FieldType::Short)
        .field(QStringLiteral("UnitName"), FieldType::Alpha, 10)
        .field(QStringLiteral("Minimum"), FieldType::Number)
        .field(QStringLiteral("Maximum"), FieldType::Number)
        .field(QStringLiteral("Included"), FieldType::Logical)
        .create(QStringLiteral("Description"));
    for (const map::Entry& e : map::AllEntries) {
        if (e.kind != map::Kind::Trend)
            continue;
        // The same 50 % to 150 % band as the variable limits, rounded outward and not converted to
        // internal units. For example, a typical value of 15 gives 7.5 to 22.5, which becomes 7 to
        // 23.
        const double low = std::floor(std::min(e.typical * 0.5, e.typical * 1.5));
        const double high = std::ceil(std::max(e.typical * 0.5, e.typical * 1.5));
        t.row({{QStringLiteral("Description"), QString::fromLatin1(e.description)},
               {QStringLiteral("FieldName"), QString::fromLatin1(e.name).mid(5)},
               {QStringLiteral("ArrayIndex"), e.at()},
               {QStringLiteral("UnitName"), unitName(e)},
               {QStringLiteral("Minimum"), low},
               {QStringLiteral("Maximum"), high},
               {QStringLiteral("Included"), true}});
    }

    // Four plot slots, numbered 0 to 3. The demo fills slots 0 and 1 and sets only a colour for
    // slots 2 and 3.
    TableWriter plot(dir, QStringLiteral("ZETConfigTab_TrendGraph.DB"));
    for (int s = 0; s <= 3; ++s) {
        const QString p = QStringLiteral("Variable%1").arg(s);
        plot.field(p, FieldType::Alpha, 50)
            .field(p + QStringLiteral("Min"), FieldType::Number)
            .field(p + QStringLiteral("Max"), FieldType::Number)
            .field(p + QStringLiteral("Color"), FieldType::Alpha, 20);
    }
    plot.field(QStringLiteral("TimeAll"), FieldType::Logical)
        .field(QStringLiteral("TimeRecent"), FieldType::Logical)
        .field(QStringLiteral("DateTimePeriod"), FieldType::Logical)
        .field(QStringLiteral("TimeRecentMonths"), FieldType::Short)
        .create();
    // Slots name their variable by description, which is the Description key of the trend table.
    plot.row({{QStringLiteral("Variable0"), QString::fromLatin1(map::TrendShaftPower.description)},
              {QStringLiteral("Variable0Min"), 10000.0},
              {QStringLiteral("Variable0Max"), 30000.0},
              {QStringLiteral("Variable0Color"), QStringLiteral("clRed")},
              {QStringLiteral("Variable1"), QString::fromLatin1(map::TrendSpecificFuel.description)},
              {QStringLiteral("Variable1Min"), 240.0},
              {QStringLiteral("Variable1Max"), 320.0},
              {QStringLiteral("Variable1Color"), QStringLiteral("clBlue")},
              {QStringLiteral("Variable2Color"), QStringLiteral("clGreen")},
              {QStringLiteral("Variable3Color"), QStringLiteral("clPurple")},
              {QStringLiteral("TimeAll"), false},
              {QStringLiteral("TimeRecent"), true},
              {QStringLiteral("DateTimePeriod"), false},
              {QStringLiteral("TimeRecentMonths"), 12}});
}

void writeText(const QString& path, const QByteArray& text)
{
    // The file is written atomically, and a failure is reported as an Error carrying the path.
    if (!WriteFileAtomically(path, text))
        throw Error(QStringLiteral("Cannot write %1").arg(path));
}

void makeFolder(const QString& folder)
{
    // mkpath also creates missing parent folders and succeeds when the folder already exists. Any
    // other failure throws.
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Cannot create %1").arg(folder));
}

} // namespace

// Creates the data folder first, then writes each table from the array map. A throw stops the
// sequence and leaves the tables written so far in place. The variable table written here is what
// demoTrialFields later reads.
void WriteConfigurationTables(const QString& dataDir)
{
    makeFolder(dataDir);
    writeUnits(dataDir);
    writeGroups(dataDir);
    writeVariables(dataDir);
    writeScreens(dataDir);
    writePlantOp(dataDir);
    writeSystemConst(dataDir);
    writeOptions(dataDir);
    writeCalibration(dataDir);
    writeXYPlots(dataDir);
    writeKeyValues(dataDir);
    writeTrend(dataDir);
    WriteDemoHeatBalance(dataDir);
}

// Writes the logger's variable list, its current values and two single-row trial report tables.
// Only on-line inputs appear, one logger variable per column, with names that match the QUBRef
// fields of the variable table.
void WriteLoggerTables(const QString& sharedDir)
{
    makeFolder(sharedDir);
    std::vector<std::pair<QString, QString>> loggerVars; // name, description
    std::map<QString, double> typicalValues;             // name, internal value
    for (const map::Entry& e : map::AllEntries) {
        if (e.kind != map::Kind::Input || isManual(e))
            continue;
        for (int n = 1; n <= e.columns; ++n) {
            QString description = QString::fromLatin1(e.description);
            // Multi-column inputs get their column caption appended, for example " (Boiler 2)",
            // and the description is then cut to 40 characters.
            if (e.columns > 1)
                description += QStringLiteral(" (%1)").arg(groupOf(e).captions.value(n - 1));
            loggerVars.emplace_back(loggerName(e, n), description.left(40));
            // The logger holds values in internal units, for example a 2.5 % value as 0.025.
            typicalValues[loggerName(e, n)] = toInternal(e, e.typical);
        }
    }

    TableWriter config(sharedDir, QStringLiteral("QUBConfigTab_Var.DB"));
    config.field(QStringLiteral("VarName"), FieldType::Alpha, 20)
        .field(QStringLiteral("Description"), FieldType::Alpha, 40)
        .field(QStringLiteral("Channel"), FieldType::Short)
        .create(QStringLiteral("VarName"));
    // Channels are numbered from 1 in array-map order, not in the sorted key order of the table.
    int channel = 1;
    for (const auto& [name, description] : loggerVars)
        config.row({{QStringLiteral("VarName"), name},
                    {QStringLiteral("Description"), description},
                    {QStringLiteral("Channel"), channel++}});

    TableWriter data(sharedDir, QStringLiteral("QUBDataTab_Var.DB"));
    data.field(QStringLiteral("VarName"), FieldType::Alpha, 20)
        .field(QStringLiteral("Value"), FieldType::Number)
        .field(QStringLiteral("AccTrial"), FieldType::Number)
        .create(QStringLiteral("VarName"));
    for (const auto& [name, description] : loggerVars) {
        Q_UNUSED(description);
        data.row({{QStringLiteral("VarName"), name},
                  {QStringLiteral("Value"), typicalValues[name]},
                  {QStringLiteral("AccTrial"), 0.0}});
    }
    // One extra row, "Time Trial", follows the variables, with zero value and accumulation.
    data.row({{QStringLiteral("VarName"), QStringLiteral("Time Trial")},
              {QStringLiteral("Value"), 0.0},
              {QStringLiteral("AccTrial"), 0.0}});

    TableWriter setup(sharedDir, QStringLiteral("QUBConfigTab_TrialReportSetup.DB"));
    setup.field(QStringLiteral("NewTrial"), FieldType::Logical)
        .field(QStringLiteral("ManualStopTrial"), FieldType::Short)
        .create();
    // The single setup row holds NewTrial false and ManualStopTrial 0.
    setup.row({{QStringLiteral("NewTrial"), false}, {QStringLiteral("ManualStopTrial"), 0}});

    TableWriter general(sharedDir, QStringLiteral("QUBConfigTab_TrialReportGeneral.DB"));
    general.field(QStringLiteral("Duration"), FieldType::Short)
        .field(QStringLiteral("FirstLogInTrial"), FieldType::Logical)
        .field(QStringLiteral("Notes"), FieldType::Alpha, 80)
        .field(QStringLiteral("StopTime"), FieldType::Timestamp)
        .field(QStringLiteral("SeaState"), FieldType::Memo, 40)
        .create();
    // The single row sets a duration of 30 and FirstLogInTrial false. StopTime, Notes and SeaState
    // stay empty.
    general.row({{QStringLiteral("Duration"), 30}, {QStringLiteral("FirstLogInTrial"), false}});
}

// Appends one trial to a table the caller has already opened. Every input column is set to its
// typical value times factor, converted to internal units. Columns are found as varName plus
// column number, such as "ShipSpeed1", and any column the table lacks is skipped.
void AppendDemoTrial(db::Table& trials, const QDateTime& when, const QString& description, double factor)
{
    trials.append();
    trials.fieldByName(QStringLiteral("TrialDateTime")).setAsDateTime(when);
    trials.fieldByName(QStringLiteral("TrialDescription")).setAsString(description);
    trials.fieldByName(QStringLiteral("TrialMode")).setAsString(QStringLiteral("Trial"));
    for (const map::Entry& e : map::AllEntries) {
        if (e.kind != map::Kind::Input)
            continue;
        for (int n = 1; n <= e.columns; ++n)
            if (db::Field* f = trials.findField(varName(e) + QString::number(n)))
                f->setAsFloat(toInternal(e, e.typical * factor));
    }
    trials.post();
}

namespace {

// The trial table's fields as the analyser builds them from the vessel's
// configuration in `dataDir`.
std::vector<data::TrialFieldSpec> demoTrialFields(const QString& dataDir)
{
    // The inputs in the variable table's key order.
    db::Table vars(QStringLiteral("vars"));
    // Reads the variable table written by writeVariables, so that table must already exist in
    // dataDir.
    vars.setDatabaseName(dataDir);
    vars.setTableName(QStringLiteral("ZETConfigTab_Var.DB"));
    vars.open();
    std::vector<data::InputVariable> inputs;
    // The rows come back in table order, which follows the unique VarGroup;VarName key. Only
    // "On-Line" and "Manual" rows are kept, since "Calculated" ones are not inputs.
    for (vars.first(); !vars.eof(); vars.next()) {
        const QString type = vars.fieldByName(QStringLiteral("VarType")).asString();
        if (type == QLatin1String("On-Line") || type == QLatin1String("Manual"))
            inputs.push_back({vars.fieldByName(QStringLiteral("VarName")).asString(),
                              vars.fieldByName(QStringLiteral("VarGroup")).asString()});
    }
    // Column counts come from the map, not from the table, through the same groupOf used when the
    // table was written.
    std::map<QString, int> columns;
    for (const map::Entry& e : map::AllEntries)
        if (isVariable(e))
            columns[groupOf(e).name] = groupOf(e).columns;
    // The callback gives a group's column count, or nullopt for a group no map variable belongs
    // to.
    return data::TrialTableFields(inputs, [&columns](const QString& group) -> std::optional<int> {
        const auto found = columns.find(group);
        return found == columns.end() ? std::nullopt : std::optional<int>(found->second);
    });
}

// One stored trial: every input at its typical value, the second column 1 %
// above the first, every group flag set. `load` (1 at full ahead) scales the
// flows and powers, and the shaft and ship speeds by the propeller law.
Values demoTrialRow(const std::vector<data::TrialFieldSpec>& fields, const QDateTime& when,
                    const QString& description, bool manual, double load)
{
    // The header fields come first. Manual trials get the mode "Manual" and duration "N/A".
    // TrialPower is the rounded typical shaft power times load, so a typical 24000 at load 0.55
    // gives 13200.
    Values row{{QStringLiteral("TrialDateTime"), when},
               {QStringLiteral("TrialDescription"), description},
               {QStringLiteral("TrialMode"), manual ? QStringLiteral("Manual") : QStringLiteral("Trial")},
               {QStringLiteral("TrialDuration"), manual ? QStringLiteral("N/A") : QStringLiteral("1hrs 0min.")},
               {QStringLiteral("TrialPower"), std::round(map::ShaftPower.typical * load)}};
    for (const map::Entry& e : map::AllEntries) {
        if (e.kind != map::Kind::Input)
            continue;
        const QString unit = QString::fromLatin1(e.unit);
        // Flows in kg/h and powers in kW scale with load, while shaft and ship speed scale with
        // its cube root. At load 0.7 the cube root is about 0.888, so a typical 20 knots becomes
        // about 17.76. All other inputs keep their typical value.
        const double scale = unit == QLatin1String("kg/h") || unit == QLatin1String("kW") ? load
                             : unit == QLatin1String("rpm") || unit == QLatin1String("knots")
                                 ? std::cbrt(load)
                                 : 1.0;
        // Each column n is raised by (n - 1) %, so column 2 is 1.01 times column 1. Field names
        // are varName plus column number, and values are in internal units.
        for (int n = 1; n <= groupOf(e).columns; ++n)
            row.emplace_back(varName(e) + QString::number(n),
                             toInternal(e, e.typical * scale * (1 + 0.01 * (n - 1))));
    }
    // Every Boolean field from the analyser's field list is set true.
    for (const data::TrialFieldSpec& f : fields)
        if (f.kind == data::TrialFieldSpec::Kind::Boolean)
            row.emplace_back(f.name, true);
    return row;
}

} // namespace

void WriteDemoTrials(const QString& dataDir)
{
    // The field list is derived from the variable table written by WriteConfigurationTables, so
    // that must run first.
    const auto fields = demoTrialFields(dataDir);
    TableWriter t(dataDir, QStringLiteral("ZETDataTab_Trial.db"));
    for (const data::TrialFieldSpec& f : fields) {
        using K = data::TrialFieldSpec::Kind;
        // DateTime maps to Timestamp, Text to Alpha and Float to Number. Every other kind becomes
        // Logical.
        const FieldType type = f.kind == K::DateTime ? FieldType::Timestamp
                               : f.kind == K::Text   ? FieldType::Alpha
                               : f.kind == K::Float  ? FieldType::Number
                                                     : FieldType::Logical;
        t.field(f.name, type, f.size);
    }
    // Trials are keyed uniquely by their timestamp, so no two rows may share a date and time.
    t.create(QStringLiteral("TrialDateTime"));

    // The two trials fall 3 days ago at 14:30 and 1 day ago at 09:15. The history rows from
    // AppendDemoTrialHistory use other days at 10:00.
    const QDate today = QDate::currentDate();
    t.row(demoTrialRow(fields, QDateTime(today.addDays(-3), QTime(14, 30, 0)),
                       QStringLiteral("Sea trial, 90% MCR"), false, 1.0));
    Values manual = demoTrialRow(fields, QDateTime(today.addDays(-1), QTime(9, 15, 0)),
                                 QStringLiteral("Harbour check, by hand"), true, 1.0);
    // The manual trial gets two deliberate gaps. Boiler flue gas O2 for column 2 is removed, so
    // that field is left unset. Boiler steam temperature for column 1 is set to 1.8 times typical,
    // which lies above the 1.5 times typical AbsLimitMax written by writeVariables.
    const QString missing = varName(map::BoilerFlueGasO2) + QStringLiteral("2");
    const QString outOfRange = varName(map::BoilerSteamTemp) + QStringLiteral("1");
    std::erase_if(manual, [&missing](const auto& value) { return value.first == missing; }); // not entered
    for (auto& [name, value] : manual)
        if (name == outOfRange)
            value = toInternal(map::BoilerSteamTemp, map::BoilerSteamTemp.typical * 1.8);
    t.row(manual);
}

// Opens the trial table that WriteDemoTrials created and appends four earlier trials at 10:00,
// 120, 75, 40 and 12 days ago, at rising load. Their dates differ from the existing rows, which
// keeps the TrialDateTime key unique.
void AppendDemoTrialHistory(const QString& dataDir)
{
    const auto fields = demoTrialFields(dataDir);
    db::Table trials(QStringLiteral("ZETDataTab_Trial.db"));
    trials.setDatabaseName(dataDir);
    trials.setTableName(QStringLiteral("ZETDataTab_Trial.db"));
    trials.open();
    const QDate today = QDate::currentDate();
    struct Past {
        int daysAgo;
        double load;
        const char* description;
    };
    for (const Past& p : {Past{120, 0.55, "Slow steaming, 55% MCR"}, Past{75, 0.7, "Ballast passage, 70% MCR"},
                          Past{40, 0.85, "Loaded passage, 85% MCR"}, Past{12, 1.0, "After boiler cleaning"}}) {
        trials.append();
        for (const auto& [name, value] :
             demoTrialRow(fields, QDateTime(today.addDays(-p.daysAgo), QTime(10, 0, 0)),
                          QString::fromLatin1(p.description), false, p.load))
            trials.fieldByName(name).setAsVariant(value);
        trials.post();
    }
    trials.close();
}

void WriteDemoVessel(const QString& root, const QString& shipLibrary)
{
    // The root is made absolute, so every folder and path below is absolute too.
    const DemoLayout layout{QDir(root).absolutePath()};
    // Configuration tables are written before logger tables. Demo trials are not written here.
    WriteConfigurationTables(layout.dataDir());
    WriteLoggerTables(layout.sharedDir());
    makeFolder(layout.officeDir() + QStringLiteral("Vessels"));

    // The ship library is copied only when a path is given. QFile::copy does not overwrite an
    // existing file, so any earlier copy is removed first. A failed copy throws.
    if (!shipLibrary.isEmpty()) {
        const QString target = layout.dataDir() + QStringLiteral("ZETLibShip.dll");
        QFile::remove(target);
        if (!QFile::copy(shipLibrary, target))
            throw Error(QStringLiteral("Cannot copy %1 to %2").arg(shipLibrary, target));
    }

    // Writes a registry-format text file with CRLF line ends that sets ProgramMode to 0 under the
    // program's key.
    writeText(layout.registryFile(), "[HKEY_LOCAL_MACHINE\\Software\\Orvel\\Orvel Steam Analyzer]\r\n"
                                     "ProgramMode=0\r\n");
    // Registers four STANDARD aliases, pointing at the data, shared, office and office Vessels
    // folders, and saves them to the layout's alias file.
    db::DbConfig aliases;
    aliases.setAlias({QStringLiteral("ZET"), QStringLiteral("STANDARD"), layout.dataDir()});
    aliases.setAlias({QStringLiteral("QUB Common"), QStringLiteral("STANDARD"), layout.sharedDir()});
    aliases.setAlias({QStringLiteral("ZET Office Program"), QStringLiteral("STANDARD"), layout.officeDir()});
    aliases.setAlias({QStringLiteral("ZET Office Vessel"), QStringLiteral("STANDARD"),
                      layout.officeDir() + QStringLiteral("Vessels/")});
    aliases.save(layout.aliasFile());
}

} // namespace zet::demovessel
