/*
 * A fixed-size modal password dialog. OK sets PasswordAccepted from data::IsAdministratorPassword
 * and accepts; Cancel clears the flag and rejects. RunPasswordDialog clears the flag, shows the
 * dialog through ShowModalDialog, reads the flag and clears it again, so each result comes from
 * that run alone.
 */
#include "zet/mainwindow/TFrm_PasswordDlg.h"

#include "zet/data/AdministratorPassword.h"
#include "zet/mainwindow/ModalDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace zet::mainwindow {

// The flag is shared by the button handlers and RunPasswordDialog and is only true between a
// correct OK and its read.
bool PasswordAccepted = false;
QPointer<TFrm_PasswordDlg> Frm_PasswordDlg;

TFrm_PasswordDlg::TFrm_PasswordDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_PasswordDlg"));
    setWindowTitle(QStringLiteral("Password Dialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(242, 118);

    auto* label = new QLabel(QStringLiteral("Enter password:"), this);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    label->setGeometry(8, 9, 217, 16);

    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    Password->setGeometry(8, 32, 217, 21);

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, OK is pressed by Enter in the password field.
    OKBtn->setDefault(true);
    OKBtn->setGeometry(38, 80, 75, 25);
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(128, 80, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &TFrm_PasswordDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TFrm_PasswordDlg::CancelBtnClick);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrm_PasswordDlg::OKBtnClick()
{
    // The dialog closes as accepted even for a wrong password; the flag then carries false.
    PasswordAccepted = data::IsAdministratorPassword(Password->text());
    accept();
}

void TFrm_PasswordDlg::CancelBtnClick()
{
    PasswordAccepted = false;
    reject();
}

bool RunPasswordDialog(QWidget* parent)
{
    // Cleared first so a dialog closed by its title bar, where neither handler runs, counts as
    // refused.
    PasswordAccepted = false;
    ShowModalDialog(Frm_PasswordDlg, parent);
    const bool accepted = PasswordAccepted;
    // Cleared again so a later read of the global cannot see this run's true.
    PasswordAccepted = false;
    return accepted;
}

} // namespace zet::mainwindow
