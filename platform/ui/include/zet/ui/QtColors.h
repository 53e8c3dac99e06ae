#pragma once

#include "zet/common/Colors.h"

#include <QColor>

namespace zet::ui {

// The class library's colour as a QColor; clNone is transparent.
inline QColor toQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    const TColor rgb = ColorToRGB(color);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

// $00BBGGRR from a QColor (alpha dropped).
inline TColor fromQColor(const QColor& color)
{
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8)
           | (static_cast<TColor>(color.blue()) << 16);
}

} // namespace zet::ui
