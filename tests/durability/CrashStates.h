#pragma once

// The states a crash can leave after a recorded run, built the way the
// published crash-consistency checkers build them: the operations up to a
// point all applied (the program killed: the page cache survives), or, for
// a power failure, every operation that a later sync covers applied and the
// ones no sync covers yet dropped, kept, reordered or torn at a sector.

#include "FileRecorder.h"

#include <QString>

#include <functional>
#include <set>
#include <vector>

namespace zet::durability {

constexpr int SectorSize = 512;

// Applies ops[0, end) to state, leaving out the operations in dropped; the
// write `torn` (an index, or -1) keeps only its first sector piece.
// `reversed`: the operations in `late` are applied after the others, last
// first.
FolderState apply(const FolderState& initial, const std::vector<FileOp>& ops, size_t end,
                  const std::set<size_t>& dropped = {}, long torn = -1, const std::vector<size_t>& late = {});

// Operations before end that no later sync (before end) makes durable:
// writes and truncates until their file is synced, names until the folder
// is synced. Marks are never listed.
std::vector<size_t> unsyncedBefore(const std::vector<FileOp>& ops, size_t end);

// Writes the state's named files into an empty folder.
void materialize(const FolderState& state, const QString& folder);

// Calls visit(state, point, what) for every distinct crash state of the
// run: prefixes and, with powerLoss, the power-failure states at each
// point. `point` is the number of operations issued before the crash.
using StateVisitor = std::function<void(const FolderState&, size_t point, const QString& what)>;
void forEachCrashState(const FolderState& initial, const std::vector<FileOp>& ops, bool powerLoss,
                       const StateVisitor& visit, size_t firstPoint = 0);

// Number of Mark operations in ops[0, end).
int marksBefore(const std::vector<FileOp>& ops, size_t end);

} // namespace zet::durability
