#pragma once

#include <QListWidget>

namespace zet::restructure {

// A folder list in the manner of a classic directory list box: the folder's
// ancestors from the root down to the folder itself, then its subfolders.
// Activating an entry (double click, Enter) makes it the folder.
class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    QString directory() const { return directory_; }
    // Shows `folder` (made absolute) and emits directoryChanged when it differs.
    void setDirectory(const QString& folder);

signals:
    void directoryChanged(const QString& folder);

private:
    void fill();

    QString directory_;
};

} // namespace zet::restructure
