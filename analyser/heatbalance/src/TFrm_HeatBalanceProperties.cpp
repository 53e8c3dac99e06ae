/*
 * A modal dialog that edits the position, size, background colour and auto-scroll flag of a
 * DiagramScrollBox. Execute copies the box's values into the controls, runs the dialog, and writes
 * the controls back only when it is accepted. The chosen colour is kept in swatchColor_, not read
 * back from the swatch frame, so Cmd_ColorClick and Execute share it through setSwatchColor.
 * Cancel leaves the box as it was, because no setter runs before exec returns.
 */
#include "zet/heatbalance/TFrm_HeatBalanceProperties.h"

#include "zet/common/NumberFormat.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/ui/QtColors.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::heatbalance {

using namespace zet::diagram;

TFrm_HeatBalanceProperties::TFrm_HeatBalanceProperties(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_HeatBalanceProperties"));
    setWindowTitle(QStringLiteral("Set propteries for TScrollbox on background"));
    resize(336, 240);

    // Every widget is created with the dialog as parent, so Qt deletes it together with the
    // dialog.
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, a focused button does not become the default, so Enter always
        // goes to Cmd_OK, the only button marked default.
        b->setAutoDefault(false);
        return b;
    };
    Txt_Left = edit("Txt_Left");
    Txt_Top = edit("Txt_Top");
    Txt_Height = edit("Txt_Height");
    Txt_Width = edit("Txt_Width");
    Shape_Color = new QFrame(this);
    Shape_Color->setObjectName(QStringLiteral("Shape_Color"));
    Shape_Color->setFrameShape(QFrame::Box);
    Shape_Color->setFixedSize(40, 20);
    // Without auto-fill the frame would not paint its Window palette colour, and the swatch would
    // show nothing.
    Shape_Color->setAutoFillBackground(true);
    Cmd_Color = button("Cmd_Color", "Select ...");
    Chk_AutoScroll = new QCheckBox(QStringLiteral("Enable automatic scrollbars"), this);
    Chk_AutoScroll->setObjectName(QStringLiteral("Chk_AutoScroll"));
    Cmd_OK = button("Cmd_OK", "&OK");
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button("Cmd_Cancel", "&Cancel");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Left "), this), 0, 0);
    grid->addWidget(Txt_Left, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Top"), this), 0, 2);
    grid->addWidget(Txt_Top, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Height"), this), 1, 0);
    grid->addWidget(Txt_Height, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Width"), this), 1, 2);
    grid->addWidget(Txt_Width, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Back Color"), this), 2, 0);
    auto* color = new QHBoxLayout;
    color->addWidget(Shape_Color);
    color->addWidget(Cmd_Color);
    color->addStretch(1);
    // The colour row spans grid columns 1 to 3, under both pairs of position fields.
    grid->addLayout(color, 2, 1, 1, 3);
    grid->addWidget(Chk_AutoScroll, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addStretch(1);
    main->addLayout(buttons);

    connect(Cmd_Color, &QPushButton::clicked, this, &TFrm_HeatBalanceProperties::Cmd_ColorClick);
    connect(Cmd_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Stores the colour that Execute later writes to the box, and paints it into the swatch as the
// frame's window colour.
void TFrm_HeatBalanceProperties::setSwatchColor(TColor color)
{
    swatchColor_ = color;
    QPalette palette = Shape_Color->palette();
    palette.setColor(QPalette::Window, ui::toQColor(color));
    Shape_Color->setPalette(palette);
}

void TFrm_HeatBalanceProperties::Cmd_ColorClick()
{
    QColorDialog dialog(ui::toQColor(swatchColor_), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    // Forces Qt's own widget-based colour dialog instead of the platform's native one.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // On cancel the swatch and swatchColor_ keep their previous colour.
    if (dialog.exec() == QDialog::Accepted)
        setSwatchColor(ui::fromQColor(dialog.selectedColor()));
}

bool TFrm_HeatBalanceProperties::Execute(DiagramScrollBox& box)
{
    Txt_Left->setText(QString::number(box.Left()));
    Txt_Top->setText(QString::number(box.Top()));
    Txt_Width->setText(QString::number(box.Width()));
    Txt_Height->setText(QString::number(box.Height()));
    Chk_AutoScroll->setChecked(box.AutoScroll());
    setSwatchColor(box.Color());
    // Returning here, before any setter runs, is what leaves the box unchanged on Cancel.
    if (exec() != QDialog::Accepted)
        return false;
    // The text fields are converted to integers only after the dialog is accepted.
    box.SetLeft(StrToInt(Txt_Left->text()));
    box.SetTop(StrToInt(Txt_Top->text()));
    box.SetWidth(StrToInt(Txt_Width->text()));
    box.SetHeight(StrToInt(Txt_Height->text()));
    box.SetAutoScroll(Chk_AutoScroll->isChecked());
    box.SetColor(swatchColor_);
    // Invalidate runs after every setter, so the box repaints once with all the new values.
    box.Invalidate();
    return true;
}

} // namespace zet::heatbalance
