/*
 * Finds placed elements on a prepared page and draws a page's elements onto a QPainter, converting
 * millimetres to pixels with a single scale factor. Elements are drawn in their order in the list,
 * so later ones paint over earlier ones, and each is drawn between save and restore so its pen,
 * font and clip do not carry over.
 */
#include "zet/report/PreparedReport.h"

#include <QPen>

namespace zet::report {

QStringList PreparedPage::texts() const
{
    QStringList out;
    // Elements of other kinds are left out.
    for (const auto& e : elements)
        if (e.kind == PageElement::Kind::Text)
            out << e.text;
    return out;
}

const PageElement* PreparedPage::find(const QString& itemName) const
{
    // Matches the first element of any kind with that name.
    for (const auto& e : elements)
        if (e.name == itemName)
            return &e;
    return nullptr;
}

namespace {

QRectF toPixels(const QRectF& mm, double s)
{
    // Every coordinate is scaled: 10 mm at 3.78 pixels per mm is 37.8 pixels.
    return QRectF(mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s);
}

QPen pen(const PageElement& e, double s)
{
    QPen p(e.color);
    // Pens are at least one pixel wide: 0.2 mm at 3.78 pixels per mm would be 0.756.
    p.setWidthF(std::max(1.0, e.penWidthMm * s));
    p.setStyle(e.penStyle);
    return p;
}

} // namespace

void renderPage(const PreparedPage& page, QPainter& painter, double s)
{
    for (const auto& e : page.elements) {
        const QRectF r = toPixels(e.rectMm, s);
        painter.save();
        switch (e.kind) {
        case PageElement::Kind::Text: {
            if (e.fill.alpha() > 0)
                painter.fillRect(r, e.fill);
            if (e.frame) {
                painter.setPen(pen(e, s));
                painter.drawRect(r);
            }
            painter.setFont(e.font);
            painter.setPen(e.color);
            int flags = static_cast<int>(e.alignment);
            // Unwrapped text is not clipped and may run past its rectangle.
            if (e.wordWrap)
                flags |= Qt::TextWordWrap;
            else
                flags |= Qt::TextDontClip;
            painter.drawText(r, flags, e.text);
            break;
        }
        case PageElement::Kind::Line:
            painter.setPen(pen(e, s));
            // The line runs corner to corner, so a rectangle of zero height gives a horizontal
            // rule and zero width a vertical one.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case PageElement::Kind::Box:
            if (e.fill.alpha() > 0)
                painter.fillRect(r, e.fill);
            if (e.frame) {
                painter.setPen(pen(e, s));
                painter.drawRect(r);
            }
            break;
        case PageElement::Kind::Image:
            if (!e.image.isNull()) {
                if (e.stretch) {
                    painter.drawImage(r, e.image);
                } else {
                    // An unstretched image is drawn at 96 pixels per inch: 96 pixels become 25.4
                    // mm, times s.
                    const QSizeF natural(e.image.width() * 25.4 / 96.0 * s,
                                         e.image.height() * 25.4 / 96.0 * s);
                    painter.drawImage(QRectF(r.topLeft(), natural), e.image);
                }
            }
            break;
        case PageElement::Kind::Custom:
            if (e.draw) {
                // A custom drawing is clipped to its rectangle; restore removes the clip.
                painter.setClipRect(r);
                e.draw(painter, r);
            }
            break;
        }
        painter.restore();
    }
}

} // namespace zet::report
