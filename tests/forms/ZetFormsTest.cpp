// Every window of ZET that the user's journey through the shipped program
// opens, at the default font and at a font a quarter larger: no text is cut,
// no value is squeezed, no two controls overlap.
#include "FitCheck.h"
#include "Journey.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <iostream>

namespace {

void walk(double factor)
{
    QStringList problems;
    QSet<QString> seen;
    zet::test::RunJourney({}, [&] {
        if (factor != 1.0) {
            QFont font = QApplication::font();
            font.setPointSizeF(font.pointSizeF() * factor);
            QApplication::setFont(font);
        }
        auto* watch = new zet::test::WindowFitWatch(qApp);
        qApp->installEventFilter(watch);
        watch->checkAll();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, watch, [&, watch] {
            watch->checkAll();
            for (const QString& p : watch->problems())
                if (!problems.contains(p))
                    problems << p;
            for (const QString& w : watch->windowsSeen())
                seen.insert(w);
        });
    });
    QStringList windows(seen.begin(), seen.end());
    windows.sort();
    std::cout << "Windows checked:\n  " << windows.join("\n  ").toStdString() << '\n';
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

TEST(ZetForms, EveryWindowFitsAtTheDefaultFont)
{
    walk(1.0);
}

TEST(ZetForms, EveryWindowFitsAtAQuarterLargerFont)
{
    walk(1.25);
}

} // namespace
