/*
 * Shows a folder as a chain of list items: each folder from the root down to it, indented two
 * spaces per level, then its subfolders one level deeper. Every item keeps its full path under
 * PathRole. Activating an item makes that path the folder, which refills the list and emits
 * directoryChanged.
 */
#include "zet/restructure/DirectoryListBox.h"

#include <QDir>
#include <QFileInfo>

namespace zet::restructure {

namespace {

constexpr int PathRole = Qt::UserRole;

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setDirectory(item->data(PathRole).toString()); });
}

void DirectoryListBox::setDirectory(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Setting the folder it already shows, after cleaning, neither refills the list nor emits a
    // signal.
    if (absolute == directory_)
        return;
    directory_ = absolute;
    fill();
    emit directoryChanged(directory_);
}

void DirectoryListBox::fill()
{
    clear();
    QStringList chain;
    // Climbs with cdUp to the root, prepending each step, so /a/b yields /, /a, /a/b in that
    // order.
    for (QDir dir(directory_);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        const QString name = QDir(path).isRoot() ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, path);
        ++depth;
    }
    setCurrentRow(count() - 1);
    const QStringList subfolders =
        QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, QDir(directory_).filePath(name));
    }
}

} // namespace zet::restructure
