/*
 * Shows a fixed-size About dialog with a drawn program picture, the product name, the version and
 * the current program mode. The constructor places every widget at absolute coordinates, centres
 * the dialog on the primary screen and then calls FormCreate to fill the two labels. ShowAboutBox
 * opens the dialog modally through ShowModalDialog with the global Frm_AboutBox pointer.
 */
#include "zet/mainwindow/TFrm_AboutBox.h"

#include "zet/data/Globals.h"
#include "zet/help/HelpSystem.h"
#include "zet/mainwindow/ModalDialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace zet::mainwindow {

// A guarded pointer, so it reads as null once the dialog is destroyed.
QPointer<TFrm_AboutBox> Frm_AboutBox;

namespace {

QPixmap programPicture()
{
    // Draws a 73 by 73 pixmap at run time: a navy background, a white circle inset 12 pixels on
    // each side, and a bold letter centred on it.
    QPixmap picture(73, 73);
    picture.fill(QColor(0, 0, 128));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(12, 12, 49, 49));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("O"));
    return picture;
}

} // namespace

TFrm_AboutBox::TFrm_AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(300, 236);
    help::HelpSystem::setHelpContext(this, HelpContext);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(8, 8, 284, 177);

    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setScaledContents(true);
    picture->setPixmap(programPicture());
    picture->setGeometry(8, 8, 73, 73);

    auto* product = new QLabel(QStringLiteral("Orvel Steam Analyzer"), panel);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(16);
    font.setBold(true);
    font.setUnderline(true);
    product->setFont(font);
    product->setStyleSheet(QStringLiteral("color: navy"));
    product->setGeometry(96, 16, 180, 24);

    // Both labels read N/A until FormCreate replaces the text.
    Lbl_Version = new QLabel(QStringLiteral("N/A"), panel);
    Lbl_Version->setObjectName(QStringLiteral("Lbl_Version"));
    Lbl_Version->setGeometry(96, 56, 180, 20);
    Lbl_ProgramMode = new QLabel(QStringLiteral("N/A"), panel);
    Lbl_ProgramMode->setObjectName(QStringLiteral("Lbl_ProgramMode"));
    QFont bold = Lbl_ProgramMode->font();
    bold.setBold(true);
    Lbl_ProgramMode->setFont(bold);
    Lbl_ProgramMode->setGeometry(96, 80, 180, 20);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setGeometry(112, 196, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Centring is skipped when there is no primary screen; rect is already fixed by setFixedSize,
    // so the centre offset is final.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

void TFrm_AboutBox::FormCreate()
{
    // ZET_VERSION is joined to the literal at compile time, so it must expand to a string literal.
    Lbl_Version->setText(QStringLiteral("Version : " ZET_VERSION));
    switch (data::ProgramMode) {
    case data::ModeNormal:
        Lbl_ProgramMode->setText(QStringLiteral("Normal mode"));
        break;
    case data::ModeClient:
        Lbl_ProgramMode->setText(QStringLiteral("Client mode"));
        break;
    case data::ModeOffice:
        Lbl_ProgramMode->setText(QStringLiteral("Office mode"));
        break;
    // Any other mode leaves the label at N/A.
    default:
        break;
    }
}

void ShowAboutBox(QWidget* parent)
{
    ShowModalDialog(Frm_AboutBox, parent);
}

} // namespace zet::mainwindow
