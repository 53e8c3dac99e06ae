#pragma once

// Pieces that the builders of the input and the result pages share, and what
// a result page shows, read during its build (see ResultPages.cpp).

#include "zet/trial/NumericPages.h"

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QWidget;

namespace zet::trials {

// Fonts of the built controls, made once per build.
struct PageFonts {
    QFont regular10;
    QFont bold10;
    QFont regular8;
    QFont header;
    QFont active;

    explicit PageFonts(const QFont& base);
};

// A label sized to its text (as adjustSize sizes it) at left, top.
QLabel* makeLabel(QWidget* parent, const QString& text, const QFont& font, int left, int top);
// The same for labels whose few texts repeat on every line (units): a text is
// measured once per cache, as adjustSize would measure it.
QLabel* makeLabel(QWidget* parent, const QString& text, const QFont& font, int left, int top,
                  QHash<QString, QSize>& sizes);

// The heading row of a page as read from the group table and the trial row:
// the headings of the columns read so far, and the Active flag of each.
struct PageHeading {
    QStringList captions;
    std::vector<bool> checked;
};

// One line of a result page. A build that failed inside the line leaves it
// incomplete: the controls read so far are made, its separators are not.
struct ResultLineTexts {
    QString label;
    bool unitRead = false;
    QString unit;
    QStringList values; // one per column read
    bool complete = false;
};

// One result page: everything it shows, read from the tables and the
// library while the pages are built; its controls are made from this when
// the page is first shown (or its surface asked for), so that what a page
// shows does not depend on when it is first looked at.
struct ResultPageTexts {
    bool reached = false;     // the build got to this page
    bool made = false;        // its controls exist
    QFont font;               // the page control's font at the build
    ui::FormScale scale;      // and its scale
    data::LayoutPage page;    // every line of the layout sets the columns
    std::vector<bool> active; // of the page's columns, in the trial row
    bool headed = false;      // the heading row was started
    PageHeading heading;
    std::vector<ResultLineTexts> lines;
};

} // namespace zet::trials
