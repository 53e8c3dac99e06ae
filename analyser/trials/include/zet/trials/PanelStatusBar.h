#pragma once

#include <QFrame>
#include <QString>

#include <vector>

class QLabel;

namespace zet::trials {

// A status bar of fixed panels, each a text with a width and alignment.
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
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QLabel* panel(int index) const;

private:
    std::vector<QLabel*> labels_;
};

} // namespace zet::trials
