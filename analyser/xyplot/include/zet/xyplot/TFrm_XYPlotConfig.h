#pragma once

#include "zet/common/Colors.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <vector>

class QFrame;
class QPushButton;
class QTabBar;
class QWidget;

namespace zet::dbcontrols {
class DataComboBox;
class DataEdit;
class DataLookupComboBox;
} // namespace zet::dbcontrols

namespace zet::xyplot {

class DataSpinEdit;

// "XY-Plot Configuration": one tab per row of Tab_XYPlotConfig (in table
// order, captioned with its PlotID); every control edits the row of the
// selected tab through DS_XYPlotConfig of DM_System, and each post is stored
// at once. Tab i always shows row i: switching tabs first stores what was
// typed into the row being left. Reference-curve names are offered from the
// "REF_" exports of the library in DataDir.
class TFrm_XYPlotConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_XYPlotConfig(QWidget* parent = nullptr);
    ~TFrm_XYPlotConfig() override;

    void TabCtrChange();
    void Cmd_NewClick();
    void Cmd_EditClick();
    void Cmd_DeleteClick();
    void Cmd_OKClick();
    void Cmd_HelpClick();
    void Cmd_VarColorClick(int column); // 1..4
    void Cmd_RefColorClick(int curve);  // 1..3
    void Cmd_ClearClick(int column);
    void Cmd_ClearRefClick(int curve);
    void DBLookupCmb_XVarGroupCloseUp();
    void DBLookupCmb_YVarGroupCloseUp();
    void DBLookupCmb_XVarNameDropDown();
    void DBLookupCmb_YVarNameDropDown();

    void ShowColourSwatches();
    void PickPlotColour(QFrame* swatch, const QString& fieldName);
    void ShowColumnRows(int columns);

    // The colour a swatch shows.
    static QColor swatchColor(const QFrame* swatch);

    QTabBar* TabCtr;
    QWidget* Panel_Editors; // every data control; enabled while a tab is selected
    QPushButton* Cmd_New;
    QPushButton* Cmd_Edit;
    QPushButton* Cmd_Delete;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Help;
    dbcontrols::DataEdit* DBEdit_Title;
    dbcontrols::DataLookupComboBox* DBLookupCmb_XVarGroup;
    dbcontrols::DataLookupComboBox* DBLookupCmb_XVarName;
    dbcontrols::DataLookupComboBox* DBLookupCmb_YVarGroup;
    dbcontrols::DataLookupComboBox* DBLookupCmb_YVarName;
    std::array<dbcontrols::DataLookupComboBox*, 2> DBLookupCmb_DevUnit;
    std::array<dbcontrols::DataComboBox*, 3> DBCmb_RefCurve;
    std::array<dbcontrols::DataComboBox*, 4> DBCmb_VarShape;
    std::array<DataSpinEdit*, 4> DBSpin_VarWidth;
    std::array<DataSpinEdit*, 3> DBSpin_RefWidth;
    std::array<dbcontrols::DataEdit*, 4> DBEdit_VarLegend;
    std::array<QFrame*, 4> Shape_VarColor;
    std::array<QFrame*, 3> Shape_RefColor;
    std::array<QPushButton*, 4> Cmd_VarColor;
    std::array<QPushButton*, 3> Cmd_RefColor;
    std::array<QPushButton*, 4> Cmd_Clear;
    std::array<QPushButton*, 3> Cmd_ClearRef;

    QStringList RefCurveNames;

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void buildControls();
    // Stores what the controls hold for the current row and posts it.
    void storeCurrentRow();
    // Tabs again from the rows; selects the tab of row `row` (0-based).
    void rebuildTabs(int row);
    void selectRowOfTab();
    int columnsOfGroup(const QString& group, bool* found = nullptr);
    static QString differentColumnsWarning(const QString& x, const QString& y);
    // Why the current row's X and Y groups cannot be stored together, or
    // nothing.
    QString groupsRefusal();
    void filterVariables(const QString& group);
    void setSwatch(QFrame* swatch, TColor color);

    std::array<std::vector<QWidget*>, 4> columnRows_;
    TColor dialogColor_ = clBlack; // the colour dialog keeps its colour between uses
    bool closed_ = false;
    bool placed_ = false;
};

} // namespace zet::xyplot
