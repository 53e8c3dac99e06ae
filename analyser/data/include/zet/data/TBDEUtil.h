#pragma once

#include "zet/paradox/Maintenance.h"
#include "zet/paradox/TableProperties.h"

#include <QString>

#include <functional>

namespace zet::data {

// The table utility session behind the rebuild window: reads a table's
// properties, verifies it and rebuilds it, reporting progress by phase.
class TBDEUtil {
public:
    // Progress of a verify or rebuild: phase and percentage.
    using Progress = std::function<void(paradox::UtilityPhase phase, int percent)>;

    // True when the properties of the table at `path` could be read; they
    // are then in properties().
    bool GetTableProps(const QString& path);
    const paradox::TableProperties& properties() const { return props_; }

    void RegisterProgress(Progress progress) { progress_ = std::move(progress); }
    void UnregisterProgress() { progress_ = {}; }

    // Checks the table; throws paradox::ParadoxError when it cannot be read
    // at all.
    paradox::VerifyResult VerifyTable(const QString& path);
    // Salvages the table into a new one of the same structure (keeping the
    // old family as a backup). False when the rebuild failed; its counts are
    // then zero. The counts of the last rebuild are in lastRebuild().
    bool RebuildTable(const QString& path, QString* reason = nullptr);
    const paradox::RebuildResult& lastRebuild() const { return rebuilt_; }
    // True when the last rebuild kept every row the table counted in the
    // table itself (none moved aside, none missing).
    bool lostNoRows() const;

private:
    paradox::ProgressFn callback() const;

    paradox::TableProperties props_;
    paradox::RebuildResult rebuilt_;
    Progress progress_;
};

} // namespace zet::data
