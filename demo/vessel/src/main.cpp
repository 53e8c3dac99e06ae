// zet-demo-setup <folder> [ship library]: writes the demo installation.
// zet-demo-setup --office <folder> <on-board folder>: the office installation
// with the demo vessel imported from the on-board one's transfer archive.
#include "zet/common/Error.h"
#include "zet/demovessel/DemoVessel.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Prints both command forms to the given stream: stderr when the arguments are wrong, stdout at
// the start of the help text.
void printUsage(std::FILE* to)
{
    std::fputs("usage: zet-demo-setup <folder> [ZETLibShip.dll]\n"
               "       zet-demo-setup --office <folder> <on-board folder>\n",
               to);
}

void printHelp()
{
    printUsage(stdout);
    // The one %s in the text is filled with DemoShipName.
    std::printf("\n"
                "Writes a demo vessel for the analyser ZET into <folder>: its configuration,\n"
                "trial and trend tables (data/), the data logger's shared tables (shared/), the\n"
                "settings file registry.ini (normal mode) and the aliases file dbconfig.ini.\n"
                "Tables that exist there are replaced. The ship calculation library is copied\n"
                "into data/; without a library argument the demo ship library installed with\n"
                "this program is used.\n"
                "\n"
                "Start ZET on the demo vessel with\n"
                "\n"
                "  ZET_REGISTRY=<folder>/registry.ini ZET_DBCONFIG=<folder>/dbconfig.ini ZET\n"
                "\n"
                "The administrator password of the demo vessel is set with\n"
                "\n"
                "  ZETSetAdminPassword <folder>/registry.ini < word\n"
                "\n"
                "With --office it writes an office installation into <folder> instead (its\n"
                "settings file in office mode and its aliases file): on the demo installation\n"
                "in <on-board folder> a transfer disk is made into its transfer/ folder, and\n"
                "the office imports it for the vessel \"%s\".\n"
                "\n"
                "  -h, --help  show this text\n",
                zet::demovessel::DemoShipName);
}

// The demo ship library beside the build's generator, else where an
// installation puts it.
QString defaultShipLibrary()
{
    // Each candidate is resolved against the folder of the running executable, the build's
    // ../shiplib first and then the installed location. The first existing regular file wins and
    // is returned as a canonical path with symbolic links resolved.
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& relative :
         {QStringLiteral("../shiplib"), QStringLiteral(ZET_DEMO_SHIPLIB_INSTALLED)}) {
        const QFileInfo candidate(
            QDir(here).filePath(relative + QLatin1Char('/') + QStringLiteral(ZET_DEMO_SHIPLIB_NAME)));
        if (candidate.isFile())
            return candidate.canonicalFilePath();
    }
    // Empty when neither candidate exists; main then only warns.
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the QGuiApplication is constructed, so Qt picks the offscreen platform and the
    // program needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Help is recognised only as the sole argument; with other arguments it falls through to the
    // usage check.
    if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        printHelp();
        return 0;
    }
    // The office form needs exactly two folders. "--office a" gives three arguments and ends at
    // the usage check, which rejects a first argument starting with '-' and exits with code 2.
    if (args.size() == 4 && args[1] == QLatin1String("--office")) {
        try {
            const auto done = zet::demovessel::WriteOfficeDemo(args[2], args[3]);
            std::printf("Office demo written to %s: vessel %s, %d trials and %d trend rows imported (%s)\n",
                        qPrintable(QDir(args[2]).absolutePath()), qPrintable(done.vessel), done.trials,
                        done.trends, qPrintable(done.logText));
            return 0;
        } catch (const zet::Error& e) {
            std::fprintf(stderr, "zet-demo-setup: %s\n", qPrintable(e.message()));
            return 1;
        }
    }
    // Exit codes are 0 on success, 1 when a zet::Error is thrown and 2 for wrong arguments.
    if (args.size() < 2 || args.size() > 3 || args[1].startsWith(QLatin1Char('-'))) {
        printUsage(stderr);
        return 2;
    }
    QString library = args.size() == 3 ? args[2] : defaultShipLibrary();
    // A missing library is only a warning, and the run goes on with an empty library path.
    if (library.isEmpty())
        std::fprintf(stderr,
                     "zet-demo-setup: warning: the demo ship library %s was not found and is not copied; "
                     "name it after the folder.\n",
                     ZET_DEMO_SHIPLIB_NAME);
    // Each step runs only when the one before it returned. The first zet::Error skips the rest and
    // leaves what was already written in place.
    try {
        zet::demovessel::WriteDemoVessel(QDir(args[1]).absolutePath(), library);
        const zet::demovessel::DemoLayout layout{QDir(args[1]).absolutePath()};
        zet::demovessel::WriteDemoTrials(layout.dataDir());
        zet::demovessel::AppendDemoTrialHistory(layout.dataDir());
        // The trend rows are written with the current date and time.
        zet::demovessel::WriteDemoTrendRows(layout.dataDir(), QDateTime::currentDateTime());
    } catch (const zet::Error& e) {
        std::fprintf(stderr, "zet-demo-setup: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("Demo vessel written to %s\n", qPrintable(QDir(args[1]).absolutePath()));
    return 0;
}
