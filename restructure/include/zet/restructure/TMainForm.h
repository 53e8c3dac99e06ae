#pragma once

#include <QMainWindow>

namespace zet::restructure {

inline constexpr const char* ApplicationTitle = "Paradox Table Utility";

// The restructure tool's main window.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
};

} // namespace zet::restructure
