#pragma once

#include <QListWidget>

namespace zet::restructure {

// The files of one folder whose names end in a given extension, matched
// ignoring case (".db" finds "TRIALS.DB" as well).
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(const QString& extension, QWidget* parent = nullptr);

    QString directory() const { return directory_; }
    void setDirectory(const QString& folder);
    // Reads the folder again.
    void refresh();
    // The full path of the chosen file; empty without a selection.
    QString fileName() const;

private:
    QString extension_;
    QString directory_;
};

} // namespace zet::restructure
