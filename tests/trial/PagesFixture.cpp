/*
 * Builds the test plant for the input-page cases. Config rows for four variable groups and their
 * variables are written into the demo installation's data folder, and the shared hooks and flags
 * are reset; only then are the main window, the data module and the page hooks created. The
 * helpers then work on the data module's tables through its shared cursors, except
 * storedTrialValue, which opens a reader of its own and so sees only what was posted to disk.
 */
#include "PagesFixture.h"

#include "zet/common/NumberFormat.h"
#include "zet/data/TDM_System.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/program/PageHooks.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/NumericPages.h"

#include <QLabel>

namespace zet::test {

namespace {

using Values = std::vector<std::pair<QString, QVariant>>;

// Opens the named table file in the folder and appends each row, setting fields in the vector's
// order, so a name given twice ends with its later value.
void appendRows(const QString& folder, const QString& file, const std::vector<Values>& rows)
{
    db::Table t(file);
    t.setDatabaseName(folder);
    t.setTableName(file);
    t.open();
    for (const Values& row : rows) {
        t.append();
        for (const auto& [name, value] : row)
            t.fieldByName(name).setAsVariant(value);
        t.post();
    }
}

// Builds one variable row with limits min..max and one CalcRefIndex/Offset/Slope triple per
// column, with offset 0 and slope 1. With columns = 2 that gives CalcRefIndex1 = 1, Offset1 = 0,
// Slope1 = 1, then the same for column 2; with 0 columns there is no triple.
Values variable(const QString& group, const QString& name, double min, double max, int columns,
                const QString& relMin = {})
{
    Values v{{"VarGroup", group},   {"VarName", name},    {"VarType", "Manual"},
             {"CalcRefArray", "B"}, {"Unit", "kW"},       {"Decimals", 2},
             {"AbsLimitMin", min},  {"AbsLimitMax", max}, {"RelLimitMinVar", relMin}};
    for (int n = 1; n <= columns; ++n) {
        v.emplace_back(QStringLiteral("CalcRefIndex%1").arg(n), n);
        v.emplace_back(QStringLiteral("Offset%1").arg(n), 0.0);
        v.emplace_back(QStringLiteral("Slope%1").arg(n), 1.0);
    }
    return v;
}

} // namespace

PagesFixture::PagesFixture()
{
    // Values then format with '.' whatever the locale, so texts such as "250.00" compare as
    // written.
    setDecimalSeparator(QLatin1Char('.'));
    const QString dir = demo.layout.dataDir();
    appendRows(
        dir, "ZETConfigTab_VarGroup.db",
        {{{"VarGroup", "Pumps"},
          {"NumColumns", 2},
          {"Column1", "Pump A"},
          {"Column2", "Pump B"},
          {"CriterionVariable", "TLoad"},
          {"CriterionOperator", ">"},
          {"CriterionLimit", 50.0},
          {"CriterionUnit", "kW"}},
         {{"VarGroup", "Quad"},
          {"NumColumns", 4},
          {"Column1", "Q1"},
          {"Column2", "Q2"},
          {"Column3", "Q3"},
          {"Column4", "Q4"}},
         {{"VarGroup", "Trio"}, {"NumColumns", 3}, {"Column1", "T1"}, {"Column2", "T2"}, {"Column3", "T3"}},
         {{"VarGroup", "ZeroGroup"}, {"NumColumns", 0}}});
    Values flow = variable("Pumps", "TFlow", -10, 100, 2);
    // These are appended after the defaults, so appendRows sets them last and TFlow's column 2
    // gets offset 1 and slope 2.
    flow.emplace_back("Offset2", 1.0);
    flow.emplace_back("Slope2", 2.0);
    appendRows(dir, "ZETConfigTab_Var.DB",
               {variable("Pumps", "TLoad", 0, 1000, 2), flow, variable("Pumps", "THead", 0, 1000, 2, "TFlow"),
                variable("Quad", "QR", 0, 100, 4), variable("Trio", "T3", 0, 100, 3),
                variable("ZeroGroup", "Z0", 0, 100, 0)});

    // The hooks and flags are process-wide, so they are cleared before the window is built.
    mainwindow::mainWindowHooks() = {};
    mainwindow::mainActionHooks() = {};
    trial::ManualTrial = false;
    trial::DataSetLoaded = false;
    mainwindow::ResultsComputed = false;
    window = std::make_unique<mainwindow::TFrm_Main>(demo.folder.path());
    window->resize(1000, 700);
    data::CreateDataModule();
    program::InstallPageHooks();
    // Drops whatever startup reported, so each case sees only its own messages.
    messages->clear();
}

PagesFixture::~PagesFixture()
{
    // The window is destroyed while the data module still exists, the reverse of the constructor's
    // order.
    window.reset();
    data::FreeDataModule();
    mainwindow::mainActionHooks() = {};
    trial::DataSetLoaded = false;
    trial::ManualTrial = false;
}

db::Table& PagesFixture::trial()
{
    return data::DM_System->Tab_TrialData;
}

void PagesFixture::setLayout(const QString& screen, const std::vector<LayoutRow>& rows)
{
    db::Table& t = data::DM_System->Tab_ScreenSystem;
    // Only this screen's rows are replaced; the rows of other screens stay.
    t.deleteWhere([screen](const db::Row& row) { return row.asString("Screen") == screen; });
    for (const LayoutRow& r : rows) {
        t.append();
        t.fieldByName("Screen").setAsString(screen);
        t.fieldByName("Tab").setAsString(r.tab);
        t.fieldByName("VarGroup").setAsString(r.group);
        t.fieldByName("Label").setAsString(r.label);
        t.fieldByName("Variable").setAsString(r.variable);
        t.post();
    }
}

QDateTime PagesFixture::addTrial(const QString& description, const std::map<QString, QVariant>& values,
                                 int minutesAgo)
{
    db::Table& t = trial();
    // Keys count back from 14:30:15 on a fixed day: minutesAgo = 20 subtracts 1200 seconds and
    // gives 14:10:15.
    const QDateTime key = QDateTime(QDate(2024, 5, 17), QTime(14, 30, 15)).addSecs(-60 * minutesAgo);
    t.append();
    t.fieldByName("TrialDateTime").setAsDateTime(key);
    t.fieldByName("TrialDescription").setAsString(description);
    t.fieldByName("TrialMode").setAsString("Trial");
    // Every Logical field is set true before the given values, so a case switches a flag off by
    // naming it in values.
    for (int i = 0; i < t.fieldCount(); ++i)
        if (t.field(i).dataType() == db::FieldType::Logical)
            t.field(i).setAsBoolean(true);
    for (const auto& [name, value] : values)
        t.fieldByName(name).setAsVariant(value);
    t.post();
    return key;
}

void PagesFixture::setOption(const QString& field, const QVariant& value)
{
    db::Table& t = data::DM_System->Tab_Options;
    // The options are kept in the table's first row.
    t.first();
    t.edit();
    t.fieldByName(field).setAsVariant(value);
    t.post();
}

QVariant PagesFixture::storedTrialValue(const QDateTime& key, const QString& field)
{
    // A separate reader on the same file sees what was posted to disk, not the state of the shared
    // cursor. A missing key returns the string "<no row>", and a null field returns an invalid
    // QVariant.
    db::Table reader;
    reader.setTableName(trial().tablePath());
    reader.open();
    if (!reader.findKey({key}))
        return QStringLiteral("<no row>");
    return reader.fieldByName(field).isNull() ? QVariant() : reader.fieldByName(field).asVariant();
}

ui::FormScale PagesFixture::pageScale() const
{
    return ui::FormScale::of(window->views()->left()->numericPages());
}

QLabel* PagesFixture::labelAt(int page, int left, int top)
{
    auto* pages = trial::NumericPages::of(window.get());
    const ui::FormScale scale = pageScale();
    // A label must sit exactly at the scaled design position; the first match is returned.
    for (QLabel* l : pages->surface(page)->findChildren<QLabel*>())
        if (l->x() == scale.x(left) && l->y() == scale.y(top))
            return l;
    return nullptr;
}

} // namespace zet::test
