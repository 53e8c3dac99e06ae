#pragma once

#include "zet/common/Colors.h"
#include "zet/diagram/DiagramFont.h"
#include "zet/diagram/TValues.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zet::heatbalance {

class UpDownControl;

// "Set properties for a new text/values object": edits one value box of the
// diagram while it is shown. Every change is applied to the box at once,
// with values read from the calculation library; Cancel puts every edited
// property back from a backup box. Reads the group and variable tables of
// DM_System.
class TFrm_NewText : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowCount = 10;
    static constexpr int LabelLength = 30;
    static constexpr int VarNameLength = 20;

    // One line of the box being edited.
    struct LabelRow {
        QString Label;
        int VariableIndex = 0; // in VariableList; -1: the row's variable is not in the group
        QString VarName;
    };

    explicit TFrm_NewText(QWidget* parent = nullptr);
    ~TFrm_NewText() override;

    // Edits the box modally; true on OK, false on Cancel. A box with more
    // than ten labels is refused with a message before the dialog shows,
    // and stays as it is. Never frees the box.
    bool Execute(diagram::TValues& box);
    void LoadFromElement(diagram::TValues& box);
    // Writes the controls and rows into the box; nothing while Loading. An
    // error stops it with the apply message; what was set before stays.
    void ApplyToElement(diagram::TValues& box);

    void Cmd_ColorClick();
    void Cmd_FontClick();
    void Cmd_FontColorClick();
    void OvcTable1Exit();
    void Cmb_DirectionChange();
    void Spinner_LeftChanging();
    void Cmb_VarGroupChange();

    std::array<LabelRow, RowCount> Rows;
    QStringList VariableList; // "" and the group's VarNames in table order
    diagram::TValues* Element = nullptr;
    bool Loading = false;

    QLineEdit* Txt_Left;
    QLineEdit* Txt_Top;
    QLineEdit* Txt_Height;
    QLineEdit* Txt_Width;
    UpDownControl* Spinner_Left;
    UpDownControl* Spinner_Top;
    UpDownControl* Spinner_Height;
    UpDownControl* Spinner_Width;
    QComboBox* Cmb_Direction;
    QComboBox* Cmb_Frame;
    QFrame* Shape_Color;
    QPushButton* Cmd_Color;
    QLabel* Lbl_FontExample;
    QPushButton* Cmd_Font;
    QPushButton* Cmd_FontColor;
    QCheckBox* Chk_Autosize;
    QComboBox* Cmb_VarGroup;
    QTableWidget* OvcTable1;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;

private:
    // A position field was left: the box is applied.
    void fieldLeft();
    void FormCreate();
    void setSwatchColor(TColor color);
    void setSampleFont(const diagram::DiagramFont& font);
    // Fills the grid's cells from the rows; an index outside the variable
    // list counts as no choice, and each row's VarName follows its index.
    void syncGrid();
    static void copyEditedProperties(const diagram::TValues& from, diagram::TValues& to);
    void restoreFromBackup(diagram::TValues& box);

    TColor swatchColor_ = clBtnFace;
    diagram::DiagramFont sampleFont_;
    std::unique_ptr<diagram::TValues> backup_;
    bool backupParentColor_ = false;
    bool backupParentFont_ = false;
    bool syncing_ = false;
};

} // namespace zet::heatbalance
