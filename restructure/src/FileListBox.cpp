/*
 * Lists the files of one folder whose names end in the given extension, in any letter case, sorted
 * by name ignoring case, and gives the full path of the chosen one.
 */
#include "zet/restructure/FileListBox.h"

#include <QDir>
#include <QFileInfo>

namespace zet::restructure {

FileListBox::FileListBox(const QString& extension, QWidget* parent)
    : QListWidget(parent), extension_(extension)
{
}

void FileListBox::setDirectory(const QString& folder)
{
    directory_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    refresh();
}

void FileListBox::refresh()
{
    clear();
    const QStringList files = QDir(directory_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        if (name.endsWith(extension_, Qt::CaseInsensitive))
            addItem(name);
    }
}

QString FileListBox::fileName() const
{
    const QListWidgetItem* item = currentItem();
    // With no current item the path is empty.
    if (!item)
        return {};
    return QDir(directory_).filePath(item->text());
}

} // namespace zet::restructure
