#pragma once

#include "zet/diagram/TCustomPipe.h"

namespace zet::diagram {

// Straight pipe with optional flow arrows. Its thickness follows its pipe
// size: painting sets Height (horizontal) or Width (vertical) to 2 x B.
class TPipe : public TCustomPipe {
public:
    TPipe();
    QString ClassName() const override { return QStringLiteral("TPipe"); }
    const PropertyTable& Properties() const override;

    void SetDirection(TDirection direction) override;
    TArrowType ArrowStart() const { return arrowStart_; }
    void SetArrowStart(TArrowType value) { Assign(arrowStart_, value); }
    TArrowType ArrowEnd() const { return arrowEnd_; }
    void SetArrowEnd(TArrowType value) { Assign(arrowEnd_, value); }

    void NormalizeSize(DiagramCanvas& canvas) override;
    void Paint(DiagramCanvas& canvas) const override;

private:
    TArrowType arrowStart_ = TArrowType::atNone;
    TArrowType arrowEnd_ = TArrowType::atNone;
};

// Flow arrow in black; orientation 0 left, 1 right, 2 up, 3 down. An x (or
// y) of 0 is the pipe's start, any other value its end.
void DrawFlowArrow(DiagramCanvas& canvas, int orientation, int x, int y, TPipeSize size);

} // namespace zet::diagram
