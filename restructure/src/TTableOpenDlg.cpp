/*
 * Lets the user pick a Paradox table file and reports it through fileName(), which reads the file
 * list. A file list limited to ".db", a directory list, a drive box filled from QDir::drives() and
 * an alias box are chained: a chosen drive moves the directory list, a directory change moves the
 * file list, and a double click accepts. The alias box is refilled from the engine on each
 * non-spontaneous show. Choosing an alias of STANDARD type points the drive box, directory list
 * and file list at the alias path.
 */
#include "zet/restructure/TTableOpenDlg.h"

#include "zet/common/Messages.h"
#include "zet/restructure/DirectoryListBox.h"
#include "zet/restructure/FileListBox.h"
#include "zet/restructure/TableEngine.h"
#include "zet/ui/GuardedApplication.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

namespace zet::restructure {

TTableOpenDlg::TTableOpenDlg(TableEngine& engine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      engine_(engine)
{
    setObjectName(QStringLiteral("TableOpenDlg"));
    setWindowTitle(QStringLiteral("Open Paradox Table"));

    FileLb = new FileListBox(QStringLiteral(".db"), this);
    FileLb->setObjectName(QStringLiteral("FileLb"));
    DirLb = new DirectoryListBox(this);
    DirLb->setObjectName(QStringLiteral("DirLb"));
    DrvCb = new QComboBox(this);
    DrvCb->setObjectName(QStringLiteral("DrvCb"));
    AliasCb = new QComboBox(this);
    AliasCb->setObjectName(QStringLiteral("AliasCb"));

    for (const QFileInfo& root : QDir::drives())
        DrvCb->addItem(root.absoluteFilePath());

    auto* drvLabel = new QLabel(QStringLiteral("Drive:"), this);
    drvLabel->setBuddy(DrvCb);
    auto* aliasLabel = new QLabel(QStringLiteral("Alias:"), this);
    aliasLabel->setBuddy(AliasCb);

    auto* grid = new QGridLayout(this);
    grid->addWidget(FileLb, 0, 0, 3, 1);
    grid->addWidget(DirLb, 0, 1, 1, 2);
    grid->addWidget(drvLabel, 1, 1);
    grid->addWidget(DrvCb, 1, 2);
    grid->addWidget(aliasLabel, 2, 1);
    grid->addWidget(AliasCb, 2, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    resize(520, 300);

    connect(DrvCb, &QComboBox::activated, this, [this] { DirLb->setDirectory(DrvCb->currentText()); });
    connect(DirLb, &DirectoryListBox::directoryChanged, this, [this] { DirLbChange(); });
    connect(FileLb, &QListWidget::itemDoubleClicked, this, [this] { FileLbDblClick(); });
    // Alias handling calls into the engine and can throw, so it runs through zet::ui::guarded,
    // which shows the error instead of letting it leave the slot.
    connect(AliasCb, &QComboBox::activated, this, [this] { zet::ui::guarded([this] { AliasCbChange(); }); });

    // Set only after the connections exist, so a directoryChanged signal from this call reaches
    // DirLbChange and fills the file list.
    DirLb->setDirectory(QDir::currentPath());
}

QString TTableOpenDlg::fileName() const
{
    return FileLb->fileName();
}

void TTableOpenDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows the program itself asks for reload the aliases.
    if (!event->spontaneous())
        zet::ui::guarded([this] { FormShow(); });
}

void TTableOpenDlg::FormShow()
{
    AliasCb->clear();
    AliasCb->addItems(engine_.aliasNames());
    // No alias starts selected, so a path is taken only after the user picks one.
    AliasCb->setCurrentIndex(-1);
    FileLb->refresh();
}

void TTableOpenDlg::DirLbChange()
{
    FileLb->setDirectory(DirLb->directory());
}

void TTableOpenDlg::FileLbDblClick()
{
    accept();
}

void TTableOpenDlg::AliasCbChange()
{
    const AliasDescription alias = engine_.aliasDescription(AliasCb->currentText());
    if (alias.type != QLatin1String("STANDARD")) {
        msg::show(QStringLiteral("Alias must be of STANDARD type"));
        return;
    }
    const QString path = QDir::fromNativeSeparators(alias.path);
    // There is no break, so the last drive whose text begins the path is selected.
    for (int i = 0; i < DrvCb->count(); ++i) {
        if (path.startsWith(DrvCb->itemText(i)))
            DrvCb->setCurrentIndex(i);
    }
    // Keeps everything up to and including the last '/': "C:/data/tables" gives "C:/data/". With
    // no '/' in the path, lastIndexOf gives -1 and left(0) gives an empty text, so the directory
    // list stays put.
    const QString folderPart = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!folderPart.isEmpty())
        DirLb->setDirectory(folderPart);
    FileLb->setDirectory(path);
}

} // namespace zet::restructure
