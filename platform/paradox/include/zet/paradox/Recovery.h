#pragma once

#include <QString>

namespace zet::paradox {

// Brings a table family back to its last complete state after a program
// was killed or the power failed in the middle of a change: a rebuild or
// restructure whose swap of families was decided is finished, and a flush
// that had not finished is rolled back from its journal. Every open of a
// table does this first; callers that hold the table's exclusive lock may
// call it themselves. Throws ParadoxError naming the file when the folder or
// the files cannot be written.
void recoverTable(const QString& dbPath);

// True when recoverTable has work to do for the table at dbPath.
bool needsRecovery(const QString& dbPath);
// True when a swap of families (rebuild, restructure) is under way or was
// interrupted: until it is finished the table may be missing its files.
bool swapPending(const QString& dbPath);

// Crash tests: called with a short name of the step before every write,
// rename, removal or sync that a flush, rebuild or restructure makes to a
// table family. nullptr (the default) calls nothing.
using WriteObserver = void (*)(const char* step);
void setWriteObserver(WriteObserver observer);

} // namespace zet::paradox
