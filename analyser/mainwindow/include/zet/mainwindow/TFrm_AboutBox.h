#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;

namespace zet::mainwindow {

// "About": the program's name, version and the program mode it runs in.
// Help context 101 (F1 opens that topic while context help is on).
class TFrm_AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AboutBox(QWidget* parent = nullptr);

    QLabel* Lbl_Version = nullptr;
    QLabel* Lbl_ProgramMode = nullptr;

    static constexpr int HelpContext = 101;

private:
    // Fills the version and the program mode (data::ProgramMode).
    void FormCreate();
};

extern QPointer<TFrm_AboutBox> Frm_AboutBox; // while it is shown

// Shows the About box modally and frees it.
void ShowAboutBox(QWidget* parent);

} // namespace zet::mainwindow
