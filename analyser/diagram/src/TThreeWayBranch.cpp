/*
 * Draws a three-way pipe branch: a straight run across the piece and a branch leaving it toward
 * branchDirection_, with optional flanges at the three open ends. Sizes come from Measure(). The
 * run uses PipeSize() and the branch uses branchPipeSize_. The property table lists the branch
 * properties under the TThreeWayBranchDirection type.
 */
#include "zet/diagram/TThreeWayBranch.h"

#include "zet/diagram/PipeMetrics.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

// A new branch points down (bdDown).
TThreeWayBranch::TThreeWayBranch() : TBranchPipe(45, TThreeWayBranchDirection::bdDown) {}

const PropertyTable& TThreeWayBranch::Properties() const
{
    // Built once on the first call and shared by every instance.
    static const PropertyTable table = BranchProperties("TThreeWayBranchDirection");
    return table;
}

void TThreeWayBranch::Paint(DiagramCanvas& canvas) const
{
    const auto [A, B, a, b, w, h, M, N] = Measure();
    const TPipeSize size = PipeSize();
    // The run lies on the side opposite the branch: at row h - B for bdUp, row B for bdDown,
    // column B for bdRight and column w - B for bdLeft. The branch walls sit at M ± a or N ± a.
    switch (branchDirection_) {
    case TThreeWayBranchDirection::bdUp:
        RunH(canvas, h - B, 0, w, A);
        Vb(canvas, M - a, 0, a, h - B - A + 1, 0, 1);
        Vb(canvas, M + a, 0, -a, h - B - A + 1, 0, 1);
        // The two run flanges sit a + B either side of M. The branch flange, drawn with
        // branchPipeSize_, sits b beyond the run's edge.
        if (HasFlanges()) {
            DrawFlangeH(canvas, M - a - B, h - B, size);
            DrawFlangeH(canvas, M + a + B, h - B, size);
            DrawFlangeV(canvas, M, h - B - A - b, branchPipeSize_);
        }
        break;
    case TThreeWayBranchDirection::bdRight:
        RunV(canvas, B, 0, h, A);
        Hb(canvas, B + A, N - a, w, a, -1, 0);
        Hb(canvas, B + A, N + a, w, -a, 1, 0);
        if (HasFlanges()) {
            DrawFlangeH(canvas, B + A + b, N, branchPipeSize_);
            DrawFlangeV(canvas, B, N - a - B, size);
            DrawFlangeV(canvas, B, N + a + B, size);
        }
        break;
    case TThreeWayBranchDirection::bdLeft:
        RunV(canvas, w - B, 0, h, A);
        Hb(canvas, 0, N - a, w - B - A, a, 0, 1);
        Hb(canvas, 0, N + a, w - B - A, -a, 0, -1);
        if (HasFlanges()) {
            DrawFlangeH(canvas, w - B - A - b, N, branchPipeSize_);
            DrawFlangeV(canvas, w - B, N - a - B, size);
            DrawFlangeV(canvas, w - B, N + a + B, size);
        }
        break;
    case TThreeWayBranchDirection::bdDown:
        RunH(canvas, B, 0, w, A);
        Vb(canvas, M - a, B + A, a, h, -1, 0);
        Vb(canvas, M + a, B + A, -a, h, -1, 0);
        if (HasFlanges()) {
            DrawFlangeH(canvas, M - a - B, B, size);
            DrawFlangeH(canvas, M + a + B, B, size);
            DrawFlangeV(canvas, M, B + A + b, branchPipeSize_);
        }
        break;
    }
}

} // namespace zet::diagram
