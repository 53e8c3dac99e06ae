#pragma once

#include <QFrame>
#include <QString>

#include <vector>

class QLabel;

namespace zet::mainwindow {

// A status bar of panels, each a text with a width and alignment; the last
// panel takes the rest of the bar's width.
class PanelStatusBar : public QFrame {
    Q_OBJECT
public:
    struct Panel {
        int width = 0; // 0: takes the room that is left
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QString text;
        bool bevel = true;
    };

    explicit PanelStatusBar(const std::vector<Panel>& panels, QWidget* parent = nullptr);

    int panelCount() const { return static_cast<int>(labels_.size()); }
    // The text shown in a panel.
    QString panelText(int index) const;
    // Sets a panel's own text; while the panel is held (below) the text is
    // kept and shown when the hold ends.
    void setPanelText(int index, const QString& text);
    QLabel* panel(int index) const;

    // Shows `text` in a panel in place of its own text until releasePanel.
    void holdPanel(int index, const QString& text);
    // Ends a hold: the panel shows its latest own text again.
    void releasePanel(int index);
    bool isHeld(int index) const;
    // The panel's own text, also while it is held.
    QString ownText(int index) const;

private:
    struct State {
        QString own;
        bool held = false;
    };
    std::vector<QLabel*> labels_;
    std::vector<State> states_;
};

} // namespace zet::mainwindow
