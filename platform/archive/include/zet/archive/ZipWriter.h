#pragma once

#include "zet/archive/ZipEvents.h"
#include "zet/archive/ZipResult.h"

#include <QString>
#include <QStringList>

namespace zet::archive {

// Packs a list of files into one ZIP archive, each under its bare file name,
// deflated (stored when deflating does not make it smaller). The members are
// first compressed into a temporary file, then the archive is written to
// zipFilename. When the archive does not fit on the target medium (its free
// space, or the capacity set with setVolumeCapacity) and spanning is on, it is
// written as a spanned set: each full volume is closed under zipFilename and
// events.insertDisk asks for the next disk (2, 3, ...) before the next volume
// is written under the same name.
class ZipWriter {
public:
    explicit ZipWriter(QString zipFilename = {});

    void setZipFilename(const QString& path) { zipFilename_ = path; }
    const QString& zipFilename() const { return zipFilename_; }

    // 0 (store only) to 9; 6 by default.
    void setCompressionLevel(int level);
    void setSpanMultipleDisks(bool on) { spanning_ = on; }
    // Bytes per volume; 0 (the default) uses the free space of the medium.
    void setVolumeCapacity(qint64 bytes) { capacity_ = bytes; }
    // Folder for the temporary file; the system's temporary folder when empty.
    void setTempFolder(const QString& folder) { tempFolder_ = folder; }
    void setEvents(ZipEvents events) { events_ = std::move(events); }

    // Appends one file (its path) to the files to process. Folders and
    // missing files are only noticed by zip().
    void addFile(const QString& path) { files_.append(path); }
    void clearFiles() { files_.clear(); }
    const QStringList& filesToProcess() const { return files_; }

    // Builds the archive. Returns Success, SkippedFiles (a folder or a second
    // file of the same bare name was left out) or a failure; on failure the
    // volumes already closed stay where they are, the volume being written is
    // not left under zipFilename.
    ZipResult zip();

    // describeResult(r), followed by what the last run knows about the
    // failure (the file concerned) when r is its result.
    QString errorDescription(ZipResult r) const;

private:
    ZipResult build();

    QString zipFilename_;
    QString tempFolder_;
    QStringList files_;
    ZipEvents events_;
    int level_ = 6;
    bool spanning_ = true;
    qint64 capacity_ = 0;
    ZipResult lastResult_ = ZipResult::Success;
    QString lastDetail_;
};

} // namespace zet::archive
