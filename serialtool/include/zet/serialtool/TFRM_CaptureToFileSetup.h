#pragma once

#include "zet/serialtool/LineprobeSettings.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zet::serialtool {

// "Capture to file setup": edits the six capture settings. The dialog keeps
// nothing between runs beyond what setSettings puts into it.
class TFRM_CaptureToFileSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFRM_CaptureToFileSetup(QWidget* parent = nullptr);

    void setSettings(const CaptureSettings& settings);
    CaptureSettings settings() const;

    void Button1Click();
    void Edit_FileNameChange();
    void Check_TimeStampOnStringClick();

    // OK: refuses "Time stamp on:" without a stamp string, with a message.
    void accept() override;

private:
    QLineEdit* Edit_FileName;
    QPushButton* Button1;
    QGroupBox* RadioGroup_FileOpen;
    QRadioButton* overwrite_;
    QRadioButton* append_;
    QLineEdit* Edit_StartCriterium;
    QCheckBox* Check_TimeStampOnCRLF;
    QCheckBox* Check_TimeStampOnString;
    QLineEdit* Edit_TimeStampString;
    int unchosenOpenMode_ = 0; // kept when the stored mode names no item
};

} // namespace zet::serialtool
