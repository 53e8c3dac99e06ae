#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zet::config {

// "New Tab": asks for a new page's name and variable group. OK (enabled
// once both texts are there) puts them into LayoutTab and LayoutVarGroup.
class TFrm_ScreenSystemNew : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ScreenSystemNew(QWidget* parent = nullptr);

    // Fills the group list with every group of Tab_VarGroup, in table order.
    void FormCreate();
    void Txt_NewTabExit();
    void Cmb_VarGroupChange();
    void Cmd_OKClick();

    QLineEdit* Txt_NewTab;
    QComboBox* Cmb_VarGroup;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;

private:
    void updateOK();
};

} // namespace zet::config
