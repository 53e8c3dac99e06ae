#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct chmFile;

namespace zet::help {

// One open compiled help file (read only). Objects inside it are addressed by
// their path, which starts with "/" ("/About.htm", "/#IVB").
class ChmFile {
public:
    // Opens the file; nullopt when it is missing or not a compiled help file.
    static std::optional<ChmFile> open(const QString& path);

    ChmFile(ChmFile&&) noexcept = default;
    ChmFile& operator=(ChmFile&&) noexcept = default;
    ~ChmFile();

    bool contains(const QString& objectPath) const;
    // The paths of the file's ordinary objects (no folders, no internal
    // objects), at most maxCount of them.
    QStringList list(int maxCount = 100000) const;
    // The whole object; nullopt when it is missing, unreadable or larger than
    // maxSize bytes.
    std::optional<QByteArray> read(const QString& objectPath, qint64 maxSize = 32 << 20) const;

private:
    struct Closer {
        void operator()(chmFile* file) const;
    };
    explicit ChmFile(chmFile* file) : file_(file) {}
    std::unique_ptr<chmFile, Closer> file_;
};

} // namespace zet::help
