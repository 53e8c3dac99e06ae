/*
 * Measures how long it takes to paint 300 diagram elements of nine kinds, each drawn with
 * QPainterCanvas onto a 1600 x 1200 image at its own position. Each round (argument 1, default 20)
 * repeats the full paint, and the minimum, median and maximum per paint are printed. A second
 * argument names a file that the last image is saved to.
 */
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/QPainterCanvas.h"
#include "zet/diagram/TBend.h"
#include "zet/diagram/TFourWayBranch.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TPump.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TThreeWayBranch.h"
#include "zet/diagram/TTurbine.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace zet::diagram;

namespace {

std::unique_ptr<DiagramControl> MakeElement(int i)
{
    // i % 9 picks the kind and i / 9 the variant, so each kind's settings step through their first
    // few enum values as i grows. Tank 9, for example, gets shape 1, no legs and media type 1.
    const int variant = i / 9;
    switch (i % 9) {
    case 0: {
        auto e = std::make_unique<TTank>();
        e->SetShape(static_cast<TTankShape>(variant % 10));
        e->SetHasLegs(variant % 3 == 0);
        e->SetMediaType(static_cast<TMediaType>(variant % 3));
        e->SetLines({"Tank", QString::number(i)});
        e->SetBounds(0, 0, 80, 110);
        return e;
    }
    case 1: {
        auto e = std::make_unique<TTurbine>();
        e->SetDirection(static_cast<TTurbineDirection>(variant % 4));
        e->SetMediaType(TMediaType::mtSteam);
        e->SetLines({"HP"});
        e->SetBounds(0, 0, 90, 90);
        return e;
    }
    case 2: {
        auto e = std::make_unique<TPipe>();
        e->SetDirection(static_cast<TDirection>(variant % 2));
        e->SetPipeSize(static_cast<TPipeSize>(variant % 5));
        e->SetHasFlanges(true);
        e->SetArrowStart(TArrowType::atIn);
        e->SetArrowEnd(TArrowType::atOut);
        e->SetBounds(0, 0, 150, 150);
        return e;
    }
    case 3: {
        // Kinds that are not given SetBounds keep their default size.
        auto e = std::make_unique<TBend>();
        e->SetBendDirection(static_cast<TBendDirection>(variant % 4));
        return e;
    }
    case 4: {
        auto e = std::make_unique<TThreeWayBranch>();
        e->SetBranchDirection(static_cast<TThreeWayBranchDirection>(variant % 4));
        return e;
    }
    case 5: {
        auto e = std::make_unique<TFourWayBranch>();
        e->SetBranchDirection(static_cast<TFourWayBranchDirection>(variant % 2));
        return e;
    }
    case 6: {
        auto e = std::make_unique<TValve>();
        e->SetValveDirection(static_cast<TValveDirection>(variant % 4));
        e->SetHandleStyle(static_cast<THandleStyle>(variant % 2));
        return e;
    }
    case 7: {
        auto e = std::make_unique<TPump>();
        e->SetDiscargeDirection(static_cast<TDischargeDirection>(variant % 2));
        e->SetBounds(0, 0, 70, 55);
        return e;
    }
    default: {
        auto e = std::make_unique<TValues>();
        e->SetFrame(static_cast<TTextFrame>(variant % 6));
        e->SetTextDirection(static_cast<TTextDirection>(variant % 2));
        e->SetLines({"Pressure 12.5 bar", "Temp 480.0 C", "Flow 42.1 t/h"});
        return e;
    }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform, so no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    DiagramScrollBox box;
    DiagramFont arial;
    arial.name = "Arial";
    box.SetFont(arial);
    box.SetColor(zet::clWhite);
    constexpr int kElements = 300;
    constexpr int kColumns = 20;
    for (int i = 0; i < kElements; ++i) {
        auto element = MakeElement(i);
        const int w = element->Width();
        const int h = element->Height();
        // Twenty columns at an 80-pixel pitch make 15 rows, whose origins cover 1600 x 1200. Each
        // element keeps the size it was made with.
        element->SetBounds((i % kColumns) * 80, (i / kColumns) * 80, w, h);
        box.AddChild(std::move(element));
    }

    QImage image(1600, 1200, QImage::Format_RGB32);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        // The timed span includes clearing the image and creating the painter.
        timer.start();
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const auto& child : box.Children()) {
            // Every child was added as a DiagramControl, which is what makes the static cast hold.
            auto& control = static_cast<DiagramControl&>(*child);
            QPainterCanvas::PaintControlAt(painter, control, QPoint(control.Left(), control.Top()));
        }
        painter.end();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    // Sorted once, so front, middle and back give the min, median and max.
    std::sort(times.begin(), times.end());
    std::printf("%d elements into 1600x1200, %d rounds: min %.2f ms, median %.2f ms, max %.2f ms per paint\n",
                kElements, rounds, times.front(), times[times.size() / 2], times.back());
    // The save happens only after timing, so it never affects the figures.
    if (argc > 2 && !image.save(argv[2])) {
        std::fprintf(stderr, "cannot save %s\n", argv[2]);
        return 1;
    }
    return 0;
}
