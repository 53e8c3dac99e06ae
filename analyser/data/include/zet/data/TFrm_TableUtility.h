#pragma once

#include "zet/data/TBDEUtil.h"

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace zet::data {

// The window that shows a table's properties and the progress of its
// verify and rebuild.
class TFrm_TableUtility : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_TableUtility(QWidget* parent = nullptr);
    ~TFrm_TableUtility() override;

    // All ten counters "0", message empty, the four bars at 0.
    void ClearDisplay();
    // Shows the path and, when they can be read, the table's counters.
    void ShowTableInfo(const QString& path);
    // Verifies and rebuilds the table named in the location field, holding
    // it for itself from start to end. The outcome goes to the message line
    // ("Rebuild was successful." only when no row was lost) and the rows
    // line; a table in use by another program throws db::TableBusyError and
    // is not touched.
    void VerifyAndRebuild();
    void TableUtilityProgress(paradox::UtilityPhase phase, int percent);

    QLineEdit* TableLocEdit = nullptr;
    QLabel* FieldsLB = nullptr;
    QLabel* RecSizeLB = nullptr;
    QLabel* IndexLB = nullptr;
    QLabel* ValidLB = nullptr;
    QLabel* RefLB = nullptr;
    QLabel* RestructLB = nullptr;
    QLabel* AuxPassLB = nullptr;
    QLabel* CodePageLB = nullptr;
    QLabel* BlockSizeLB = nullptr;
    QLabel* TabLvlLB = nullptr;
    QProgressBar* PBHeader = nullptr;
    QProgressBar* PBIndexes = nullptr;
    QProgressBar* PBData = nullptr;
    QProgressBar* PBRebuild = nullptr;
    QLabel* MessageLB = nullptr;
    QLabel* RowsLB = nullptr; // rows recovered, moved to the problem and key-violation tables, missing

    // What the last VerifyAndRebuild did (empty when it failed).
    const paradox::RebuildResult& lastRebuild() const { return util_.lastRebuild(); }

private:
    std::array<QLabel*, 10> counters() const;

    TBDEUtil util_;
};

// How long the rebuild window stays after the work, so its result can be read.
inline constexpr int RebuildResultPauseMs = 3000;

// Verifies and rebuilds the table file at `path`, showing the rebuild window
// unless `hidden`, then waits so the result can be read. Throws
// db::TableBusyError when another program holds the table. Without a widget
// application the work runs with no window. Returns what the rebuild did
// (empty when it failed).
paradox::RebuildResult RebuildTable(const QString& path, bool hidden);

// The lines that name the rows a rebuild kept without the blob fields the
// blob file could not give back; empty when there were none.
QString LostBlobFieldsText(const paradox::RebuildResult& result);

} // namespace zet::data
