#pragma once

#include "zet/common/Colors.h"
#include "zet/diagram/DiagramTypes.h"

#include <QString>

namespace zet::diagram {

// A font as the diagram stores it. Height is the class library's: negative
// for the character height in pixels, positive for the cell height.
struct DiagramFont {
    int charset = DEFAULT_CHARSET;
    TColor color = clWindowText;
    int height = -11;
    QString name = QStringLiteral("MS Sans Serif");
    unsigned style = 0; // bit n = TFontStyle ordinal n

    bool hasStyle(TFontStyle s) const { return (style >> static_cast<unsigned>(s)) & 1U; }
    friend bool operator==(const DiagramFont&, const DiagramFont&) = default;
};

} // namespace zet::diagram
