#include "zet/serialtool/TForm1.h"

namespace zet::serialtool {

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Orvel Lineprobe"));
}

} // namespace zet::serialtool
