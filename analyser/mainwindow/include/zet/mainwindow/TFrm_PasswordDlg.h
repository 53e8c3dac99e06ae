#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

namespace zet::mainwindow {

// The dialog's answer to the main window: true after OK with the
// administrator password. The main window sets it back to false after use.
extern bool PasswordAccepted;

// "Password Dialog": asks for the administrator password that opens
// administration mode. The password is checked against the salted digests of
// the settings file (data::IsAdministratorPassword), exactly as typed.
class TFrm_PasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_PasswordDlg(QWidget* parent = nullptr);

    QLineEdit* Password = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void OKBtnClick();
    void CancelBtnClick();
};

extern QPointer<TFrm_PasswordDlg> Frm_PasswordDlg; // while it is shown

// Shows the password dialog modally and frees it; returns whether the
// administrator password was given and sets PasswordAccepted back to false.
bool RunPasswordDialog(QWidget* parent);

} // namespace zet::mainwindow
