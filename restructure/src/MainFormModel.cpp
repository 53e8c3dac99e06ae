/*
 * Keeps the main window's state without widgets: labels with the open table's settings, three
 * choice lists for new settings, and whether the table menu items are enabled. Opening a table
 * fills the labels from its cursor properties and preselects the matching choices. A new level
 * refills the block size and integrity choices. Restructure runs one engine restructure for each
 * choice that differs from its label, and the window copies state() into its widgets after each
 * call.
 */
#include "zet/restructure/MainFormModel.h"

#include "zet/common/Error.h"
#include "zet/common/NumberFormat.h"
#include "zet/restructure/TableOptions.h"

namespace zet::restructure {

namespace {

// Compared exactly, letter case included, with the engine's table type.
const QString Paradox = QStringLiteral("PARADOX");

bool readsTrue(const QString& text)
{
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

} // namespace

MainFormModel::MainFormModel(TableEngine& table) : table_(table)
{
    state_.vCombo.items = {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                           QStringLiteral("7")};
}

// Maps a block size in KB to its size limit text. Any other size, 8 among them, gives none, and
// fillDisplay then keeps the previous text.
std::optional<QString> MainFormModel::sizeLimitText(int blockSizeKb)
{
    switch (blockSizeKb) {
    case 1:
        return QStringLiteral("64MB Max");
    case 2:
        return QStringLiteral("128MB Max");
    case 4:
        return QStringLiteral("256MB Max");
    case 16:
        return QStringLiteral("1GB Max");
    case 32:
        return QStringLiteral("4GB Max");
    default:
        return std::nullopt;
    }
}

// Levels 3 and 4 offer 1024 to 4096 bytes, and levels 5 and 7 add 16384 and 32768. Any other text
// gets an empty list.
QStringList MainFormModel::blockSizesForLevel(const QString& level)
{
    if (level == QLatin1String("3") || level == QLatin1String("4"))
        return {QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096")};
    if (level == QLatin1String("5") || level == QLatin1String("7"))
        return {QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"),
                QStringLiteral("16384"), QStringLiteral("32768")};
    return {};
}

// Level 3 can only be non-strict, and an unknown level gets no choices.
QStringList MainFormModel::integrityForLevel(const QString& level)
{
    if (level == QLatin1String("3"))
        return {QStringLiteral("FALSE")};
    if (level == QLatin1String("4") || level == QLatin1String("5") || level == QLatin1String("7"))
        return {QStringLiteral("FALSE"), QStringLiteral("TRUE")};
    return {};
}

void MainFormModel::FormShow()
{
    // Only the selections are cleared; the lists keep their items.
    state_.vCombo.itemIndex = -1;
    state_.bsCombo.itemIndex = -1;
    state_.siCombo.itemIndex = -1;
    enableMenuItems(false);
}

void MainFormModel::FormCloseQuery()
{
    table_.closeTable();
}

void MainFormModel::EnableComboBoxes(bool enable)
{
    for (ChoiceList* list : {&state_.vCombo, &state_.bsCombo, &state_.siCombo}) {
        list->enabled = enable;
        if (!enable)
            list->itemIndex = -1;
    }
}

void MainFormModel::enableMenuItems(bool enable)
{
    state_.restructureEnabled = enable;
    state_.refreshEnabled = enable;
}

void MainFormModel::beginOpenTable()
{
    table_.closeTable();
}

std::optional<QString> MainFormModel::openChosenTable(const QString& path)
{
    try {
        // Opened exclusively. A failure returns the engine's message for the caller to show and
        // leaves the menu items disabled.
        table_.openTable(path, true);
    } catch (const zet::Error& e) {
        enableMenuItems(false);
        return e.message();
    }

    state_.label3 = QStringLiteral("Current Table: ") + path.toLower();

    const CursorProperties properties = table_.cursorProperties();
    // A non-Paradox table stays open, but it shows N/A and offers no restructure.
    if (properties.tableType != Paradox) {
        state_.vLbl = state_.bsLbl = state_.siLbl = QStringLiteral("N/A");
        state_.sizeLbl.clear();
        enableMenuItems(false);
        EnableComboBoxes(false);
        return std::nullopt;
    }
    fillDisplay(properties);

    const QString level = QString::number(properties.tableLevel);
    if (state_.vCombo.items.contains(level))
        state_.vCombo.select(level);
    const QStringList sizes = blockSizesForLevel(level);
    if (!sizes.isEmpty()) {
        state_.bsCombo.assign(sizes);
        state_.bsCombo.select(state_.bsLbl);
        state_.siCombo.assign(integrityForLevel(level));
        // The label's "True" maps to the choice text "TRUE", and anything else maps to "FALSE".
        state_.siCombo.select(state_.siLbl == QLatin1String("True") ? QStringLiteral("TRUE")
                                                                    : QStringLiteral("FALSE"));
    }

    enableMenuItems(true);
    EnableComboBoxes(true);
    return std::nullopt;
}

void MainFormModel::fillDisplay(const CursorProperties& properties)
{
    state_.vLbl = QString::number(properties.tableLevel);
    // Converts kilobytes back to bytes so the label matches the block size choices: 4 gives
    // "4096".
    state_.bsLbl = QString::number(properties.blockSizeKb * 1024);
    if (const auto limit = sizeLimitText(properties.blockSizeKb))
        state_.sizeLbl = *limit;
    state_.siLbl = properties.strictIntegrity ? QStringLiteral("True") : QStringLiteral("False");
}

void MainFormModel::CloseTable1Click()
{
    table_.closeTable();
    enableMenuItems(false);
    EnableComboBoxes(false);
    state_.vLbl.clear();
    state_.bsLbl.clear();
    state_.sizeLbl.clear();
    state_.siLbl.clear();
}

void MainFormModel::RefreshTableSettings1Click()
{
    fillDisplay(table_.cursorProperties());
}

void MainFormModel::chooseLevel(int itemIndex)
{
    state_.vCombo.itemIndex = itemIndex;
    VComboChange();
}

void MainFormModel::chooseBlockSize(int itemIndex)
{
    state_.bsCombo.itemIndex = itemIndex;
}

void MainFormModel::chooseIntegrity(int itemIndex)
{
    state_.siCombo.itemIndex = itemIndex;
}

void MainFormModel::VComboChange()
{
    const QString level = state_.vCombo.text();
    state_.bsCombo.assign(blockSizesForLevel(level));
    state_.bsCombo.select(state_.bsLbl);
    // If the label's size is not offered at the new level, the second item, 2048, is taken. This
    // happens, for example, when a 16384-byte table is moved to level 4.
    if (state_.bsCombo.itemIndex < 0 && state_.bsCombo.items.size() > 1)
        state_.bsCombo.itemIndex = 1;

    state_.siCombo.assign(integrityForLevel(level));
    // Strictness carries over from the label, except at level 3, whose only choice is FALSE.
    const bool strict =
        state_.siLbl.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 && level != QLatin1String("3");
    state_.siCombo.select(strict ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void MainFormModel::Restructure1Click()
{
    // The display stays as last filled: every step compares against it.
    const MainFormState& s = state_;
    // Level, block size and integrity each get their own restructure, in that order. After a level
    // or size change with TRUE chosen, strict integrity is set once more. E.g. with labels
    // 4/2048/False and choices 5/2048/TRUE: level 5 is set, strict goes on, there is no size step,
    // and then strict goes on again because "False" differs from "TRUE".
    if (s.vLbl != s.vCombo.text()) {
        SetTableLevel(table_, static_cast<std::uint8_t>(StrToInt(s.vCombo.text())));
        if (readsTrue(s.siCombo.text()))
            SetStrictIntegrity(table_, true);
    }
    if (s.bsLbl != s.bsCombo.text()) {
        SetTableBlockSize(table_, static_cast<unsigned>(StrToInt(s.bsCombo.text())));
        if (readsTrue(s.siCombo.text()))
            SetStrictIntegrity(table_, true);
    }
    if (s.siLbl.compare(s.siCombo.text(), Qt::CaseInsensitive) != 0)
        SetStrictIntegrity(table_, readsTrue(s.siCombo.text()));
}

} // namespace zet::restructure
