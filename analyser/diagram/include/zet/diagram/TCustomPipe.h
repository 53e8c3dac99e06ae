#pragma once

#include "zet/diagram/TCylinder.h"

namespace zet::diagram {

// Base of the pipe family: pipe size and flanges; the colours come from the
// cylinder's media type (steam for a new element).
class TCustomPipe : public TCylinder {
public:
    TPipeSize PipeSize() const { return pipeSize_; }
    void SetPipeSize(TPipeSize value) { Assign(pipeSize_, value); }
    bool HasFlanges() const { return hasFlanges_; }
    void SetHasFlanges(bool value) { Assign(hasFlanges_, value); }

protected:
    TCustomPipe();
    static void AppendPipeProperties(PropertyTable& table);

    // Drawing helpers shared by the family, in the element's colours.
    void RunH(DiagramCanvas& canvas, int centre, int x0, int length, int a) const;
    void RunV(DiagramCanvas& canvas, int centre, int y0, int length, int a) const;
    void Hb(DiagramCanvas& canvas, int x, int y, int width, int extent, int shift, int grow) const;
    void Vb(DiagramCanvas& canvas, int x, int y, int extent, int height, int shift, int grow) const;
    void DrawFlangeH(DiagramCanvas& canvas, int x, int y, TPipeSize size) const;
    void DrawFlangeV(DiagramCanvas& canvas, int x, int y, TPipeSize size) const;

private:
    TPipeSize pipeSize_ = TPipeSize::psMedium;
    bool hasFlanges_ = false;
};

} // namespace zet::diagram
