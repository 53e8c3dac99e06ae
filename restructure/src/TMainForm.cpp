#include "zet/restructure/TMainForm.h"

namespace zet::restructure {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Table Restructure Utility"));
}

} // namespace zet::restructure
