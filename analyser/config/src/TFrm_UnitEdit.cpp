/*
 * Detail form for one record of the units table: data-bound edits for the name, the displayed
 * string, both factors and the offset, a combo for the internal unit listing every unit name, and
 * a navigator limited to first, prior, next and last. A caller sets the global UnitEditMode to
 * "Add" before showing the form to have a new row appended on first show; FormActivate then clears
 * it. OK starts disabled, is enabled by any key press in the watched fields or by use of the
 * internal-unit combo, and is disabled again by a navigator click. OK posts the row: a refused
 * post is reported as a duplicate name and cancelled. Cancel, Esc and close cancel any pending
 * change.
 */
#include "zet/config/TFrm_UnitEdit.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/OpenTable.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/ControlMakers.h"
#include "zet/dbcontrols/DataComboBox.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataLink.h"
#include "zet/dbcontrols/DataNavigator.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::config {

using namespace zet::data;
using namespace zet::dbcontrols;

// Shared across forms: only the value "Add" has an effect, and FormActivate clears it each time it
// runs.
QString UnitEditMode;

namespace {

// Null when OpenTable gives no table; every handler then skips its table work.
db::Table* unitsTable()
{
    return OpenTable(&TDM_System::Tab_Units);
}

} // namespace

TFrm_UnitEdit::TFrm_UnitEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_UnitEdit"));
    setWindowTitle(QStringLiteral("Unit details"));

    Lbl_Header = new QLabel(QStringLiteral("Add a new Unit"), this);
    Lbl_Header->setObjectName(QStringLiteral("Lbl_Header"));
    QFont headerFont = Lbl_Header->font();
    headerFont.setBold(true);
    headerFont.setUnderline(true);
    Lbl_Header->setFont(headerFont);
    Lbl_Header->setStyleSheet(QStringLiteral("color: navy"));

    db::DataSource* source = DM_System ? &DM_System->DS_Units : nullptr;
    const auto edit = [&](const char* name, const char* field) {
        auto* e = MakeDataEdit(this, QString::fromLatin1(name), source, QString::fromLatin1(field));
        // The filter sends key presses in this field to eventFilter, which enables OK.
        e->installEventFilter(this);
        return e;
    };
    DBTxt_UnitName = edit("DBTxt_UnitName", "UnitName");
    DBTxt_Displayed = edit("DBTxt_Displayed", "Displayed");
    DBCmb_Internal = new DataComboBox(this);
    DBCmb_Internal->setObjectName(QStringLiteral("DBCmb_Internal"));
    DBCmb_Internal->setDataSource(source);
    DBCmb_Internal->setDataField(QStringLiteral("Internal"));
    DBCmb_Internal->installEventFilter(this);
    // When the combo is editable its typed keys go to its line edit, so that is watched too.
    if (DBCmb_Internal->lineEdit())
        DBCmb_Internal->lineEdit()->installEventFilter(this);
    DBTxt_FaktorPos = edit("DBTxt_FaktorPos", "FactorPos");
    DBTxt_FactorNeg = edit("DBTxt_FactorNeg", "FactorNeg");
    DBTxt_Offset = edit("DBTxt_Offset", "Offset");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Unit ID String :"), DBTxt_UnitName);
    form->addRow(QStringLiteral("Displayed string :"), DBTxt_Displayed);
    form->addRow(QStringLiteral("Internal unit :"), DBCmb_Internal);
    form->addRow(QStringLiteral("Multiplication factor (>= 0) :"), DBTxt_FaktorPos);
    form->addRow(QStringLiteral("Multiplication factor (< 0) :"), DBTxt_FactorNeg);
    form->addRow(QStringLiteral("Offset factor :"), DBTxt_Offset);

    auto* note = new QLabel(
        QStringLiteral("NOTE : Conversion factors are FROM internal unit TO external unit."), this);
    note->setObjectName(QStringLiteral("Lbl_Note"));
    note->setForegroundRole(QPalette::Highlight);

    DBNav_Unit = new DataNavigator(this);
    DBNav_Unit->setObjectName(QStringLiteral("DBNav_Unit"));
    DBNav_Unit->setVisibleButtons({DataNavigator::Button::First, DataNavigator::Button::Prior,
                                   DataNavigator::Button::Next, DataNavigator::Button::Last});
    DBNav_Unit->setDataSource(source);

    const auto button = [this](const char* name, const char* caption) {
        return MakeDialogButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    };
    Cmd_OK = button("Cmd_OK", "&OK");
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button("Cmd_Cancel", "&Cancel");
    Cmd_Help = button("Cmd_Help", "&Help");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNav_Unit);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Lbl_Header);
    main->addLayout(form);
    main->addWidget(note);
    main->addLayout(buttons);
    // The dialog cannot be resized; its size is taken from the layout as it is built here.
    setFixedSize(sizeHint());

    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_UnitEdit::Cmd_OKClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &TFrm_UnitEdit::Cmd_CancelClick);
    connect(Cmd_Help, &QPushButton::clicked, this, &TFrm_UnitEdit::Cmd_HelpClick);
    // Both choosing an item and merely opening the list enable OK.
    connect(DBCmb_Internal, &QComboBox::activated, this, &TFrm_UnitEdit::DBCmb_InternalClick);
    connect(DBCmb_Internal, &DataComboBox::dropDown, this, &TFrm_UnitEdit::DBCmb_InternalClick);
    connect(DBNav_Unit, &DataNavigator::clicked, this, &TFrm_UnitEdit::DBNav_UnitClick);
}

TFrm_UnitEdit::~TFrm_UnitEdit() = default;

void TFrm_UnitEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate runs on the first show only, so a later show does not append again or reset OK.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

bool TFrm_UnitEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Any key, including Tab or arrows, in any watched widget enables OK; the event is not
    // consumed and goes on to the widget.
    if (event->type() == QEvent::KeyPress)
        DBTxt_UnitNameKeyPress();
    return QDialog::eventFilter(watched, event);
}

void TFrm_UnitEdit::FormActivate()
{
    DBTxt_UnitName->setFocus();
    Cmd_OK->setEnabled(false);
    db::Table* units = unitsTable();
    if (!units)
        return;
    // The walk ends a pending insert, as any move does.
    const db::Bookmark position = units->bookmark();
    QStringList names;
    db::Field& name = units->fieldByName(QStringLiteral("UnitName"));
    for (units->first(); !units->eof(); units->next())
        names << name.asString();
    DBCmb_Internal->setItems(names);
    if (units->bookmarkValid(position))
        units->gotoBookmark(position);
    // A row appended by the caller before showing is ended by the walk above, so the new row is
    // appended here, after the list is built.
    if (UnitEditMode == QLatin1String("Add"))
        units->append();
    // Cleared so that a later opening for editing does not append.
    UnitEditMode.clear();
}

void TFrm_UnitEdit::DBTxt_UnitNameKeyPress()
{
    Cmd_OK->setEnabled(true);
}

void TFrm_UnitEdit::DBCmb_InternalClick()
{
    Cmd_OK->setEnabled(true);
}

void TFrm_UnitEdit::DBNav_UnitClick()
{
    Cmd_OK->setEnabled(false);
}

void TFrm_UnitEdit::Cmd_OKClick()
{
    if (db::Table* units = unitsTable()) {
        try {
            DataLink::updateRecord(*units);
        } catch (const zet::Error& e) {
            // A text the field refuses: the row stays in editing.
            msg::error(e.message());
            return;
        }
        try {
            // Any error from the post is taken to mean a duplicate unit name; the row is cancelled
            // and the dialog still closes as accepted.
            units->post();
        } catch (const zet::Error&) {
            msg::warning(QStringLiteral(
                "The unit name you are trying to add already exists. The 'Add' operation is cancled."));
            units->cancel();
        }
    }
    accept();
}

void TFrm_UnitEdit::Cmd_CancelClick()
{
    reject();
}

void TFrm_UnitEdit::reject()
{
    // Overriding reject makes Esc and window close cancel the pending change as well.
    if (db::Table* units = unitsTable())
        units->cancel();
    QDialog::reject();
}

void TFrm_UnitEdit::Cmd_HelpClick()
{
    msg::show(
        QStringLiteral("This feature is not a part of this version. Please refer to installations manual!"));
}

} // namespace zet::config
