/*
 * Base of the element property dialogs: four position fields with spinners on top, then one row
 * per ElementControl spec. Each row is a combo box, editable combo, check box or memo, and the
 * spec's get and set move values between that widget and a DiagramControl. ExecuteOn snapshots the
 * element into a fresh backup, loads the widgets and runs the dialog modally. While it runs, each
 * widget change, spinner click or field exit writes all values to the element. OK keeps the edits
 * once the position fields pass the integer check; Cancel copies the snapshot back.
 */
#include "zet/heatbalance/ElementPropertiesDialog.h"

#include "zet/heatbalance/ElementFields.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/heatbalance/UpDownControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace zet::heatbalance {

using namespace zet::diagram;

namespace {

// Memo text as lines: no text is no lines (not one empty line).
QStringList memoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    // Example: "a\nb" gives two lines, "" gives none, and "a\n" gives "a" plus one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

ElementPropertiesDialog::ElementPropertiesDialog(const QString& objectName, const QString& caption,
                                                 std::vector<ElementControl> controls,
                                                 BackupFactory makeBackup, QWidget* parent)
    : QDialog(parent), makeBackup_(std::move(makeBackup))
{
    setObjectName(objectName);
    setWindowTitle(caption);

    const auto field = [this](const char* name) { return MakePositionField(this, name); };
    const auto spinner = [this](const char* name, QLineEdit* buddy) {
        return MakePositionSpinner(this, name, buddy);
    };
    Txt_Left = field("Txt_Left");
    Txt_Top = field("Txt_Top");
    Txt_Width = field("Txt_Width");
    Txt_Height = field("Txt_Height");
    Spinner_Left = spinner("Spinner_Left", Txt_Left);
    Spinner_Top = spinner("Spinner_Top", Txt_Top);
    Spinner_Width = spinner("Spinner_Width", Txt_Width);
    Spinner_Height = spinner("Spinner_Height", Txt_Height);

    auto* position = new QGridLayout;
    const auto place = [position](const char* caption, QLineEdit* e, UpDownControl* s, int row, int col) {
        PlacePositionField(position, caption, e, s, row, col);
    };
    // Left and Top share row 0 and Width and Height share row 1, each pair taking two grid
    // columns.
    place("Left ", Txt_Left, Spinner_Left, 0, 0);
    place("Top", Txt_Top, Spinner_Top, 0, 2);
    place("Width", Txt_Width, Spinner_Width, 1, 0);
    place("Height", Txt_Height, Spinner_Height, 1, 2);

    auto* table = new QGridLayout;
    int row = 0;
    // Specs are moved into controls_ in their given order. That order sets the table rows and the
    // order of loading, applying and copying.
    for (ElementControl& spec : controls) {
        QWidget* widget = nullptr;
        switch (spec.kind) {
        case ElementControl::Kind::List:
        case ElementControl::Kind::EditableList: {
            auto* combo = new QComboBox(this);
            if (spec.kind == ElementControl::Kind::EditableList) {
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                // What is typed is what is stored: no completion.
                combo->setCompleter(nullptr);
                // An editable list applies on every text change, so each keystroke reaches the
                // element. A plain list applies only when its chosen index changes.
                connect(combo, &QComboBox::currentTextChanged, this, &ElementPropertiesDialog::applyLive);
            } else {
                connect(combo, &QComboBox::currentIndexChanged, this, &ElementPropertiesDialog::applyLive);
            }
            widget = combo;
            break;
        }
        case ElementControl::Kind::Check: {
            auto* check = new QCheckBox(spec.caption, this);
            connect(check, &QCheckBox::toggled, this, &ElementPropertiesDialog::applyLive);
            widget = check;
            break;
        }
        case ElementControl::Kind::Memo: {
            auto* memo = new QPlainTextEdit(this);
            memo->setTabChangesFocus(true);
            memo->setFixedHeight(80);
            connect(memo, &QPlainTextEdit::textChanged, this, &ElementPropertiesDialog::applyLive);
            widget = memo;
            break;
        }
        }
        widget->setObjectName(spec.name);
        // A check box shows its own caption, so it gets no label and sits directly in the widget
        // column.
        if (spec.kind == ElementControl::Kind::Check) {
            table->addWidget(widget, row, 1);
        } else {
            auto* label = new QLabel(spec.caption, this);
            label->setBuddy(widget);
            table->addWidget(label, row, 0,
                             spec.kind == ElementControl::Kind::Memo ? Qt::AlignTop : Qt::Alignment());
            table->addWidget(widget, row, 1);
        }
        ++row;
        controls_.push_back({std::move(spec), widget});
    }

    // OK is the default button and Cancel is not auto-default, so pressing Enter triggers OK.
    Cmd_OK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    Cmd_OK->setDefault(true);
    Cmd_Cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                 QStringLiteral("&Cancel"), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    Cmd_Cancel->setAutoDefault(false);
    connect(Cmd_OK, &QPushButton::clicked, this, &ElementPropertiesDialog::okClicked);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(position);
    main->addLayout(table);
    main->addStretch(1);
    main->addLayout(buttons);

    // Leaving a position field applies all values. A spinner applies them before it steps, so the
    // stepped number reaches the element only with the next apply.
    WatchFieldExits(this, {Txt_Left, Txt_Top, Txt_Width, Txt_Height}, [this](QLineEdit* f) { fieldLeft(f); });
    for (UpDownControl* s : {Spinner_Left, Spinner_Top, Spinner_Width, Spinner_Height})
        connect(s, &UpDownControl::changing, this, &ElementPropertiesDialog::applyLive);

    // The combo items are filled once, here, after every widget exists.
    FormCreate();
}

ElementPropertiesDialog::~ElementPropertiesDialog() = default;

void ElementPropertiesDialog::FormCreate()
{
    // The scope guard clears Loading even if an items callback throws.
    Loading = true;
    const auto done = qScopeGuard([this] { Loading = false; });
    for (Bound& b : controls_) {
        auto* combo = qobject_cast<QComboBox*>(b.widget);
        if (!combo || !b.spec.items)
            continue;
        // A spec without an items callback leaves its combo empty. Plain lists start on the first
        // item, and editable lists start with empty text.
        combo->addItems(b.spec.items());
        if (b.spec.kind == ElementControl::Kind::List)
            combo->setCurrentIndex(0);
        else
            combo->setEditText(QString());
    }
}

QWidget* ElementPropertiesDialog::ControlWidget(const QString& name) const
{
    // The first spec with this name wins; the result is nullptr when none matches.
    for (const Bound& b : controls_)
        if (b.spec.name == name)
            return b.widget;
    return nullptr;
}

QVariant ElementPropertiesDialog::valueOf(const Bound& b) const
{
    switch (b.spec.kind) {
    case ElementControl::Kind::List:
        // A list with no selection reports index -1, which is stored as 0.
        return std::max(static_cast<QComboBox*>(b.widget)->currentIndex(), 0);
    case ElementControl::Kind::EditableList:
        return static_cast<QComboBox*>(b.widget)->currentText();
    case ElementControl::Kind::Check:
        return static_cast<QCheckBox*>(b.widget)->isChecked();
    case ElementControl::Kind::Memo:
        return memoLines(static_cast<QPlainTextEdit*>(b.widget));
    }
    return {};
}

void ElementPropertiesDialog::show(const Bound& b, const QVariant& value)
{
    switch (b.spec.kind) {
    case ElementControl::Kind::List:
        static_cast<QComboBox*>(b.widget)->setCurrentIndex(value.toInt());
        break;
    case ElementControl::Kind::EditableList:
        static_cast<QComboBox*>(b.widget)->setEditText(value.toString());
        break;
    case ElementControl::Kind::Check:
        static_cast<QCheckBox*>(b.widget)->setChecked(value.toBool());
        break;
    case ElementControl::Kind::Memo:
        static_cast<QPlainTextEdit*>(b.widget)->setPlainText(value.toStringList().join(QLatin1Char('\n')));
        break;
    }
}

void ElementPropertiesDialog::LoadFromElement(const DiagramControl& element)
{
    Loading = true;
    const auto done = qScopeGuard([this] { Loading = false; });
    const auto showNumber = [](QLineEdit* edit, UpDownControl* spinner, int value) {
        // The spinner position is kept in step with the text, because a step from a non-integer
        // text starts from that position.
        spinner->setPosition(value);
        edit->setText(QString::number(value));
    };
    showNumber(Txt_Left, Spinner_Left, element.Left());
    showNumber(Txt_Top, Spinner_Top, element.Top());
    showNumber(Txt_Width, Spinner_Width, element.Width());
    showNumber(Txt_Height, Spinner_Height, element.Height());
    // Each spec's get reads the element, and show turns the value back into widget state by kind;
    // for example, a list value becomes a current index through toInt.
    for (const Bound& b : controls_)
        show(b, b.spec.get(element));
}

void ElementPropertiesDialog::ApplyToElement(DiagramControl& element)
{
    // Widget signals raised while LoadFromElement fills the widgets must not write half-loaded
    // values back to the element.
    if (Loading)
        return;
    // The four bounds are converted and written one at a time, so a field that fails conversion
    // leaves the earlier ones already set. Every spec's set follows, with the widget's current
    // value.
    element.SetLeft(StrToInt(Txt_Left->text()));
    element.SetTop(StrToInt(Txt_Top->text()));
    element.SetWidth(StrToInt(Txt_Width->text()));
    element.SetHeight(StrToInt(Txt_Height->text()));
    for (const Bound& b : controls_)
        b.spec.set(element, valueOf(b));
    element.Invalidate();
}

QLineEdit* ElementPropertiesDialog::InvalidField() const
{
    return FirstNonIntegerField({Txt_Left, Txt_Top, Txt_Width, Txt_Height});
}

void ElementPropertiesDialog::applyLive()
{
    // Outside ExecuteOn, Element is null, so widget signals change nothing.
    if (!Element || Loading)
        return;
    try {
        ApplyToElement(*Element);
    } catch (const Error& e) {
        msg::error(e.message());
    }
}

void ElementPropertiesDialog::fieldLeft(QLineEdit*)
{
    if (!Element || Loading)
        return;
    try {
        ApplyToElement(*Element);
    } catch (const Error& e) {
        // Leaving the field for OK: OK checks the fields itself and says it.
        if (QApplication::focusWidget() != Cmd_OK)
            msg::error(e.message());
    }
}

void ElementPropertiesDialog::okClicked()
{
    // Only the four position fields are checked. On a bad one its message is shown, focus moves to
    // it and the dialog stays open.
    if (CheckIntegerFields({Txt_Left, Txt_Top, Txt_Width, Txt_Height}))
        accept();
}

void ElementPropertiesDialog::copyEdited(const DiagramControl& from, DiagramControl& to) const
{
    // The bounds go in one call, followed by every spec value, so the copy covers just what the
    // dialog can edit.
    to.SetBounds(from.Left(), from.Top(), from.Width(), from.Height());
    for (const Bound& b : controls_)
        b.spec.set(to, b.spec.get(from));
}

bool ElementPropertiesDialog::ExecuteOn(DiagramControl& element)
{
    Element = &element;
    // makeBackup_ supplies a fresh element to hold the snapshot.
    backup_ = makeBackup_();
    // The guard drops the backup and clears Element on every exit path, including a throw. Live
    // applies therefore stop once the dialog closes.
    const auto cleanup = qScopeGuard([this] {
        backup_.reset();
        Element = nullptr;
    });
    // The snapshot must be taken before any live apply can change the element.
    copyEdited(element, *backup_);
    LoadFromElement(element);
    // On accept, one last apply writes the final widget values, including a spinner step that was
    // not yet applied.
    if (exec() == QDialog::Accepted) {
        // The fields were checked when OK was pressed.
        ApplyToElement(element);
        return true;
    }
    // On cancel or close, copying the snapshot back undoes every live edit made while the dialog
    // was open.
    copyEdited(*backup_, element);
    element.Invalidate();
    return false;
}

} // namespace zet::heatbalance
