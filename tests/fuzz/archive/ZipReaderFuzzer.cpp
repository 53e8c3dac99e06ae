// Feeds arbitrary bytes to the ZIP reader as an archive file: first checked
// in place, then unpacked into an empty folder, with a drive that answers a
// few disk requests before giving up.
#include "zet/archive/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace zet::archive;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir work(QDir::tempPath() + QStringLiteral("/zet-fuzz-zip-XXXXXX"));
    const QString archive = work.filePath(QStringLiteral("ZET_Data.ZIP"));
    const QString folder = work.filePath(QStringLiteral("out"));
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    int prompts = 0;
    ZipEvents events;
    events.insertDisk = [&](int) { return ++prompts <= 3; };

    ZipReader reader(archive);
    reader.setEvents(events);
    const ZipResult tested = reader.test();
    (void)reader.errorDescription(tested);

    prompts = 0;
    reader.setUnzipToFolder(folder);
    const ZipResult unpacked = reader.unzip();
    (void)reader.errorDescription(unpacked);
    if (isSuccess(unpacked) != isSuccess(tested))
        __builtin_trap();
    return 0;
}
