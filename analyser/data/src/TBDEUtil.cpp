/*
 * Wraps the paradox table utilities: reading table properties, verifying, and rebuilding a table.
 * A rebuild runs inside TableReservation::replaceFiles, and its result is kept for lostNoRows.
 * Verify and rebuild report progress through an optional callback.
 */
#include "zet/data/TBDEUtil.h"

#include "zet/common/Error.h"
#include "zet/db/TableReservation.h"

namespace zet::data {

// On a zet::Error, false is returned and props_ keeps its earlier value.
bool TBDEUtil::GetTableProps(const QString& path)
{
    try {
        props_ = paradox::readProperties(path);
        return true;
    } catch (const zet::Error&) {
        return false;
    }
}

paradox::ProgressFn TBDEUtil::callback() const
{
    if (!progress_)
        return {};
    // The callback captures this and re-checks progress_ on each call, so it must not outlive the
    // object.
    return [this](paradox::UtilityPhase phase, int percent) {
        if (progress_)
            progress_(phase, percent);
    };
}

paradox::VerifyResult TBDEUtil::VerifyTable(const QString& path)
{
    return paradox::verifyTable(path, callback());
}

bool TBDEUtil::lostNoRows() const
{
    // True only when the last rebuild reported no problems and no key violations, and recovered at
    // least the expected row count.
    return rebuilt_.problems == 0 && rebuilt_.keyViolations == 0 && rebuilt_.recovered >= rebuilt_.expected;
}

bool TBDEUtil::RebuildTable(const QString& path, QString* reason)
{
    // Cleared first, so a failed rebuild never leaves the previous result behind.
    rebuilt_ = {};
    try {
        db::TableReservation::replaceFiles(path, [&] { rebuilt_ = paradox::rebuildTable(path, callback()); });
        return true;
    } catch (const zet::Error& e) {
        if (reason != nullptr)
            *reason = e.message();
        return false;
    }
}

} // namespace zet::data
