/*
 * Shows a field's display text as plain text, reloaded on each record, field or state change of
 * its DataLink.
 */
#include <zet/common/Error.h>
#include <zet/dbcontrols/DataLabel.h>

namespace zet::dbcontrols {

DataLabel::DataLabel(QWidget* parent) : QLabel(parent)
{
    connect(&link_, &DataLink::recordChanged, this, &DataLabel::load);
    connect(&link_, &DataLink::fieldChanged, this, &DataLabel::load);
    connect(&link_, &DataLink::stateChanged, this, &DataLabel::load);
    setTextFormat(Qt::PlainText);
}

void DataLabel::load()
{
    db::Field* f = link_.field();
    // A field whose display text throws is shown empty, and the error goes no further.
    try {
        setText(f ? f->displayText() : QString());
    } catch (const zet::Error&) {
        setText(QString());
    }
}

} // namespace zet::dbcontrols
