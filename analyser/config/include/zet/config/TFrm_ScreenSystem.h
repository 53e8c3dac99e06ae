#pragma once

#include "zet/data/VarSelection.h"
#include "zet/db/Table.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTabBar;

namespace zet::dbcontrols {
class DataEdit;
class DataGrid;
} // namespace zet::dbcontrols

namespace zet::config {

// The screen being set up, the selected page (also the name answered in the
// new page dialog) and that page's group (from its first row; also the
// group answered in the new page dialog). Kept between uses.
extern QString LayoutScreen;
extern QString LayoutTab;
extern QString LayoutVarGroup;

// Builds the setup dialog for a screen ("InputGroups" or "Results"), shows
// it modally and frees it. A failure while building or showing it is
// swallowed. The variable table's selection is removed on every way out;
// the layout table stays selecting the last page shown.
void ShowScreenSetup(const QString& screen, QWidget* parent = nullptr);

// "System screen setup": the pages of LayoutScreen in Tab_ScreenSystem
// (DS_ScreenSystem) as tabs, the lines of the selected page in a grid, and
// New, Edit and Delete of pages and Insert and Delete of lines. Tab names
// are compared ignoring case, as the pages compare them. Every change is
// stored at once.
class TFrm_ScreenSystem : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ScreenSystem(QWidget* parent = nullptr);
    ~TFrm_ScreenSystem() override;

    // The tabs of LayoutScreen's pages, the first selected with its lines.
    void BuildTabs();

    void FormActivate();
    void FormClose();
    void TabCtrChange();
    void Cmd_NewClick();
    void Cmd_EditClick();
    // Asks "Are you sure you want to delete the tab <NAME> and all its
    // lines?" first.
    void Cmd_DeleteClick();
    void Cmd_InsertLineClick();
    void Cmd_DeleteLineClick();
    // Stamps the current line with LayoutScreen, LayoutVarGroup and
    // LayoutTab and posts it.
    void DBGrid_ScreenSystemColExit();
    void Cmd_OKClick();
    void Cmd_HelpClick();

    void reject() override;
    void done(int result) override;

    // The page name a tab stands for.
    QString tabName(int index) const;
    // The name of the page shown (the selected tab); empty when there is none.
    QString shownTab() const;

    QLabel* Lbl_Heading;
    QTabBar* TabCtr;
    QLabel* Lbl_VarGroup;
    dbcontrols::DataEdit* DBTxt_VarGroup;
    dbcontrols::DataGrid* DBGrid_ScreenSystem;
    QPushButton* Cmd_InsertLine;
    QPushButton* Cmd_DeleteLine;
    QPushButton* Cmd_New;
    QPushButton* Cmd_Edit;
    QPushButton* Cmd_Delete;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int addTab(const QString& name);
    void setTabName(int index, const QString& name);
    void selectTabQuietly(int index);
    // The layout table shows LayoutTab's rows; LayoutVarGroup follows its
    // first row and the variable table its group.
    void showPage();
    void stamp();
    void updateDeleteLine();

    data::VariableSelectionGuard selection_;
    db::Table::Event previousBeforePost_;
    bool closed_ = false;
};

} // namespace zet::config
