/*
 * Maps each ZipResult to a fixed English sentence for the user. The errorDescription methods of
 * the reader and writer append the stored detail of their last run to it.
 */
#include "zet/archive/ZipResult.h"

namespace zet::archive {

QString describeResult(ZipResult r)
{
    // Every enumerator has its own case that returns, so only a value outside the enumeration gets
    // past the switch.
    switch (r) {
    case ZipResult::Success:
        return QStringLiteral("The operation completed successfully.");
    case ZipResult::SkippedFiles:
        return QStringLiteral("The operation completed, but some files were skipped.");
    case ZipResult::UserCancelled:
        return QStringLiteral("The operation was cancelled by the user.");
    case ZipResult::NothingToDo:
        return QStringLiteral("There are no files to process.");
    case ZipResult::SourceFileError:
        return QStringLiteral("A file to be zipped could not be read.");
    // This result is also used for more than 65535 members and for an archive that would reach 4
    // GB, the limit the writer's MaxMemberSize keeps.
    case ZipResult::FileTooLarge:
        return QStringLiteral("A file is too large to be zipped (4 GB or more).");
    case ZipResult::TempFileError:
        return QStringLiteral("The temporary file could not be written.");
    case ZipResult::ArchiveWriteError:
        return QStringLiteral("The ZIP file could not be written to the disk.");
    case ZipResult::DiskTooSmall:
        return QStringLiteral("The disk has too little free space for a part of the ZIP file.");
    case ZipResult::ArchiveNotFound:
        return QStringLiteral("The ZIP file could not be found or opened.");
    case ZipResult::ArchiveReadError:
        return QStringLiteral("The ZIP file could not be read from the disk.");
    case ZipResult::NotAnArchive:
        return QStringLiteral("The file is not a ZIP file, or not the last disk of a spanned set.");
    case ZipResult::ArchiveDamaged:
        return QStringLiteral("The ZIP file is damaged.");
    case ZipResult::CrcMismatch:
        return QStringLiteral("A file in the ZIP file failed its CRC check: the ZIP file is damaged.");
    case ZipResult::UnsupportedFeature:
        return QStringLiteral("The ZIP file uses a feature that is not supported (encryption, an unknown "
                              "compression method or a ZIP64 extension).");
    case ZipResult::InvalidMemberName:
        return QStringLiteral("The ZIP file holds a file whose name cannot be used.");
    case ZipResult::DestinationError:
        return QStringLiteral("A file could not be written to the destination folder.");
    case ZipResult::WrongDisk:
        return QStringLiteral("The disk in the drive is not the one that was asked for.");
    }
    // An unknown value is shown with its numeric code from resultCode.
    return QStringLiteral("Unknown ZIP error %1.").arg(resultCode(r));
}

} // namespace zet::archive
