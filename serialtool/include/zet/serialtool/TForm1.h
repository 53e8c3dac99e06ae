#pragma once

#include <QWidget>

namespace zet::serialtool {

inline constexpr const char* ApplicationTitle = "Orvel Lineprobe";

// Lineprobe's main window.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};

} // namespace zet::serialtool
