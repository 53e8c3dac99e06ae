// Drags 300 selected elements across a 1600 x 1200 diagram through the
// designer on a shown DiagramView: the time of each pointer move (overlay
// repaint included) and of the release (move applied, undo entry recorded).
// Anchor: one full repaint of the view with its 300 elements.
#include "zet/designer/TRTDesigner.h"
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/ElementWidget.h"
#include "zet/diagram/TFrame2.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TValve.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace zet::designer;
using namespace zet::diagram;

namespace {

// The 300 elements cycle through tank, pipe and valve in a grid of 20 per row at a 78-pixel pitch,
// each keeping its own size, and the last row starts at y 1102. The frame owns the scroll box,
// which owns the elements.
std::unique_ptr<TFrame2> MakeDiagram()
{
    auto frame = std::make_unique<TFrame2>();
    auto box = std::make_unique<DiagramScrollBox>();
    box->SetBounds(0, 0, 1600, 1200);
    auto& b = frame->AddChild(std::move(box));
    for (int i = 0; i < 300; ++i) {
        std::unique_ptr<DiagramControl> e;
        switch (i % 3) {
        case 0:
            e = std::make_unique<TTank>();
            break;
        case 1:
            e = std::make_unique<TPipe>();
            break;
        default:
            e = std::make_unique<TValve>();
            break;
        }
        e->SetBounds(10 + (i % 20) * 78, 10 + (i / 20) * 78, e->Width(), e->Height());
        b.AddChild(std::move(e));
    }
    return frame;
}

// Delivers a mouse event synchronously, with the global position mapped from the widget-local one.
void Send(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Sorts a copy. For an even count it returns the upper of the two middle values.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the benchmark runs without a display. A
    // QT_QPA_PLATFORM that is already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr int kMoves = 200;
    RegisterDesignClasses();

    DiagramView view(MakeDiagram());
    view.resize(1600, 1200);
    view.show();
    view.SyncNow();
    QApplication::processEvents();
    TRTDesigner designer;
    designer.AttachView(&view);
    designer.SetEditMode(true);
    QWidget* overlay = view.ScrollBoxWidget()->findChild<QWidget*>(QStringLiteral("DesignOverlay"));

    std::vector<double> moveMedians, moveWorsts, releases, anchors;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        // repaint paints at once, so the timer covers the whole paint.
        view.repaint();
        anchors.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

        designer.SelectAll();
        // The front element takes the press.
        QWidget* grip = view.ElementWidgets().back();
        const QPoint start(5, 5);
        Send(grip, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        std::vector<double> moves;
        for (int i = 1; i <= kMoves; ++i) {
            // Each move steps 6 pixels left and 5 up, so 200 moves end 1200 and 1000 pixels from
            // the start.
            const QPoint at = start + QPoint(-i * 6, -i * 5);
            timer.restart();
            Send(grip, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            // The overlay is repainted inside the timed span, so each sample includes drawing the
            // drag feedback.
            overlay->repaint();
            moves.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        const QPoint end = start + QPoint(-kMoves * 6, -kMoves * 5);
        timer.restart();
        Send(grip, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        releases.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        moveMedians.push_back(Median(moves));
        moveWorsts.push_back(*std::max_element(moves.begin(), moves.end()));
        // A drag should leave one undo entry and all 300 elements still selected. A mismatch is
        // reported without stopping the run.
        if (designer.UndoCount() != 1 || designer.SelectedCount() != 300)
            std::fprintf(stderr, "unexpected state after round %d\n", r);
        designer.Undo(); // back to the start for the next round
    }
    // Each line prints the median across rounds, together with the smallest and largest round.
    const auto report = [](const char* what, const std::vector<double>& v) {
        std::printf("%-34s median %8.3f ms  range %8.3f .. %8.3f ms\n", what, Median(v),
                    *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    std::printf("300 selected elements, %d pointer moves per drag, %d drags\n", kMoves, rounds);
    report("pointer move (median of a drag)", moveMedians);
    report("pointer move (worst of a drag)", moveWorsts);
    report("release (move + undo entry)", releases);
    report("anchor: full repaint of the view", anchors);
    return 0;
}
