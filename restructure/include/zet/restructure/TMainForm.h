#pragma once

#include "zet/restructure/MainFormModel.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QComboBox;
class QLabel;

namespace zet::restructure {

class TableEngine;
class TPrivateDirForm;
class TTableOpenDlg;

inline constexpr const char* ApplicationTitle = "Paradox Table Utility";

// The restructure tool's main window: the current settings of the open table,
// the new settings and the menus. Its behaviour lives in MainFormModel; the
// handlers below run it and show the result. Menu commands show their errors
// in the exception box.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Uses the engine of the default session.
    explicit TMainForm(QWidget* parent = nullptr);
    explicit TMainForm(std::shared_ptr<TableEngine> engine, QWidget* parent = nullptr);
    ~TMainForm() override;

    TTableOpenDlg* tableOpenDlg() const { return TableOpenDlg; }
    TPrivateDirForm* privateDirForm() const { return PrivateDirForm; }

    // Handlers; each throws what its work throws.
    void FormShow();
    void OpenTable1Click();
    void CloseTable1Click();
    void Exit1Click();
    void Restructure1Click();
    void RefreshTableSettings1Click();
    void PrivateDirectory1Click();
    void VComboChange();
    void EnableComboBoxes(bool enable);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildPanels();
    void showState();
    // Gives the window its fixed size, with room for every text it can show.
    void fitToTexts();

    std::shared_ptr<TableEngine> engine_;
    MainFormModel model_;
    TTableOpenDlg* TableOpenDlg;
    TPrivateDirForm* PrivateDirForm;

    QAction* Restructure1 = nullptr;
    QAction* RefreshTableSettings1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* VLbl = nullptr;
    QLabel* BSLbl = nullptr;
    QLabel* SizeLbl = nullptr;
    QLabel* SILbl = nullptr;
    QComboBox* VCombo = nullptr;
    QComboBox* BSCombo = nullptr;
    QComboBox* SICombo = nullptr;
    bool centred_ = false;
};

} // namespace zet::restructure
