/*
 * Provides a dialog that shows a Paradox table's header properties and per-phase progress bars,
 * then verifies and rebuilds the table, and a free RebuildTable function that drives it.
 * RebuildTable calls ClearDisplay, ShowTableInfo and VerifyAndRebuild in that order.
 * VerifyAndRebuild reads the path that ShowTableInfo put in TableLocEdit and routes the TBDEUtil
 * progress callback to TableUtilityProgress. When the application object is not a QApplication,
 * RebuildTable skips the dialog and runs the same verify-then-rebuild sequence on a local
 * TBDEUtil. Both paths hold a TableReservation around the work and end with a pause of
 * RebuildResultPauseMs while events keep running.
 */
#include "zet/data/TFrm_TableUtility.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/db/TableReservation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace zet::data {

namespace {

// The outcome of a rebuild as the rows line shows it.
QString rowsText(const paradox::RebuildResult& r)
{
    QString text = QStringLiteral("%1 recovered, %2 moved to _Problem, %3 moved to _KeyViol")
                       .arg(r.recovered)
                       .arg(r.problems)
                       .arg(r.keyViolations);
    // Rows that fall in none of the three outcomes are reported as missing, e.g. expected 100,
    // recovered 90, problems 4, keyViolations 2 gives ", 4 not found"; the lost-blob lines follow
    // on new lines only when there are any.
    const int missing = r.expected - r.recovered - r.problems - r.keyViolations;
    if (missing > 0)
        text += QStringLiteral(", %1 not found").arg(missing);
    text += QLatin1Char('.');
    const QString lost = LostBlobFieldsText(r);
    if (!lost.isEmpty())
        text += QLatin1Char('\n') + lost;
    return text;
}

// Logical column c uses grid columns 2c (caption) and 2c+1 (value), so column 0 fills grid columns
// 0–1 and column 1 fills 2–3; the value starts at "0" and carries the given object name.
QLabel* counter(QGridLayout* grid, int row, int column, const char* caption, const char* name)
{
    grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, column * 2);
    auto* value = new QLabel(QStringLiteral("0"));
    value->setObjectName(QString::fromLatin1(name));
    grid->addWidget(value, row, column * 2 + 1);
    return value;
}

// The caption goes in grid column 0 and a 0–100 bar in column 1 of the row; TableUtilityProgress
// clamps into this same range.
QProgressBar* bar(QGridLayout* grid, int row, const char* caption, const char* name)
{
    grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
    auto* progress = new QProgressBar;
    progress->setObjectName(QString::fromLatin1(name));
    progress->setRange(0, 100);
    progress->setValue(0);
    grid->addWidget(progress, row, 1);
    return progress;
}

// Sets the hourglass only when the application object is a QApplication rather than a plain
// QCoreApplication, and restores it on destruction only if it was set, so a run without a GUI
// never touches cursors; copying is deleted so the restore happens once.
class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            active_ = true;
        }
    }
    ~WaitCursor()
    {
        if (active_)
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_ = false;
};

// Waits at least `ms` while window messages keep running.
void pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Each pass runs a nested event loop until a single-shot timer quits it, then recomputes the
    // time left from the clock, so a loop that returns before the full wait starts another shorter
    // one, e.g. ms 500 with 480 elapsed waits 20 more; zero or negative ms returns at once.
    for (qint64 left = ms; left > 0; left = ms - clock.elapsed()) {
        QEventLoop loop;
        QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

// Builds the read-only location field, a box of ten counters in two columns of five, and a status
// box with four progress bars and the message and rows labels; the member pointers set here are
// used by every other method.
TFrm_TableUtility::TFrm_TableUtility(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_TableUtility"));
    setWindowTitle(QStringLiteral("Borland TUtility"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QStringLiteral("Table location:")));
    TableLocEdit = new QLineEdit;
    TableLocEdit->setObjectName(QStringLiteral("TableLocEdit"));
    TableLocEdit->setReadOnly(true);
    layout->addWidget(TableLocEdit);

    auto* info = new QGroupBox(QStringLiteral(" Table Information and Action: "));
    auto* infoGrid = new QGridLayout(info);
    FieldsLB = counter(infoGrid, 0, 0, "Fields:", "FieldsLB");
    RecSizeLB = counter(infoGrid, 1, 0, "Record Size:", "RecSizeLB");
    IndexLB = counter(infoGrid, 2, 0, "Indexes:", "IndexLB");
    ValidLB = counter(infoGrid, 3, 0, "Validities:", "ValidLB");
    RefLB = counter(infoGrid, 4, 0, "References:", "RefLB");
    RestructLB = counter(infoGrid, 0, 1, "Restructure Version:", "RestructLB");
    AuxPassLB = counter(infoGrid, 1, 1, "Aux Passwords:", "AuxPassLB");
    CodePageLB = counter(infoGrid, 2, 1, "Code Page:", "CodePageLB");
    BlockSizeLB = counter(infoGrid, 3, 1, "Block Size:", "BlockSizeLB");
    TabLvlLB = counter(infoGrid, 4, 1, "Table Level:", "TabLvlLB");
    layout->addWidget(info);

    auto* status = new QGroupBox(QStringLiteral(" Status: "));
    auto* statusGrid = new QGridLayout(status);
    PBHeader = bar(statusGrid, 0, "Header:", "PBHeader");
    PBIndexes = bar(statusGrid, 1, "Indexes:", "PBIndexes");
    PBData = bar(statusGrid, 2, "Data:", "PBData");
    PBRebuild = bar(statusGrid, 3, "Rebuild:", "PBRebuild");
    statusGrid->addWidget(new QLabel(QStringLiteral("Message:")), 4, 0);
    MessageLB = new QLabel;
    MessageLB->setObjectName(QStringLiteral("MessageLB"));
    statusGrid->addWidget(MessageLB, 4, 1);
    statusGrid->addWidget(new QLabel(QStringLiteral("Rows:")), 5, 0);
    RowsLB = new QLabel;
    RowsLB->setObjectName(QStringLiteral("RowsLB"));
    statusGrid->addWidget(RowsLB, 5, 1);
    layout->addWidget(status);
    setMinimumWidth(460);
}

TFrm_TableUtility::~TFrm_TableUtility() = default;

// This order must match the values array in ShowTableInfo, which pairs entries by index.
std::array<QLabel*, 10> TFrm_TableUtility::counters() const
{
    return {FieldsLB,   RecSizeLB, IndexLB,    ValidLB,     RefLB,
            RestructLB, AuxPassLB, CodePageLB, BlockSizeLB, TabLvlLB};
}

void TFrm_TableUtility::ClearDisplay()
{
    for (QLabel* label : counters())
        label->setText(QStringLiteral("0"));
    MessageLB->clear();
    RowsLB->clear();
    for (QProgressBar* progress : {PBHeader, PBIndexes, PBData, PBRebuild})
        progress->setValue(0);
}

// The path is shown even when GetTableProps fails; the counters then keep their previous values,
// which are zeros after ClearDisplay.
void TFrm_TableUtility::ShowTableInfo(const QString& path)
{
    TableLocEdit->setText(path);
    if (!util_.GetTableProps(path))
        return;
    const paradox::TableProperties& p = util_.properties();
    // Each value sits at the same index as its label in counters().
    const int values[] = {
        p.fieldCount,         p.recordSize,       p.indexCount, p.validityCheckCount, p.referentialCheckCount,
        p.restructureVersion, p.auxPasswordCount, p.codePage,   p.blockSize,          p.level};
    const auto labels = counters();
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setText(QString::number(values[i]));
}

// Reached through the callback VerifyAndRebuild registers; a phase other than the four listed
// leaves target null and is ignored, and percent is clamped, so 130 shows as 100 and -5 as 0.
void TFrm_TableUtility::TableUtilityProgress(paradox::UtilityPhase phase, int percent)
{
    QProgressBar* target = nullptr;
    switch (phase) {
    case paradox::UtilityPhase::Header:
        target = PBHeader;
        break;
    case paradox::UtilityPhase::Indexes:
        target = PBIndexes;
        break;
    case paradox::UtilityPhase::Data:
        target = PBData;
        break;
    case paradox::UtilityPhase::Rebuild:
        target = PBRebuild;
        break;
    }
    if (target != nullptr)
        target->setValue(std::clamp(percent, 0, 100));
}

void TFrm_TableUtility::VerifyAndRebuild()
{
    WaitCursor hourglass;
    // A fresh TBDEUtil drops whatever an earlier run or ShowTableInfo's GetTableProps left in it.
    util_ = TBDEUtil();
    const QString path = TableLocEdit->text();
    util_.RegisterProgress(
        [this](paradox::UtilityPhase phase, int percent) { TableUtilityProgress(phase, percent); });
    // The guard's destructor unregisters the callback on every exit, including an exception, so
    // the lambda that captures this does not stay registered.
    struct Unregister {
        TBDEUtil& util;
        ~Unregister() { util.UnregisterProgress(); }
    } unregister{util_};

    // Nobody else may open the table until the rebuilt one is in place.
    const db::TableReservation reservation(path);
    // Verify only reports: whatever it finds, the rebuild recovers what can be read.
    try {
        // Only zet::Error is swallowed; any other exception propagates, and the reservation and
        // guard are still released.
        util_.VerifyTable(path);
    } catch (const zet::Error&) {
    }
    QString reason;
    // On failure reason is filled and shown on the rows line instead of the counts.
    const bool rebuilt = util_.RebuildTable(path, &reason);
    // Success needs both a finished rebuild and no lost rows, so a rebuild that finished but lost
    // rows still reads NOT successful.
    MessageLB->setText(rebuilt && util_.lostNoRows() ? QStringLiteral("Rebuild was successful.")
                                                     : QStringLiteral("Rebuild was NOT successful."));
    RowsLB->setText(rebuilt ? rowsText(util_.lastRebuild()) : reason);
    // The tooltip repeats the rows text, which can run over several lines of lost blob fields.
    RowsLB->setToolTip(RowsLB->text());
}

// An empty result tells rowsText to add nothing; otherwise one heading line is followed by each
// lost field on its own line.
QString LostBlobFieldsText(const paradox::RebuildResult& result)
{
    if (result.lostBlobs.isEmpty())
        return QString();
    return QStringLiteral("Kept without what the blob file could not give back (now empty):\n") +
           result.lostBlobs.join(QLatin1Char('\n'));
}

paradox::RebuildResult RebuildTable(const QString& path, bool hidden)
{
    const QString& tablePath = path;
    // Without a QApplication the inner block reserves, verifies and rebuilds with a local TBDEUtil
    // and releases both before the pause; no failure reason is collected on this path.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        paradox::RebuildResult result;
        {
            const db::TableReservation reservation(tablePath);
            TBDEUtil util;
            try {
                util.VerifyTable(tablePath);
            } catch (const zet::Error&) {
            }
            util.RebuildTable(tablePath);
            result = util.lastRebuild();
        }
        pause(RebuildResultPauseMs);
        return result;
    }
    // The dialog does the work even when hidden; processing events before and after lets a shown
    // window draw its starting and final state.
    auto form = std::make_unique<TFrm_TableUtility>();
    form->setWindowTitle(QStringLiteral("Rebuild database table"));
    form->ClearDisplay();
    form->ShowTableInfo(tablePath);
    if (!hidden)
        form->show();
    QCoreApplication::processEvents();
    form->VerifyAndRebuild();
    QCoreApplication::processEvents();
    pause(RebuildResultPauseMs);
    // The result is returned by value before the unique_ptr destroys the form.
    return form->lastRebuild();
}

} // namespace zet::data
