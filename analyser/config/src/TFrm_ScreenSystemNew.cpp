/*
 * Dialog that asks for a new tab group name and the variable group it belongs to. The combo is
 * filled from the VarGroup field of every record of the system data module's Tab_VarGroup table,
 * and only when that table is active. OK stays disabled until both the name and the combo text are
 * non-empty. That state is rechecked when the name edit finishes and whenever the combo text
 * changes. On OK both texts are copied into LayoutTab and LayoutVarGroup before accept, so they
 * can be read once the dialog has closed.
 */
#include "zet/config/TFrm_ScreenSystemNew.h"

#include "zet/config/TFrm_ScreenSystem.h"
#include "zet/data/TDM_System.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::config {

using namespace zet::data;

TFrm_ScreenSystemNew::TFrm_ScreenSystemNew(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ScreenSystemNew"));
    setWindowTitle(QStringLiteral("New Tab"));
    Txt_NewTab = new QLineEdit(this);
    Txt_NewTab->setObjectName(QStringLiteral("Txt_NewTab"));
    Cmb_VarGroup = new QComboBox(this);
    Cmb_VarGroup->setObjectName(QStringLiteral("Cmb_VarGroup"));
    Cmb_VarGroup->setEditable(true);
    // Typed text is not added to the list, but currentText still returns it, so a group name typed
    // by hand reaches LayoutVarGroup as it is.
    Cmb_VarGroup->setInsertPolicy(QComboBox::NoInsert);
    Cmd_OK = new QPushButton(QStringLiteral("&OK"), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    // Both inputs start empty, so OK starts disabled; updateOK is the only place that enables it.
    Cmd_OK->setEnabled(false);
    Cmd_OK->setDefault(true);
    Cmd_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    Cmd_Cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("Please enter a new tabgroup name (max 30 chars)."), this));
    main->addWidget(Txt_NewTab);
    main->addWidget(new QLabel(QStringLiteral("Please select the corresponding variable group"), this));
    main->addWidget(Cmb_VarGroup);
    main->addStretch(1);
    main->addLayout(buttons);

    // editingFinished fires on Enter or loss of focus, not on each keystroke, so OK reflects the
    // name only once editing of it ends.
    connect(Txt_NewTab, &QLineEdit::editingFinished, this, &TFrm_ScreenSystemNew::Txt_NewTabExit);
    connect(Cmb_VarGroup, &QComboBox::editTextChanged, this, &TFrm_ScreenSystemNew::Cmb_VarGroupChange);
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_ScreenSystemNew::Cmd_OKClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TFrm_ScreenSystemNew::FormCreate()
{
    QStringList groups;
    if (DM_System && DM_System->Tab_VarGroup.active()) {
        db::Table& table = DM_System->Tab_VarGroup;
        db::Field& name = table.fieldByName(QStringLiteral("VarGroup"));
        for (int i = 0; i < table.recordCount(); ++i)
            table.withRow(i, [&] { groups << name.asString(); });
    }
    // Signals are blocked while filling, so the change handler does not run during construction;
    // the combo then starts with no selection and empty text, so the user must pick or type a
    // group.
    Cmb_VarGroup->blockSignals(true);
    Cmb_VarGroup->addItems(groups);
    Cmb_VarGroup->setCurrentIndex(-1);
    Cmb_VarGroup->setEditText(QString());
    Cmb_VarGroup->blockSignals(false);
}

void TFrm_ScreenSystemNew::updateOK()
{
    // Whitespace counts as text here; both fields only have to be non-empty.
    Cmd_OK->setEnabled(!Txt_NewTab->text().isEmpty() && !Cmb_VarGroup->currentText().isEmpty());
}

void TFrm_ScreenSystemNew::Txt_NewTabExit()
{
    updateOK();
}

void TFrm_ScreenSystemNew::Cmb_VarGroupChange()
{
    updateOK();
}

void TFrm_ScreenSystemNew::Cmd_OKClick()
{
    LayoutTab = Txt_NewTab->text();
    LayoutVarGroup = Cmb_VarGroup->currentText();
    accept();
}

} // namespace zet::config
