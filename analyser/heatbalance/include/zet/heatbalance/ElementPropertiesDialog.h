#pragma once

#include "zet/diagram/DiagramControl.h"
#include "zet/diagram/DiagramTypes.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;

namespace zet::heatbalance {

class UpDownControl;

// One control of an element dialog after the four position fields: its kind,
// object name, label and the element property it edits. The value goes
// through a QVariant: the item index (int) of a list, the state (bool) of a
// check box, the text (QString) of an editable list, the lines (QStringList)
// of a memo.
struct ElementControl {
    enum class Kind { List, EditableList, Check, Memo };
    Kind kind = Kind::List;
    QString name;
    QString caption;
    // The list's items, asked for when the dialog is created.
    std::function<QStringList()> items;
    std::function<QVariant(const diagram::DiagramControl&)> get;
    std::function<void(diagram::DiagramControl&, const QVariant&)> set;
};

// Builders for the control tables; E is the element class the dialog edits.
template <class E, class Enum>
ElementControl EnumList(const char* name, const char* caption, Enum (E::*get)() const, void (E::*set)(Enum))
{
    ElementControl c;
    c.kind = ElementControl::Kind::List;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromLatin1(caption);
    c.items = [] { return diagram::EnumIdentifiers<Enum>(); };
    c.get = [get](const diagram::DiagramControl& e) {
        return QVariant(static_cast<int>((static_cast<const E&>(e).*get)()));
    };
    c.set = [set](diagram::DiagramControl& e, const QVariant& v) {
        const auto count = diagram::EnumIdentifiers<Enum>().size();
        const int index = std::clamp(v.toInt(), 0, static_cast<int>(count) - 1);
        (static_cast<E&>(e).*set)(static_cast<Enum>(index));
    };
    return c;
}

template <class E>
ElementControl CheckBox(const char* name, const char* caption, bool (E::*get)() const, void (E::*set)(bool))
{
    ElementControl c;
    c.kind = ElementControl::Kind::Check;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromLatin1(caption);
    c.get = [get](const diagram::DiagramControl& e) { return QVariant((static_cast<const E&>(e).*get)()); };
    c.set = [set](diagram::DiagramControl& e, const QVariant& v) { (static_cast<E&>(e).*set)(v.toBool()); };
    return c;
}

// An editable drop-down list whose text is the property (typed or picked).
template <class E>
ElementControl EditableList(const char* name, const char* caption, std::function<QStringList()> items,
                            const QString& (E::*get)() const, void (E::*set)(const QString&))
{
    ElementControl c;
    c.kind = ElementControl::Kind::EditableList;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromLatin1(caption);
    c.items = std::move(items);
    c.get = [get](const diagram::DiagramControl& e) { return QVariant((static_cast<const E&>(e).*get)()); };
    c.set = [set](diagram::DiagramControl& e, const QVariant& v) { (static_cast<E&>(e).*set)(v.toString()); };
    return c;
}

// A memo of text lines; an empty memo is no lines at all.
template <class E>
ElementControl MemoLines(const char* name, const char* caption, const QStringList& (E::*get)() const,
                         void (E::*set)(const QStringList&))
{
    ElementControl c;
    c.kind = ElementControl::Kind::Memo;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromLatin1(caption);
    c.get = [get](const diagram::DiagramControl& e) { return QVariant((static_cast<const E&>(e).*get)()); };
    c.set = [set](diagram::DiagramControl& e, const QVariant& v) { (static_cast<E&>(e).*set)(v.toStringList()); };
    return c;
}

// The property dialog of a diagram symbol: Left, Top, Width and Height in
// line edits with up/down buttons (1 to 1600; values outside that range can
// be typed and are applied as typed), then the controls of its table. Every
// change is applied to the element at once: a field when it loses the focus,
// a list or the memo when its contents change, a check box when it changes, a
// spinner before it steps. OK applies the final values (after checking the
// four fields) and keeps them; anything else puts the edited properties back
// from a backup element of the same class.
class ElementPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    ~ElementPropertiesDialog() override;

    // Fills the controls from the element; no control applies meanwhile.
    void LoadFromElement(const diagram::DiagramControl& element);
    // Sets Left, Top, Width, Height from the fields, then every property of
    // the table in table order, and repaints; nothing while Loading. A field
    // that is not an integer throws ConvertError ("'%s' is not a valid
    // integer value") there: the properties before it stay set.
    void ApplyToElement(diagram::DiagramControl& element);

    // The first of the four fields whose text is not an integer, or null.
    QLineEdit* InvalidField() const;

    diagram::DiagramControl* Element = nullptr;
    bool Loading = false;

    QLineEdit* Txt_Left;
    QLineEdit* Txt_Top;
    QLineEdit* Txt_Width;
    QLineEdit* Txt_Height;
    UpDownControl* Spinner_Left;
    UpDownControl* Spinner_Top;
    UpDownControl* Spinner_Width;
    UpDownControl* Spinner_Height;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;

protected:
    using BackupFactory = std::function<std::unique_ptr<diagram::DiagramControl>()>;

    ElementPropertiesDialog(const QString& objectName, const QString& caption,
                            std::vector<ElementControl> controls, BackupFactory makeBackup, QWidget* parent);

    // Edits the element modally; true on OK, false otherwise. Never frees
    // the element.
    bool ExecuteOn(diagram::DiagramControl& element);

    // The widget made for a control of the table, by its object name.
    QWidget* ControlWidget(const QString& name) const;

private:
    struct Bound {
        ElementControl spec;
        QWidget* widget = nullptr;
    };

    void FormCreate();
    QVariant valueOf(const Bound& bound) const;
    void show(const Bound& bound, const QVariant& value);
    // Live apply from a control; a conversion error is shown and the dialog
    // stays open.
    void applyLive();
    void fieldLeft(QLineEdit* field);
    void okClicked();
    // Copies the edited properties (bounds and the table's) between two
    // elements of the dialog's class.
    void copyEdited(const diagram::DiagramControl& from, diagram::DiagramControl& to) const;

    std::vector<Bound> controls_;
    BackupFactory makeBackup_;
    std::unique_ptr<diagram::DiagramControl> backup_;
};

} // namespace zet::heatbalance
