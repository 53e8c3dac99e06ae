/*
 * Four-way pipe cross: a straight main run through the centre and two branch legs on the other
 * axis, sized from the branch pipe size. bdUpDown lays the main run horizontally with legs up and
 * down, and the other direction turns the layout through a right angle. Flanges on the main run
 * use the main size, and flanges on the legs use branchPipeSize_.
 */
#include "zet/diagram/TFourWayBranch.h"

#include "zet/diagram/PipeMetrics.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

TFourWayBranch::TFourWayBranch() : TBranchPipe(50, TFourWayBranchDirection::bdUpDown) {}

const PropertyTable& TFourWayBranch::Properties() const
{
    static const PropertyTable table = BranchProperties("TFourWayBranchDirection");
    return table;
}

void TFourWayBranch::Paint(DiagramCanvas& canvas) const
{
    // The names follow Measure: A and B come from the main pipe, a and b from the branch, and M
    // and N give the centre.
    const auto [A, B, a, b, w, h, M, N] = Measure();
    const TPipeSize size = PipeSize();
    if (branchDirection_ == TFourWayBranchDirection::bdUpDown) {
        RunH(canvas, N, 0, w, A);
        // The leg halves stop at the main run's edge, N - A. Their one-pixel shift and grow trim
        // the rows so the leg ends fit against the run.
        Vb(canvas, M - a, 0, a, N - A + 1, 0, 1);
        Vb(canvas, M + a, 0, -a, N - A + 1, 0, 1);
        Vb(canvas, M - a, N + A, a, N, -1, 1);
        Vb(canvas, M + a, N + A, -a, N, -1, 0);
        if (HasFlanges()) {
            // Main-run flanges sit B outside the legs' outer edges, and leg flanges sit b outside
            // the main run's edges.
            DrawFlangeH(canvas, M - a - B, N, size);
            DrawFlangeH(canvas, M + a + B, N, size);
            DrawFlangeV(canvas, M, N - A - b, branchPipeSize_);
            DrawFlangeV(canvas, M, N + A + b, branchPipeSize_);
        }
    } else {
        RunV(canvas, M, 0, h, A);
        Hb(canvas, 0, N - a, M - A, a, 0, 1);
        Hb(canvas, 0, N + a, M - A, -a, 0, -1);
        Hb(canvas, M + A, N - a, M, a, -1, 1);
        Hb(canvas, M + A, N + a, M, -a, 1, -1);
        if (HasFlanges()) {
            DrawFlangeH(canvas, M - A - b, N, branchPipeSize_);
            DrawFlangeH(canvas, M + A + b, N, branchPipeSize_);
            DrawFlangeV(canvas, M, N - a - B, size);
            DrawFlangeV(canvas, M, N + a + B, size);
        }
    }
}

} // namespace zet::diagram
