// zet-demo-setup <folder> [ship library]: writes the demo installation.
#include "zet/common/Error.h"
#include "zet/demovessel/DemoVessel.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: zet-demo-setup <folder> [ZETLibShip.dll]\n");
        return 2;
    }
    QString library = args.size() == 3 ? args[2] : QString();
    if (library.isEmpty()) {
        // Beside the build's demo ship library.
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../shiplib/") +
                              QStringLiteral(ZET_DEMO_SHIPLIB_NAME);
        if (QFileInfo::exists(built))
            library = QFileInfo(built).canonicalFilePath();
    }
    try {
        zet::demovessel::WriteDemoVessel(QDir(args[1]).absolutePath(), library);
        const zet::demovessel::DemoLayout layout{QDir(args[1]).absolutePath()};
        zet::demovessel::WriteDemoTrials(layout.dataDir());
        zet::demovessel::WriteDemoTrendRows(layout.dataDir(), QDateTime::currentDateTime());
    } catch (const zet::Error& e) {
        std::fprintf(stderr, "zet-demo-setup: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("Demo vessel written to %s\n", qPrintable(QDir(args[1]).absolutePath()));
    return 0;
}
