#pragma once

#include "zet/diagram/DiagramCanvas.h"

#include <QStringList>

namespace zet::diagram {

// A canvas that writes every drawing operation down as one line of text, so
// that geometry can be checked without pixels. Colours are written as
// $BBGGRR in hexadecimal. Lines:
//   fill L,T,R,B $brush
//   line X1,Y1 X2,Y2 $pen W style
//   polyline X,Y X,Y ... $pen W style
//   rect L,T,R,B pen $pen W style brush $brush|clear
//   ellipse L,T,R,B pen $pen W style brush $brush|clear
//   arc L,T,R,B X1,Y1 X2,Y2 $pen W
//   flood X,Y border $border brush $brush
//   text X,Y 'text' font $colour esc E bg $brush|clear
//   textrect L,T,R,B X,Y 'text' font $colour esc E bg $brush|clear
// where style is solid, dot or clear. Text metrics are fixed: each character
// is charWidth wide and every text lineHeight high.
class RecordingCanvas : public DiagramCanvas {
public:
    int charWidth = 6;
    int lineHeight = 13;

    const QStringList& Ops() const { return ops_; }
    // The operations whose line starts with the prefix ("fill", "line ").
    QStringList OpsStartingWith(const QString& prefix) const;
    void Clear() { ops_.clear(); }

    void SetPen(TColor color, int width, PenStyle style) override;
    void SetBrush(TColor color, BrushStyle style) override;
    void SetFont(const DiagramFont& font, int escapement) override;
    void FillRect(const Box& box) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(const std::vector<QPoint>& points) override;
    void Rectangle(const Box& box) override;
    void Ellipse(const Box& box) override;
    void Arc(const Box& box, QPoint start, QPoint end) override;
    void FloodFill(int x, int y, TColor border) override;
    void TextOut(int x, int y, const QString& text) override;
    void TextRect(const Box& box, int x, int y, const QString& text) override;
    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;

    static QString Hex(TColor color);

private:
    QString PenText() const;
    QString BrushText() const;
    QString FontText() const;

    QStringList ops_;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    TColor brushColor_ = clWhite;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    DiagramFont font_;
    int escapement_ = 0;
};

} // namespace zet::diagram
