/*
 * Builds the private folder dialog in code. Each show made by the program reads the engine's
 * private folder into the label and the edit. The "..." button replaces the edit's text with the
 * folder of a file picked in a file dialog, and OK closes only on an existing folder. The caller
 * reads privateDirText after exec and applies it.
 */
#include "zet/restructure/TPrivateDirForm.h"

#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/restructure/TableEngine.h"
#include "zet/ui/GuardedApplication.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace zet::restructure {

// The title bar has a close button only.
TPrivateDirForm::TPrivateDirForm(TableEngine& engine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      engine_(engine)
{
    setObjectName(QStringLiteral("PrivateDirForm"));
    setWindowTitle(QStringLiteral("Private Directory Setting"));

    auto* label1 = new QLabel(QStringLiteral("Current Private Directory:"), this);
    CurrentDirLbl = new QLabel(this);
    CurrentDirLbl->setObjectName(QStringLiteral("CurrentDirLbl"));
    auto* label2 = new QLabel(QStringLiteral("Change Private Directory To:"), this);
    PrivDirEd = new QLineEdit(this);
    PrivDirEd->setObjectName(QStringLiteral("PrivDirEd"));
    label2->setBuddy(PrivDirEd);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    OkBtn = new QPushButton(QStringLiteral("&Ok"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    // Enter presses OK, so it too goes through the folder check in accept.
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label1, 0, 0, 1, 2);
    grid->addWidget(CurrentDirLbl, 1, 0, 1, 2);
    grid->addWidget(label2, 2, 0, 1, 2);
    grid->addWidget(PrivDirEd, 3, 0);
    grid->addWidget(SpeedButton1, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 4, 0, 1, 2);
    setMinimumWidth(360);

    // accept is virtual, so the button reaches the override with its check.
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

QString TPrivateDirForm::privateDirText() const
{
    return PrivDirEd->text();
}

void TPrivateDirForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs only for shows made by the program, and it runs inside zet::ui::guarded.
    if (!event->spontaneous())
        zet::ui::guarded([this] { FormShow(); });
}

void TPrivateDirForm::FormShow()
{
    const QString folder = engine_.privateDir();
    CurrentDirLbl->setText(folder);
    // The edit starts at the current folder, so OK without changes sets the same folder again.
    PrivDirEd->setText(folder);
}

void TPrivateDirForm::accept()
{
    const QString folder = PrivDirEd->text();
    // An empty edit and a missing folder get different messages. Either way, focus returns to the
    // edit and the dialog stays open.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        msg::show(folder.isEmpty() ? QStringLiteral("Enter the folder to use as the private directory.")
                                   : QStringLiteral("The folder \"%1\" does not exist. Choose an existing "
                                                    "folder as the private directory.")
                                         .arg(QDir::toNativeSeparators(folder)));
        PrivDirEd->setFocus();
        return;
    }
    QDialog::accept();
}

void TPrivateDirForm::SpeedButton1Click()
{
    // Any file name in an existing folder; the folder is kept as given,
    // letter case included, since another case names another folder here.
    QFileDialog dialog(this);
    // AnyFile lets the user type a name that does not exist yet; only its folder is used.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(PrivDirEd->text());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    // A name in a folder that does not exist changes nothing.
    if (!chosen.dir().exists())
        return;
    // The chosen file's absolute folder goes into the edit, passed through
    // IncludeTrailingSeparator. E.g. picking /data/priv/x.txt gives a text starting with
    // /data/priv.
    PrivDirEd->setText(IncludeTrailingSeparator(chosen.absolutePath()));
}

} // namespace zet::restructure
