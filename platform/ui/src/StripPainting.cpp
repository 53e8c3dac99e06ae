#include "zet/ui/StripPainting.h"

#include <QPainter>

#include <algorithm>

namespace zet::ui {

void PaintInStrips(QPainter& painter, const QRect& area, Qt::Orientation orientation, int size,
                   const std::function<void()>& paint)
{
    const bool columns = orientation == Qt::Vertical;
    const int begin = columns ? area.left() : area.top();
    const int end = columns ? area.right() + 1 : area.bottom() + 1;
    for (int from = begin; from < end; from += size) {
        const int length = std::min(size, end - from);
        const QRect strip = columns ? QRect(from, area.top(), length, area.height())
                                    : QRect(area.left(), from, area.width(), length);
        painter.save();
        // The clip is set in the painter's own pixels, then its
        // transformations are back for the drawing. Without them the painter
        // still scales by its device's pixel ratio, which combinedTransform()
        // includes: the strip is divided by it.
        const bool world = painter.worldMatrixEnabled();
        const bool view = painter.viewTransformEnabled();
        painter.setWorldMatrixEnabled(false);
        painter.setViewTransformEnabled(false);
        const QTransform ratio = painter.deviceTransform();
        if (ratio.m11() == 1.0 && ratio.m22() == 1.0)
            painter.setClipRect(strip, Qt::IntersectClip);
        else
            painter.setClipRect(QRectF(strip.x() / ratio.m11(), strip.y() / ratio.m22(),
                                       strip.width() / ratio.m11(), strip.height() / ratio.m22()),
                                Qt::IntersectClip);
        painter.setWorldMatrixEnabled(world);
        painter.setViewTransformEnabled(view);
        paint();
        painter.restore();
    }
}

} // namespace zet::ui
