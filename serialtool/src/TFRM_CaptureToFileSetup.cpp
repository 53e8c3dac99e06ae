/*
 * Builds a modal dialog that edits one CaptureSettings value: a file name, an overwrite-or-append
 * choice for an existing file, a start-of-line filter and two time-stamp options. The caller loads
 * it with setSettings before exec and reads the result with settings after it is accepted. Between
 * those calls the widgets hold the state, apart from an open-mode index that neither radio button
 * stands for. Two handlers keep dependent controls enabled: the open-mode group only while the
 * name is an existing file, and the stamp-string field only while its box is ticked. accept keeps
 * the dialog open while string stamping is on with no string.
 */
#include "zet/serialtool/TFRM_CaptureToFileSetup.h"

#include "zet/common/Messages.h"
#include "zet/serialtool/LineCapture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zet::serialtool {

TFRM_CaptureToFileSetup::TFRM_CaptureToFileSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRM_CaptureToFileSetup"));
    setWindowTitle(QStringLiteral("Capture to file setup"));

    Edit_FileName = new QLineEdit(this);
    Edit_FileName->setObjectName(QStringLiteral("Edit_FileName"));
    Edit_FileName->setMinimumWidth(260);
    Button1 = new QPushButton(QStringLiteral("Browse"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Kept from becoming the dialog's default button, so Enter in a text field reaches OK rather
    // than the file browser.
    Button1->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File name:"), this));
    fileRow->addWidget(Edit_FileName, 1);
    fileRow->addWidget(Button1);

    RadioGroup_FileOpen = new QGroupBox(QStringLiteral("Existing files:"), this);
    RadioGroup_FileOpen->setObjectName(QStringLiteral("RadioGroup_FileOpen"));
    overwrite_ = new QRadioButton(QStringLiteral("Overwrite"), RadioGroup_FileOpen);
    overwrite_->setObjectName(QStringLiteral("RadioGroup_FileOpen_Overwrite"));
    append_ = new QRadioButton(QStringLiteral("Append"), RadioGroup_FileOpen);
    append_->setObjectName(QStringLiteral("RadioGroup_FileOpen_Append"));
    auto* openLayout = new QVBoxLayout(RadioGroup_FileOpen);
    openLayout->addWidget(overwrite_);
    openLayout->addWidget(append_);

    auto* filterGroup = new QGroupBox(QStringLiteral("Filter:"), this);
    Edit_StartCriterium = new QLineEdit(filterGroup);
    Edit_StartCriterium->setObjectName(QStringLiteral("Edit_StartCriterium"));
    auto* filterLayout = new QVBoxLayout(filterGroup);
    filterLayout->addWidget(new QLabel(QStringLiteral("Only include strings beginning with:"), filterGroup));
    filterLayout->addWidget(Edit_StartCriterium);

    auto* stampGroup = new QGroupBox(QStringLiteral("Time stamp:"), this);
    Check_TimeStampOnCRLF = new QCheckBox(QStringLiteral("Time stamp on CR/LF"), stampGroup);
    Check_TimeStampOnCRLF->setObjectName(QStringLiteral("Check_TimeStampOnCRLF"));
    Check_TimeStampOnString = new QCheckBox(QStringLiteral("Time stamp on:"), stampGroup);
    Check_TimeStampOnString->setObjectName(QStringLiteral("Check_TimeStampOnString"));
    Edit_TimeStampString = new QLineEdit(stampGroup);
    Edit_TimeStampString->setObjectName(QStringLiteral("Edit_TimeStampString"));
    auto* stampLayout = new QGridLayout(stampGroup);
    stampLayout->addWidget(Check_TimeStampOnCRLF, 0, 0, 1, 2);
    stampLayout->addWidget(Check_TimeStampOnString, 1, 0);
    stampLayout->addWidget(Edit_TimeStampString, 1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(RadioGroup_FileOpen);
    layout->addWidget(filterGroup);
    layout->addWidget(stampGroup);
    layout->addWidget(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFRM_CaptureToFileSetup::Button1Click);
    connect(Edit_FileName, &QLineEdit::textChanged, this, &TFRM_CaptureToFileSetup::Edit_FileNameChange);
    connect(Check_TimeStampOnString, &QCheckBox::toggled, this,
            &TFRM_CaptureToFileSetup::Check_TimeStampOnStringClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Overwrite is the starting choice, and the two direct calls set the enabled state of the
    // open-mode group and the stamp-string field for the empty starting fields.
    overwrite_->setChecked(true);
    Edit_FileNameChange();
    Check_TimeStampOnStringClick();
}

void TFRM_CaptureToFileSetup::setSettings(const CaptureSettings& s)
{
    Edit_FileName->setText(s.fileName);
    // Called directly as well as through textChanged, so the group's enabled state is checked
    // against the file system even when the text equals what the field already held.
    Edit_FileNameChange();
    // Kept so that settings() can hand the loaded index back unchanged when it is neither 0 nor 1
    // and the user picks no button.
    unchosenOpenMode_ = s.openMode;
    // An index outside the group leaves no item chosen.
    overwrite_->setAutoExclusive(false);
    append_->setAutoExclusive(false);
    overwrite_->setChecked(s.openMode == 0);
    append_->setChecked(s.openMode == 1);
    overwrite_->setAutoExclusive(true);
    append_->setAutoExclusive(true);
    Edit_StartCriterium->setText(s.filter);
    Check_TimeStampOnCRLF->setChecked(s.stampOnCrLf);
    Check_TimeStampOnString->setChecked(s.stampOnString);
    // setChecked emits toggled only on a change, so the field's enabled state is set explicitly as
    // well.
    Check_TimeStampOnStringClick();
    Edit_TimeStampString->setText(s.stampString);
}

CaptureSettings TFRM_CaptureToFileSetup::settings() const
{
    CaptureSettings s;
    s.fileName = Edit_FileName->text();
    // Append wins, then overwrite; with neither checked, as after setSettings with an index other
    // than 0 or 1, the stored index comes back, e.g. 5 stays 5.
    s.openMode = append_->isChecked() ? 1 : overwrite_->isChecked() ? 0 : unchosenOpenMode_;
    s.filter = Edit_StartCriterium->text();
    s.stampOnCrLf = Check_TimeStampOnCRLF->isChecked();
    s.stampOnString = Check_TimeStampOnString->isChecked();
    s.stampString = Edit_TimeStampString->text();
    return s;
}

void TFRM_CaptureToFileSetup::accept()
{
    // OK is connected to this override, so with string stamping on and an empty string exec does
    // not return and the cursor goes to the field.
    if (Check_TimeStampOnString->isChecked() && Edit_TimeStampString->text().isEmpty()) {
        msg::warning(LineCapture::noStampStringMessage());
        Edit_TimeStampString->setFocus();
        return;
    }
    QDialog::accept();
}

void TFRM_CaptureToFileSetup::Button1Click()
{
    // Appending to an existing file replaces nothing, so there is nothing to confirm.
    const QFileDialog::Options options =
        append_->isChecked() ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options();
    // The current name is the starting selection; an empty result means the user cancelled, and
    // the name is kept.
    const QString chosen =
        QFileDialog::getSaveFileName(this, QString(), Edit_FileName->text(), QString(), nullptr, options);
    if (!chosen.isEmpty())
        Edit_FileName->setText(chosen);
}

void TFRM_CaptureToFileSetup::Edit_FileNameChange()
{
    const QFileInfo info(Edit_FileName->text());
    // Only an existing regular file enables the overwrite/append choice; a missing path, a
    // directory or an empty name leaves nothing to overwrite or append to.
    RadioGroup_FileOpen->setEnabled(!Edit_FileName->text().isEmpty() && info.isFile());
}

void TFRM_CaptureToFileSetup::Check_TimeStampOnStringClick()
{
    Edit_TimeStampString->setEnabled(Check_TimeStampOnString->isChecked());
}

} // namespace zet::serialtool
