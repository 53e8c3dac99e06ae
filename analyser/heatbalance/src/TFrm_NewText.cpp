/*
 * A modal dialog that edits a TValues text/values box live: control changes write into the element
 * through ApplyToElement, so the diagram follows the edits while the dialog is open. Execute saves
 * the edited properties into a backup TValues, loads the controls, and copies the backup back on
 * cancel. The fixed array Rows mirrors the label/variable table; cell signals write into it,
 * syncGrid pushes it back into the cells, and syncing_ stops those two directions from feeding
 * each other. Loading suppresses applying while controls are being filled. The variable lists come
 * from the plant database's variable configuration, filtered by the chosen variable group.
 */
#include "zet/heatbalance/TFrm_NewText.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/diagram/QPainterCanvas.h"
#include "zet/diagram/TValues.h"
#include "zet/heatbalance/ElementFields.h"
#include "zet/heatbalance/PlantValueText.h"
#include "zet/heatbalance/UpDownControl.h"
#include "zet/ui/QtColors.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zet::heatbalance {

using namespace zet::diagram;

namespace {

// The failing variable's name is appended to this text when the message is shown.
const QString ApplyMessage = QStringLiteral(
    "An error occured while saving properties for this text object. \rThe problem is related to variable : ");

// Converts a Qt font into a DiagramFont and keeps base's other fields, such as its colour. Pixel
// size is used when set, otherwise the point size is converted at 96 per 72 (12 pt gives 16 px)
// and stored negated as height -16. The height is never above -1.
DiagramFont fromQFont(const QFont& font, const DiagramFont& base)
{
    DiagramFont result = base;
    result.name = font.family();
    int pixels = font.pixelSize();
    if (pixels <= 0)
        pixels = qRound(font.pointSizeF() * 96.0 / 72.0);
    result.height = -std::max(pixels, 1);
    unsigned style = 0;
    const auto set = [&style](bool on, TFontStyle s) {
        // Each style flag sets the bit whose position is that enumerator's value, so bold and
        // italic together set two bits.
        if (on)
            style |= 1U << static_cast<unsigned>(s);
    };
    set(font.bold(), TFontStyle::fsBold);
    set(font.italic(), TFontStyle::fsItalic);
    set(font.underline(), TFontStyle::fsUnderline);
    set(font.strikeOut(), TFontStyle::fsStrikeOut);
    result.style = style;
    return result;
}

// Returns no value on cancel, so callers change nothing unless a colour was picked.
std::optional<QColor> chooseColor(QWidget* parent, TColor start, const char* name)
{
    QColorDialog dialog(ui::toQColor(start), parent);
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

// The casts rely on the constructor putting a QLineEdit in column 0 and a QComboBox in column 1 of
// every row.
QLineEdit* labelEditOf(QTableWidget* table, int row)
{
    return static_cast<QLineEdit*>(table->cellWidget(row, 0));
}

QComboBox* variableComboOf(QTableWidget* table, int row)
{
    return static_cast<QComboBox*>(table->cellWidget(row, 1));
}

// Enter in a cell of the label table moves on as Tab does; it never reaches
// the dialog's default button.
class EnterMovesOn : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false lets every other event reach the watched widget unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries the keypad modifier, so it is masked out; Enter with Shift, Ctrl or
        // Alt is not rewritten.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // The synthetic Tab is delivered synchronously to the same cell widget, and returning true
        // swallows the original Enter.
        QCoreApplication::sendEvent(watched, &tab);
        return true;
    }
};

} // namespace

TFrm_NewText::TFrm_NewText(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_NewText"));
    setWindowTitle(QStringLiteral("Set properties for a new text/values object"));
    resize(363, 457);

    const auto edit = [this](const char* name) { return MakePositionField(this, name); };
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    const auto spinner = [this](const char* name, QLineEdit* buddy) {
        return MakePositionSpinner(this, name, buddy);
    };
    Txt_Left = edit("Txt_Left");
    Txt_Top = edit("Txt_Top");
    Txt_Height = edit("Txt_Height");
    Txt_Width = edit("Txt_Width");
    Spinner_Left = spinner("Spinner_Left", Txt_Left);
    Spinner_Top = spinner("Spinner_Top", Txt_Top);
    Spinner_Height = spinner("Spinner_Height", Txt_Height);
    Spinner_Width = spinner("Spinner_Width", Txt_Width);

    Cmb_Direction = new QComboBox(this);
    Cmb_Direction->setObjectName(QStringLiteral("Cmb_Direction"));
    Cmb_Frame = new QComboBox(this);
    Cmb_Frame->setObjectName(QStringLiteral("Cmb_Frame"));
    Shape_Color = new QFrame(this);
    Shape_Color->setObjectName(QStringLiteral("Shape_Color"));
    Shape_Color->setFrameShape(QFrame::Box);
    Shape_Color->setFixedSize(40, 20);
    Shape_Color->setAutoFillBackground(true);
    Cmd_Color = button("Cmd_Color", "Select ...");
    Lbl_FontExample = new QLabel(QStringLiteral("Font example"), this);
    Lbl_FontExample->setObjectName(QStringLiteral("Lbl_FontExample"));
    Cmd_Font = button("Cmd_Font", "Select ...");
    Cmd_FontColor = button("Cmd_FontColor", "Colour ...");
    Chk_Autosize = new QCheckBox(QStringLiteral("Autosize"), this);
    Chk_Autosize->setObjectName(QStringLiteral("Chk_Autosize"));
    Cmb_VarGroup = new QComboBox(this);
    Cmb_VarGroup->setObjectName(QStringLiteral("Cmb_VarGroup"));
    // Editable with NoInsert: typed text is never added to the list, but currentText follows each
    // keystroke, so the variable lists reload as the user types.
    Cmb_VarGroup->setEditable(true);
    Cmb_VarGroup->setInsertPolicy(QComboBox::NoInsert);

    OvcTable1 = new QTableWidget(RowCount, 2, this);
    OvcTable1->setObjectName(QStringLiteral("OvcTable1"));
    OvcTable1->setHorizontalHeaderLabels({QStringLiteral("Label"), QStringLiteral("Variable")});
    OvcTable1->setColumnWidth(0, 150);
    OvcTable1->setColumnWidth(1, 150);
    OvcTable1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    OvcTable1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    OvcTable1->setSelectionMode(QAbstractItemView::NoSelection);
    // The cells hold their own widgets, so Tab moves focus from widget to widget instead of moving
    // the view's current cell.
    OvcTable1->setTabKeyNavigation(false);
    auto* enterMovesOn = new EnterMovesOn(this);
    for (int row = 0; row < RowCount; ++row) {
        // Cell widgets are created without a parent; setCellWidget hands them to the table.
        auto* label = new QLineEdit;
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        label->setMaxLength(LabelLength);
        label->setFrame(false);
        OvcTable1->setCellWidget(row, 0, label);
        auto* variable = new QComboBox;
        variable->setObjectName(QStringLiteral("Variable%1").arg(row + 1));
        OvcTable1->setCellWidget(row, 1, variable);
        // While syncGrid writes the cells, syncing_ is set so its setText does not write the same
        // text back into Rows.
        connect(label, &QLineEdit::textChanged, this, [this, row](const QString& text) {
            if (!syncing_)
                Rows[static_cast<std::size_t>(row)].Label = text;
        });
        label->installEventFilter(enterMovesOn);
        variable->installEventFilter(enterMovesOn);
        // Index -1 comes from a cleared combo and leaves an empty name; other indices take the
        // list entry, cut to VarNameLength.
        connect(variable, &QComboBox::currentIndexChanged, this, [this, row](int index) {
            if (syncing_)
                return;
            LabelRow& r = Rows[static_cast<std::size_t>(row)];
            r.VariableIndex = index;
            r.VarName = index < 0 ? QString() : VariableList.value(index).left(VarNameLength);
        });
    }

    Cmd_OK = button("Cmd_OK", "&OK");
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button("Cmd_Cancel", "&Cancel");

    auto* position = new QGridLayout;
    const auto place = [position](const char* caption, QLineEdit* e, UpDownControl* s, int row, int col) {
        PlacePositionField(position, caption, e, s, row, col);
    };
    place("Left ", Txt_Left, Spinner_Left, 0, 0);
    place("Top", Txt_Top, Spinner_Top, 0, 2);
    place("Height", Txt_Height, Spinner_Height, 1, 0);
    place("Width", Txt_Width, Spinner_Width, 1, 2);

    auto* look = new QGridLayout;
    look->addWidget(new QLabel(QStringLiteral("Text Direction"), this), 0, 0);
    look->addWidget(Cmb_Direction, 0, 1);
    look->addWidget(new QLabel(QStringLiteral("Frame"), this), 1, 0);
    look->addWidget(Cmb_Frame, 1, 1);
    look->addWidget(new QLabel(QStringLiteral("Back Color"), this), 2, 0);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(Shape_Color);
    colorRow->addWidget(Cmd_Color);
    colorRow->addStretch(1);
    look->addLayout(colorRow, 2, 1);
    look->addWidget(new QLabel(QStringLiteral("Font"), this), 3, 0);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(Lbl_FontExample);
    fontRow->addWidget(Cmd_Font);
    fontRow->addWidget(Cmd_FontColor);
    look->addLayout(fontRow, 3, 1);
    look->addWidget(Chk_Autosize, 4, 1);
    look->addWidget(new QLabel(QStringLiteral("Variable Group"), this), 5, 0);
    look->addWidget(Cmb_VarGroup, 5, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(position);
    main->addLayout(look);
    main->addWidget(OvcTable1, 1);
    main->addLayout(buttons);

    // Leaving any of the four position fields calls fieldLeft, which decides whether to apply.
    WatchFieldExits(this, {Txt_Left, Txt_Top, Txt_Height, Txt_Width}, [this](QLineEdit*) { fieldLeft(); });
    for (UpDownControl* s : {Spinner_Left, Spinner_Top, Spinner_Height, Spinner_Width})
        connect(s, &UpDownControl::changing, this, &TFrm_NewText::Spinner_LeftChanging);
    connect(Cmb_Direction, &QComboBox::currentIndexChanged, this, &TFrm_NewText::Cmb_DirectionChange);
    // Frame and Autosize reuse the direction slot, which only applies the form to the element.
    connect(Cmb_Frame, &QComboBox::currentIndexChanged, this, &TFrm_NewText::Cmb_DirectionChange);
    connect(Chk_Autosize, &QCheckBox::clicked, this, &TFrm_NewText::Cmb_DirectionChange);
    connect(Cmb_VarGroup, &QComboBox::currentTextChanged, this, &TFrm_NewText::Cmb_VarGroupChange);
    connect(Cmd_Color, &QPushButton::clicked, this, &TFrm_NewText::Cmd_ColorClick);
    connect(Cmd_Font, &QPushButton::clicked, this, &TFrm_NewText::Cmd_FontClick);
    connect(Cmd_FontColor, &QPushButton::clicked, this, &TFrm_NewText::Cmd_FontColorClick);
    connect(Cmd_OK, &QPushButton::clicked, this, [this] {
        // A field that is not an integer: the apply says so, naming row 1's
        // variable, and the dialog stays open at that field.
        if (!CheckIntegerFields({Txt_Left, Txt_Top, Txt_Height, Txt_Width}, [this] {
                if (Element)
                    ApplyToElement(*Element);
            }))
            return;
        // OvcTable1Exit does nothing; after accept, Execute applies the form once more.
        OvcTable1Exit();
        accept();
    });
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate runs once per dialog and fills the enumeration lists and group names; Execute
    // later only loads values.
    FormCreate();
}

TFrm_NewText::~TFrm_NewText() = default;

void TFrm_NewText::FormCreate()
{
    Loading = true;
    // The scope guard clears Loading on every exit, including the exception path.
    const auto done = qScopeGuard([this] { Loading = false; });
    try {
        Cmb_Direction->addItems(EnumIdentifiers<TTextDirection>());
        Cmb_Direction->setCurrentIndex(0);
        Cmb_Frame->addItems(EnumIdentifiers<TTextFrame>());
        Cmb_Frame->setCurrentIndex(0);
        // Throwing here skips to the catch, which reports a loading error; the two enumeration
        // lists are already filled at that point.
        if (!data::DM_System)
            throw Error(QStringLiteral("The plant database is not open."));
        db::Table& groups = data::DM_System->Tab_VarGroup;
        QStringList names;
        for (groups.first(); !groups.eof(); groups.next())
            names << groups.fieldByName(QStringLiteral("VarGroup")).asString();
        // Blocking signals stops currentTextChanged from reloading variables for each added group;
        // index -1 with empty edit text leaves no group chosen.
        const QSignalBlocker block(Cmb_VarGroup);
        Cmb_VarGroup->addItems(names);
        Cmb_VarGroup->setCurrentIndex(-1);
        Cmb_VarGroup->setEditText(QString());
        Rows = {};
    } catch (const std::exception&) {
        msg::error(QStringLiteral("An error occured during loading of NewText form."));
    }
}

void TFrm_NewText::setSwatchColor(TColor color)
{
    swatchColor_ = color;
    QPalette palette = Shape_Color->palette();
    palette.setColor(QPalette::Window, ui::toQColor(color));
    Shape_Color->setPalette(palette);
}

// sampleFont_ keeps the full DiagramFont for ApplyToElement; the label only shows it, with the
// colour applied as window text.
void TFrm_NewText::setSampleFont(const DiagramFont& font)
{
    sampleFont_ = font;
    Lbl_FontExample->setFont(QPainterCanvas::ToQFont(font));
    QPalette palette = Lbl_FontExample->palette();
    palette.setColor(QPalette::WindowText, ui::toQColor(font.color));
    Lbl_FontExample->setPalette(palette);
}

// An object with more labels than RowCount is refused before anything is changed or backed up.
bool TFrm_NewText::Execute(TValues& box)
{
    if (box.Lables().size() > RowCount) {
        msg::error(QStringLiteral("This text object has %1 lines; the editor can show no more than %2. "
                                  "The object is left unchanged.")
                       .arg(box.Lables().size())
                       .arg(RowCount));
        return false;
    }
    // Element is the target of live applying for as long as the dialog runs.
    Element = &box;
    backup_ = std::make_unique<TValues>();
    copyEditedProperties(box, *backup_);
    // The parent-colour and parent-font flags are recorded apart, because copyEditedProperties
    // does not copy them.
    backupParentColor_ = box.ParentColor();
    backupParentFont_ = box.ParentFont();
    // The guard runs on every return path, so Element is null once Execute ends and later signals
    // apply nothing.
    const auto cleanup = qScopeGuard([this] {
        backup_.reset();
        Rows = {};
        VariableList.clear();
        Element = nullptr;
    });
    LoadFromElement(box);
    if (exec() == QDialog::Accepted) {
        // The final apply writes the accepted form once more, after OK has already checked the
        // integer fields.
        ApplyToElement(box);
        return true;
    }
    restoreFromBackup(box);
    return false;
}

// Copies every property the dialog can change; it serves for both the backup and the restore, so a
// newly added control needs its property copied here or Cancel will not undo it.
void TFrm_NewText::copyEditedProperties(const TValues& from, TValues& to)
{
    to.SetBounds(from.Left(), from.Top(), from.Width(), from.Height());
    to.SetTextDirection(from.TextDirection());
    to.SetFrame(from.Frame());
    to.SetVarGroup(from.VarGroup());
    to.SetColor(from.Color());
    to.SetFont(from.Font());
    to.SetAutosize(from.Autosize());
    to.SetLables(from.Lables());
    to.SetVariables(from.Variables());
    to.SetLines(from.Lines());
}

void TFrm_NewText::restoreFromBackup(TValues& box)
{
    // The backup's properties are copied first, then the parent flags are set again, so the flags
    // are the last thing written.
    copyEditedProperties(*backup_, box);
    // The colour and font taken from the parent before are taken from it again.
    if (backupParentColor_)
        box.SetParentColor(true);
    if (backupParentFont_)
        box.SetParentFont(true);
    box.Invalidate();
}

void TFrm_NewText::LoadFromElement(TValues& box)
{
    // Loading stops the control signals fired below from applying a half-loaded form back into the
    // element.
    Loading = true;
    const auto done = qScopeGuard([this] { Loading = false; });
    const auto show = [](QLineEdit* edit, UpDownControl* spinner, int value) {
        edit->setText(QString::number(value));
        spinner->setPosition(value);
    };
    show(Txt_Left, Spinner_Left, box.Left());
    show(Txt_Top, Spinner_Top, box.Top());
    show(Txt_Width, Spinner_Width, box.Width());
    show(Txt_Height, Spinner_Height, box.Height());
    // The enumeration value is used as a combo index, which assumes the items were added in
    // enumeration order by FormCreate.
    Cmb_Direction->setCurrentIndex(static_cast<int>(box.TextDirection()));
    Cmb_Frame->setCurrentIndex(static_cast<int>(box.Frame()));
    {
        // Blocked so that setting the text does not reload variables before the labels are in
        // Rows; the reload is called explicitly below.
        const QSignalBlocker block(Cmb_VarGroup);
        Cmb_VarGroup->setEditText(box.VarGroup());
    }
    setSwatchColor(box.Color());
    setSampleFont(box.Font());
    Chk_Autosize->setChecked(box.Autosize());

    Rows = {};
    const QStringList& lables = box.Lables();
    const QStringList& variables = box.Variables();
    for (qsizetype i = 0; i < lables.size() && i < RowCount; ++i)
        Rows[static_cast<std::size_t>(i)].Label = lables[i].left(LabelLength);
    // Labels are set first, then the group's variable list is built, then stored variable names
    // are matched against that list, and the grid is synced last.
    Cmb_VarGroupChange();
    for (qsizetype i = 0; i < variables.size() && i < RowCount; ++i) {
        LabelRow& row = Rows[static_cast<std::size_t>(i)];
        row.VarName = variables[i].left(VarNameLength);
        // A name absent from the list gives index -1, and syncGrid then clears it; an empty stored
        // name matches the list's blank first entry, index 0.
        row.VariableIndex = static_cast<int>(VariableList.indexOf(row.VarName));
    }
    syncGrid();
}

// Pushes Rows into the table cells and normalises each row's choice against the current
// VariableList.
void TFrm_NewText::syncGrid()
{
    syncing_ = true;
    const auto done = qScopeGuard([this] { syncing_ = false; });
    for (int i = 0; i < RowCount; ++i) {
        LabelRow& row = Rows[static_cast<std::size_t>(i)];
        // A choice past the end of the list (kept from another group) is no
        // choice; a choice inside the list now names that list's variable.
        if (row.VariableIndex >= VariableList.size())
            row.VariableIndex = 0;
        row.VarName = row.VariableIndex < 0 ? QString() : VariableList.value(row.VariableIndex);
        labelEditOf(OvcTable1, i)->setText(row.Label);
        QComboBox* combo = variableComboOf(OvcTable1, i);
        // Clearing and refilling the combo fires index changes, which syncing_ makes the cell
        // handlers ignore.
        combo->clear();
        combo->addItems(VariableList);
        combo->setMaxVisibleItems(10);
        // Index -1 leaves the combo showing nothing.
        combo->setCurrentIndex(row.VariableIndex);
    }
}

void TFrm_NewText::Cmb_VarGroupChange()
{
    // The list always starts with an empty entry, so index 0 means no variable; with no open
    // database or inactive table, that entry is the whole list.
    VariableList = {QString()};
    if (data::DM_System && data::DM_System->Tab_VarConfig.active()) {
        db::Table& variables = data::DM_System->Tab_VarConfig;
        const QString group = Cmb_VarGroup->currentText();
        // Only rows whose group exactly equals the typed or chosen group text are listed.
        variables.applyFilter(
            [group](const db::Row& row) { return row.asString(QStringLiteral("VarGroup")) == group; });
        // The guard removes the filter even if reading the table throws.
        const auto unfilter = qScopeGuard([&variables] { variables.removeFilter(); });
        for (variables.first(); !variables.eof(); variables.next())
            VariableList << variables.fieldByName(QStringLiteral("VarName")).asString();
    }
    // Rows keep their indices across the reload, so a row's index now names whatever variable sits
    // at that position in the new group.
    syncGrid();
}

void TFrm_NewText::OvcTable1Exit()
{
    // The cells write into the rows as they are edited; nothing is pending.
}

void TFrm_NewText::Cmb_DirectionChange()
{
    if (Element)
        ApplyToElement(*Element);
}

void TFrm_NewText::fieldLeft()
{
    if (!Element || Loading)
        return;
    // Leaving a field for OK or Cancel applies nothing: OK checks the fields
    // and applies once (one message at most), Cancel puts the element back.
    const QWidget* next = QApplication::focusWidget();
    if (next == Cmd_OK || next == Cmd_Cancel)
        return;
    ApplyToElement(*Element);
}

void TFrm_NewText::Spinner_LeftChanging()
{
    if (Element)
        ApplyToElement(*Element);
}

void TFrm_NewText::Cmd_ColorClick()
{
    if (const auto color = chooseColor(this, swatchColor_, "ColorDialog1")) {
        setSwatchColor(ui::fromQColor(*color));
        if (Element)
            ApplyToElement(*Element);
    }
}

void TFrm_NewText::Cmd_FontClick()
{
    QFontDialog dialog(QPainterCanvas::ToQFont(sampleFont_), this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // fromQFont keeps sampleFont_'s colour and any other fields the font dialog cannot set.
    setSampleFont(fromQFont(dialog.selectedFont(), sampleFont_));
    if (Element)
        ApplyToElement(*Element);
}

void TFrm_NewText::Cmd_FontColorClick()
{
    if (const auto color = chooseColor(this, sampleFont_.color, "FontColorDialog1")) {
        // Only the colour of a copy changes; family, size and style stay as they were.
        DiagramFont font = sampleFont_;
        font.color = ui::fromQColor(*color);
        setSampleFont(font);
        if (Element)
            ApplyToElement(*Element);
    }
}

void TFrm_NewText::ApplyToElement(TValues& box)
{
    // Nothing is written while controls are being filled.
    if (Loading)
        return;
    // Errors are reported with row 1's variable unless the missing-array case below names another
    // row.
    QString variable = Rows[0].VarName;
    try {
        box.SetLeft(StrToInt(Txt_Left->text()));
        box.SetTop(StrToInt(Txt_Top->text()));
        box.SetWidth(StrToInt(Txt_Width->text()));
        box.SetHeight(StrToInt(Txt_Height->text()));
        // A combo with no current item (-1) maps to the first enumerator.
        box.SetTextDirection(static_cast<TTextDirection>(std::max(Cmb_Direction->currentIndex(), 0)));
        box.SetFrame(static_cast<TTextFrame>(std::max(Cmb_Frame->currentIndex(), 0)));
        box.SetVarGroup(Cmb_VarGroup->currentText());
        box.SetColor(swatchColor_);
        box.SetFont(sampleFont_);
        box.SetAutosize(Chk_Autosize->isChecked());

        const ArrayReader read = BindArrayReader();
        if (!data::DM_System)
            throw Error(QStringLiteral("The plant database is not open."));
        std::vector<ValueBoxRow> rows;
        // Every one of the RowCount rows is passed, including those with empty labels.
        for (const LabelRow& row : Rows)
            rows.push_back({row.Label, row.VarName});
        PlantTables tables(*data::DM_System);
        const ValueBoxLines built = BuildValueBoxLines(tables, read, box.VarGroup(), rows, true);
        // For an unknown group, the labels, variables and lines keep their previous values; only
        // the properties set above change.
        if (built.groupKnown) {
            // Rows are kept up to the one lacking an array reference, or all rows if none lacks
            // one; with missingArrayRow 3, rows 0 to 3 are scanned.
            const qsizetype last = built.missingArrayRow < 0 ? RowCount - 1 : built.missingArrayRow;
            QStringList lables;
            QStringList variables;
            for (qsizetype i = 0; i <= last; ++i) {
                const LabelRow& row = Rows[static_cast<std::size_t>(i)];
                // Rows with empty labels are dropped, so labels at rows 0 and 2 become entries 0
                // and 1 with their variables still paired.
                if (row.Label.isEmpty())
                    continue;
                lables << row.Label;
                variables << row.VarName;
            }
            box.SetLables(lables);
            box.SetVariables(variables);
            box.SetLines(built.lines);
            // The partial lists are stored before throwing, and the Invalidate below is skipped
            // for this case.
            if (built.missingArrayRow >= 0) {
                variable = Rows[static_cast<std::size_t>(built.missingArrayRow)].VarName;
                throw Error(QStringLiteral("The variable has no array reference."));
            }
        }
        box.Invalidate();
    } catch (const std::exception&) {
        // Setters that ran before the exception stay applied to the element.
        msg::error(ApplyMessage + variable);
    }
}

} // namespace zet::heatbalance
