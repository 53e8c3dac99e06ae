#pragma once

#include "zet/restructure/ChoiceList.h"
#include "zet/restructure/TableEngine.h"

#include <QString>

#include <optional>

namespace zet::restructure {

// What the main window shows: the current settings as last read, the three
// new-setting lists and the state of the two table menu items.
struct MainFormState {
    QString label3 = QStringLiteral("Current Table: (None)");
    QString vLbl;
    QString bsLbl;
    QString sizeLbl;
    QString siLbl;
    ChoiceList vCombo;
    ChoiceList bsCombo;
    ChoiceList siCombo;
    bool restructureEnabled = true; // "&Restructure"
    bool refreshEnabled = true;     // "R&efresh Table Settings"
};

// The main window's behaviour without widgets: opening and closing the table,
// the current settings, the level-dependent lists and the three-step
// restructure. The window copies state() into its widgets after each call and
// reports user choices back through the choose functions. Engine failures
// propagate as exceptions for the window's exception box.
class MainFormModel {
public:
    explicit MainFormModel(TableEngine& table); // FormCreate

    const MainFormState& state() const { return state_; }

    void FormShow();
    // Closes the table when the window closes.
    void FormCloseQuery();
    void EnableComboBoxes(bool enable);

    // Opening a table: the table is closed before the open dialog is shown
    // (beginOpenTable); when the dialog gives a file, openChosenTable opens it
    // exclusively and fills the display. A failed open disables the menu
    // items and returns the open error's message for a plain box.
    void beginOpenTable();
    std::optional<QString> openChosenTable(const QString& path);

    void CloseTable1Click();
    void RefreshTableSettings1Click();
    // Up to three restructures, each compared against the display as last
    // filled. An empty level or size text throws ConvertError before its call.
    void Restructure1Click();

    // User choices in the three lists; chooseLevel runs VComboChange.
    void chooseLevel(int itemIndex);
    void chooseBlockSize(int itemIndex);
    void chooseIntegrity(int itemIndex);
    void VComboChange();

    // "64MB Max" .. "4GB Max"; nullopt for a size without a limit text.
    static std::optional<QString> sizeLimitText(int blockSizeKb);
    // The lists offered for a level ("3", "4", "5", "7"); empty for another text.
    static QStringList blockSizesForLevel(const QString& level);
    static QStringList integrityForLevel(const QString& level);

private:
    void fillDisplay(const CursorProperties& properties);
    void enableMenuItems(bool enable);

    TableEngine& table_;
    MainFormState state_;
};

} // namespace zet::restructure
