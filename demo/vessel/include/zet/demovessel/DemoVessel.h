#pragma once

#include <QDateTime>
#include <QString>

namespace zet::db {
class Table;
}

namespace zet::demovessel {

// Where the demo installation's parts go below its root folder.
struct DemoLayout {
    QString root;
    QString dataDir() const { return root + QStringLiteral("/data/"); }     // alias "ZET"
    QString sharedDir() const { return root + QStringLiteral("/shared/"); } // alias "QUB Common"
    QString officeDir() const { return root + QStringLiteral("/office/"); } // alias "ZET Office Program"
    QString transferDir() const { return root + QStringLiteral("/transfer/"); } // stands for the medium
    QString registryFile() const { return root + QStringLiteral("/registry.ini"); }
    QString aliasFile() const { return root + QStringLiteral("/dbconfig.ini"); }
};

inline constexpr const char* DemoShipName = "SS Northern Venture";

// Writes a complete demo installation for one steam plant below `root`: the
// configuration tables of the vessel (matching the demo ship library's array
// map), the data logger's four shared tables, the registry settings file
// (normal mode) and the alias file, and copies the ship library
// `shipLibrary` into the data folder when it is given. Tables that exist are
// replaced. Throws zet::Error when something cannot be written.
void WriteDemoVessel(const QString& root, const QString& shipLibrary);

// Only the vessel's configuration tables, into `dataDir`.
void WriteConfigurationTables(const QString& dataDir);
// A trend data table of about three years of trials up to `until`, with the
// fields of the vessel's trend configuration, into `dataDir` (which must hold
// the configuration tables). An existing trend table is replaced.
void WriteDemoTrendRows(const QString& dataDir, const QDateTime& until);
// Only the logger's shared tables, into `sharedDir`.
void WriteLoggerTables(const QString& sharedDir);
// Two stored trials for the demo program (not part of WriteDemoVessel): a
// logged trial at sea with every input at its typical value, and a manual
// data set in which one value is out of range and one is missing. Writes
// the trial table of the vessel in `dataDir` (after its configuration).
void WriteDemoTrials(const QString& dataDir);
// Four more logged trials of the last months at other loads (55 % to 100 %),
// appended to the trial table WriteDemoTrials wrote, for a demo with some
// history; all keys are older than that function's two trials.
void AppendDemoTrialHistory(const QString& dataDir);

struct OfficeDemoOutcome {
    QString vessel;
    int trials = 0; // rows imported
    int trends = 0;
    QString logText; // the import log's status
};

// An office installation below `officeRoot` (settings file in office mode,
// its own aliases file, the office folder) whose one vessel, the demo ship,
// is filled from the demo installation below `boardRoot`: there the disks
// code writes a transfer archive (full data, every group) into its
// transferDir(), and the office import brings it into the vessel's folder,
// as the office engineer's "Import New Vessel Data" does. The vessel of an
// earlier run is replaced. Changes the board's transfer dates like every
// transfer. Throws zet::Error with the program's messages when a step fails.
OfficeDemoOutcome WriteOfficeDemo(const QString& officeRoot, const QString& boardRoot);

// Appends a logged trial to the open trial table `trials` (as the data module
// builds it from this vessel's configuration): every input of the demo ship,
// in every column, at its typical value times `factor`.
void AppendDemoTrial(db::Table& trials, const QDateTime& when, const QString& description, double factor = 1);

} // namespace zet::demovessel
