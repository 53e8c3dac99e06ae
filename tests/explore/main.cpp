// The explorer brings its own main: the program entry it drives creates the
// application object itself. "--second-user ..." runs the second user's
// change of a table instead (Explorer.h), as a process of its own.
#include "Explorer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--second-user") == 0) {
        QCoreApplication app(argc, argv);
        return zet::explore::SecondUserMain(app.arguments().mid(2));
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
