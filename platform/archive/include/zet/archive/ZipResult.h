#pragma once

#include <QString>

namespace zet::archive {

// Result of ZipWriter::zip, ZipReader::unzip and ZipReader::test. Success and
// SkippedFiles both mean the run completed; every other value is a failure
// that describeResult() turns into a text for the user.
enum class ZipResult : int {
    Success = 0,
    UserCancelled = 1,
    NothingToDo = 2,
    SourceFileError = 3,
    FileTooLarge = 4,
    TempFileError = 5,
    ArchiveWriteError = 6,
    DiskTooSmall = 7,
    ArchiveNotFound = 8,
    ArchiveReadError = 9,
    NotAnArchive = 10,
    ArchiveDamaged = 11,
    CrcMismatch = 12,
    UnsupportedFeature = 13,
    InvalidMemberName = 14,
    DestinationError = 15,
    WrongDisk = 16,
    // Completed, but some files were skipped (already in the target folder,
    // handed twice, or not plain files).
    SkippedFiles = 526,
};

constexpr int resultCode(ZipResult r)
{
    return static_cast<int>(r);
}
constexpr bool isSuccess(ZipResult r)
{
    return r == ZipResult::Success || r == ZipResult::SkippedFiles;
}

// The fixed text for a result, one sentence, without details of a run.
QString describeResult(ZipResult r);

} // namespace zet::archive
