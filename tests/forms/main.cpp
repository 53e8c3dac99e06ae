// The forms walk brings its own main: the program entry under test creates
// the application object itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Headless, on a screen of the size of the desktop the program is used
    // on (the README's pictures are taken on the same): 1280 x 1024 at 96 dpi.
    const QString config = QDir::temp().filePath(QStringLiteral("zet-forms-screen-%1.json").arg(getpid()));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(
            R"({"screens":[{"name":"desk","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96,"dpr":1}]})");
    file.close();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit().constData(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int code = RUN_ALL_TESTS();
    QFile::remove(config);
    return code;
}
