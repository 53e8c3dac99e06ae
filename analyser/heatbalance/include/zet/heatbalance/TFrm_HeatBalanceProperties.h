#pragma once

#include "zet/common/Colors.h"
#include "zet/diagram/DiagramScrollBox.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace zet::heatbalance {

// "Set propteries for TScrollbox on background": position, size, colour and
// automatic scroll bars of the diagram's scroll box.
class TFrm_HeatBalanceProperties : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_HeatBalanceProperties(QWidget* parent = nullptr);

    // Shows the box's values; on OK sets Left, Top, Width, Height (in this
    // order), AutoScroll and Color and returns true. Anything but OK changes
    // nothing and returns false. A text that is not an integer throws
    // ConvertError at that property; the ones before it stay set.
    bool Execute(diagram::DiagramScrollBox& box);
    void Cmd_ColorClick();

    QLineEdit* Txt_Left;
    QLineEdit* Txt_Top;
    QLineEdit* Txt_Height;
    QLineEdit* Txt_Width;
    QFrame* Shape_Color;
    QPushButton* Cmd_Color;
    QCheckBox* Chk_AutoScroll;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;

private:
    void setSwatchColor(TColor color);

    TColor swatchColor_ = clBtnFace;
};

} // namespace zet::heatbalance
