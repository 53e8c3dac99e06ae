#include <zet/dbcontrols/DataMemo.h>

namespace zet::dbcontrols {

DataMemo::DataMemo(QWidget* parent) : QPlainTextEdit(parent)
{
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
    if (link_.modified())
        return;
    loading_ = true;
    db::Field* f = link_.field();
    const QString shown = f ? f->text() : QString();
    if (shown != toPlainText())
        setPlainText(shown);
    setReadOnly(!link_.canModify());
    loading_ = false;
}

void DataMemo::onChanged()
{
    if (loading_ || !link_.canModify() || link_.modified())
        return;
    const QString typed = toPlainText();
    link_.setModified(true);
    if (!link_.editing() && !link_.edit()) {
        link_.setModified(false);
        load();
        return;
    }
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
        load();
    }
}

} // namespace zet::dbcontrols
