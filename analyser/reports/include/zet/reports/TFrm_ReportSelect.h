#pragma once

#include "zet/report/PreparedReport.h"
#include "zet/reports/ReportsPdf.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace zet::reports {

// The text without \ / : * ? " < > | and '.', everything else (blanks
// included) unchanged.
QString SafeFileName(const QString& text);

// "Select reports": prints the chosen reports of the current data set
// through the main window's print actions, or writes them as PDF files into
// DataDir + "PDF": the input form alone, the result reports together.
class TFrm_ReportSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ReportSelect(QWidget* parent = nullptr);

    void FormActivate();
    void Chk_InputDataClick();
    void Cmd_PrintClick();
    void Cmd_CreatePDFClick();

    QCheckBox* Chk_InputData = nullptr;
    QCheckBox* Chk_Numeric = nullptr;
    QCheckBox* Chk_XYPlot = nullptr;
    QCheckBox* Chk_Summary = nullptr;
    QCheckBox* Chk_HeatBalance = nullptr;
    QPushButton* Cmd_CreatePDF = nullptr;
    QPushButton* Cmd_Print = nullptr;
    QPushButton* Cmd_Help = nullptr;
    QPushButton* Cmd_Done = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    int CheckedReportCount = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<QCheckBox*> boxes() const;
};

} // namespace zet::reports
