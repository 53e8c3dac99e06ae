#include <zet/dbcontrols/DataEdit.h>

#include <QApplication>
#include <QKeyEvent>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

namespace zet::dbcontrols {

DataEdit::DataEdit(QWidget* parent) : QLineEdit(parent)
{
    link_.writePending = [this] {
        if (db::Field* f = link_.field())
            f->setText(text());
    };
    connect(&link_, &DataLink::recordChanged, this, &DataEdit::load);
    connect(&link_, &DataLink::fieldChanged, this, &DataEdit::load);
    connect(&link_, &DataLink::stateChanged, this, &DataEdit::load);
    connect(this, &QLineEdit::textEdited, this, &DataEdit::onEdited);
    load();
}

void DataEdit::setTextLimit(int characters)
{
    textLimit_ = std::max(0, characters);
    load();
}

void DataEdit::setReadOnlyData(bool readOnly)
{
    link_.setReadOnly(readOnly);
    load();
}

void DataEdit::load()
{
    if (link_.modified())
        return;
    loading_ = true;
    db::Field* f = link_.field();
    QString shown;
    if (f)
        shown = hasFocus() ? f->text() : f->displayText();
    if (shown != text())
        setText(shown);
    setReadOnly(!link_.canModify());
    int limit = 32767;
    if (f && f->dataType() == db::FieldType::Alpha && f->size() > 0)
        limit = f->size();
    // A longer stored text shows cut; it is stored again only when edited.
    if (textLimit_ > 0)
        limit = std::min(limit, textLimit_);
    setMaxLength(limit);
    loading_ = false;
}

void DataEdit::onEdited()
{
    if (loading_ || !link_.canModify())
        return;
    const QString typed = text();
    link_.setModified(true);
    if (!link_.editing() && !link_.edit()) {
        link_.setModified(false);
        load();
        return;
    }
    if (text() != typed)
        setText(typed);
}

void DataEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    load();
}

void DataEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A window that is being closed keeps nothing unwritten: its OK wrote
    // the value already, its Cancel dropped it. A message box or an input
    // box put up over the window (the refusal of this very text, a name
    // asked for) leaves the text pending: the edit has the focus again when
    // the box closes, and whatever stores the row then writes the text
    // first. Any other window (a dialog, another program) takes the text
    // written, so that what it shows or checks sees it.
    QWidget* modal = QApplication::activeModalWidget();
    const bool boxOnTop = event->reason() == Qt::ActiveWindowFocusReason &&
                          (qobject_cast<QMessageBox*>(modal) || qobject_cast<QInputDialog*>(modal));
    if (link_.modified() && !window()->isHidden() && !boxOnTop)
        link_.commit();
    load();
}

void DataEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && link_.modified()) {
        // The typed text is dropped; the key goes on to the window, whose
        // Cancel ends the row's edit.
        link_.setModified(false);
        load();
        event->ignore();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && link_.modified()) {
        // A refused text stays, with its message said: Enter goes no further
        // (the window's default button would store the row and say it again).
        if (!link_.commit()) {
            event->accept();
            return;
        }
        load();
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace zet::dbcontrols
