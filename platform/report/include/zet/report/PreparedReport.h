#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zet::report {

// One thing placed on a page, with its position in millimetres from the
// paper's top left corner.
struct PageElement {
    enum class Kind { Text, Line, Box, Image, Custom } kind = Kind::Text;
    QString band; // the band it came from
    QString name; // the item's name
    QRectF rectMm;
    QString text;
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    double penWidthMm = 0.2;
    Qt::PenStyle penStyle = Qt::SolidLine;
    bool frame = false;
    QColor fill = Qt::transparent;
    QImage image;
    bool stretch = true;
    std::function<void(QPainter&, const QRectF&)> draw;
};

struct PreparedPage {
    std::vector<PageElement> elements;

    // The texts of the page in the order they were placed, one per line.
    QStringList texts() const;
    // The first text element of the named item, or nullptr.
    const PageElement* find(const QString& itemName) const;
};

struct PreparedReport {
    QString title;
    QSizeF paperSizeMm;
    std::vector<PreparedPage> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
};

// Draws one prepared page on a painter whose device has the paper's size;
// millimetres are converted with the device's resolution.
void renderPage(const PreparedPage& page, QPainter& painter, double pixelsPerMm);

} // namespace zet::report
