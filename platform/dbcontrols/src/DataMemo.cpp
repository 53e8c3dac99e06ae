/*
 * Shows one field's text in a plain-text editor and writes the user's typing back into it through
 * link_. load() copies the field in whenever the link reports a record, field or state change, but
 * it does nothing while link_ is marked modified. The first keystroke marks link_ modified and
 * starts an edit, and losing focus commits. loading_ is set while the code itself changes the
 * text, so onChanged skips those changes.
 */
#include <zet/dbcontrols/DataMemo.h>

#include <QTextCursor>

#include <algorithm>

namespace zet::dbcontrols {

DataMemo::DataMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    // The writer link_ keeps copies the editor's whole text into the current field and does
    // nothing when there is no field.
    link_.writePending = [this] {
        if (db::Field* f = link_.field())
            f->setText(toPlainText());
    };
    connect(&link_, &DataLink::recordChanged, this, &DataMemo::load);
    connect(&link_, &DataLink::fieldChanged, this, &DataMemo::load);
    connect(&link_, &DataLink::stateChanged, this, &DataMemo::load);
    connect(this, &QPlainTextEdit::textChanged, this, &DataMemo::onChanged);
    load();
}

void DataMemo::setReadOnlyData(bool readOnly)
{
    link_.setReadOnly(readOnly);
    load();
}

void DataMemo::load()
{
    // While typed text is pending, field or record signals leave it in the editor.
    if (link_.modified())
        return;
    loading_ = true;
    db::Field* f = link_.field();
    const QString shown = f ? f->text() : QString();
    // Text that is unchanged is not set again, so the cursor stays where it is.
    if (shown != toPlainText())
        setPlainText(shown);
    setReadOnly(!link_.canModify());
    loading_ = false;
}

void DataMemo::cutToMaxLength()
{
    // Example: a limit of 10 and 13 characters with the cursor at 13 removes 10..13. With the
    // cursor at 2, it removes 0..2, then one more character from the end.
    const int excess = int(toPlainText().size()) - maxLength_;
    if (maxLength_ <= 0 || excess <= 0)
        return;
    // The characters just entered end at the cursor: the last of them go.
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    const int start = std::max(0, end - excess);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const int still = int(toPlainText().size()) - maxLength_;
    if (still > 0) { // the cursor was not after the new text
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, still);
        cursor.removeSelectedText();
    }
    setTextCursor(cursor);
}

void DataMemo::onChanged()
{
    if (loading_)
        return;
    // The nested call does the marking below; this one then finds link_ modified and returns.
    cutToMaxLength(); // changes the text again: the handler runs once more
    if (!link_.canModify() || link_.modified())
        return;
    const QString typed = toPlainText();
    // Set before edit(), so any load() that edit() sets off returns early and keeps the typed
    // text.
    link_.setModified(true);
    // If edit() fails, the typed text is dropped and the field's value shows again.
    if (!link_.editing() && !link_.edit()) {
        link_.setModified(false);
        load();
        return;
    }
    // Puts back the typed text if edit() left different text in the editor, without re-entering
    // this handler.
    if (toPlainText() != typed) {
        loading_ = true;
        setPlainText(typed);
        loading_ = false;
    }
}

void DataMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (link_.modified()) {
        link_.commit();
        // load() does nothing while link_ is still modified.
        load();
    }
}

} // namespace zet::dbcontrols
