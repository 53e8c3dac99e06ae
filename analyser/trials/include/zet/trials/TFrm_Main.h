#pragma once

#include <QMainWindow>

namespace zet::trials {

inline constexpr const char* ApplicationTitle = "Orvel Steam Analyzer";

// The analyser's main window.
class TFrm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrm_Main(QWidget* parent = nullptr);
};

} // namespace zet::trials
