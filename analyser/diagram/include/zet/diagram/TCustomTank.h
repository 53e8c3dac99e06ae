#pragma once

#include "zet/diagram/TCylinder.h"

#include <QStringList>

namespace zet::diagram {

// Tank-like symbols: text lines and a media type of their own (the
// cylinder's pipe media type is not used by them).
class TCustomTank : public TCylinder {
public:
    const QStringList& Lines() const { return lines_; }
    void SetLines(const QStringList& lines);

    TMediaType MediaType() const { return tankMediaType_; }
    void SetMediaType(TMediaType type);

protected:
    TCustomTank();
    static void AppendTankProperties(PropertyTable& table);
    // Draws Lines centred on x = W div 2 from the given first top.
    void PaintLines(DiagramCanvas& canvas, int bodyTop, int bodyHeight) const;

private:
    QStringList lines_;
    TMediaType tankMediaType_ = TMediaType::mtGeneric;
};

// Compares two string lists as the class library compares their texts.
bool SameListText(const QStringList& a, const QStringList& b);

} // namespace zet::diagram
