/*
 * Puts a row of ten tool buttons over link_'s table. Each click runs one table action, and the
 * buttons are enabled to match the table's state. The order of looks must follow the Button enum,
 * because button i is pressed as Button(i). press() calls DataLink::updateRecord before each
 * action except Cancel. A table error is shown in a message, and clicked is then not emitted.
 * updateButtons() runs again on every record or state change of the link.
 */
#include <zet/common/Error.h>
#include <zet/common/Messages.h>
#include <zet/dbcontrols/DataNavigator.h>

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace zet::dbcontrols {

using db::DataSetState;

namespace {
struct ButtonLook {
    const char* text;
    const char* hint;
};
// Entry i gives the text and tooltip of Button(i), so its order must match the enum.
constexpr std::array<ButtonLook, DataNavigator::buttonCount> looks{{
    {"|<", "First record"},
    {"<", "Prior record"},
    {">", "Next record"},
    {">|", "Last record"},
    {"+", "Insert record"},
    {"-", "Delete record"},
    {"^", "Edit record"},
    {"\u2713", "Post edit"},
    {"x", "Cancel edit"},
    {"\u21bb", "Refresh data"},
}};
} // namespace

DataNavigator::DataNavigator(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < buttonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(looks[std::size_t(i)].text));
        b->setToolTip(QString::fromUtf8(looks[std::size_t(i)].hint));
        // A click never takes focus away from the data control that holds it.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        buttons_[std::size_t(i)] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { press(Button(i)); });
    }
    connect(&link_, &DataLink::recordChanged, this, &DataNavigator::updateButtons);
    connect(&link_, &DataLink::stateChanged, this, &DataNavigator::updateButtons);
    updateButtons();
}

void DataNavigator::setVisibleButtons(std::initializer_list<Button> shown)
{
    // Hides every button, then shows only the listed ones; a button listed twice is simply shown.
    for (QToolButton* b : buttons_)
        b->setVisible(false);
    for (Button which : shown)
        button(which)->setVisible(true);
}

void DataNavigator::press(Button which)
{
    db::Table* t = link_.table();
    // With no table, or a closed one, a click does nothing and emits nothing.
    if (!t || !t->active())
        return;
    try {
        // Cancel skips this step, so pending edits are dropped rather than written first.
        if (which != Button::Cancel)
            DataLink::updateRecord(*t);
        switch (which) {
        case Button::First:
            t->first();
            break;
        case Button::Prior:
            t->prior();
            break;
        case Button::Next:
            t->next();
            break;
        case Button::Last:
            t->last();
            break;
        case Button::Insert:
            t->insert();
            break;
        case Button::Delete:
            // A declined confirmation returns before clicked is emitted.
            if (confirmDelete_ && !msg::confirm(QStringLiteral("Delete record?")))
                return;
            t->deleteRecord();
            break;
        case Button::Edit:
            t->edit();
            break;
        case Button::Post:
            t->post();
            break;
        case Button::Cancel:
            t->cancel();
            break;
        case Button::Refresh:
            t->refresh();
            break;
        }
    } catch (const zet::Error& e) {
        msg::error(e.message());
        return;
    }
    emit clicked(which);
}

void DataNavigator::updateButtons()
{
    db::Table* t = link_.table();
    const bool open = t && t->active();
    const bool editing = open && (t->state() == DataSetState::Edit || t->state() == DataSetState::Insert);
    const bool empty = !open || t->isEmpty();
    const bool inserting = open && t->state() == DataSetState::Insert;
    // Example: at record 1 of 5, First and Prior are off; at record 5, Next and Last are off. When
    // a row is being inserted, neither end is assumed unless the table is empty.
    const bool atFirst = empty || (!inserting && t->recNo() <= 1);
    const bool atLast = empty || (!inserting && t->recNo() >= t->recordCount());
    button(Button::First)->setEnabled(open && !atFirst);
    button(Button::Prior)->setEnabled(open && !atFirst);
    button(Button::Next)->setEnabled(open && !atLast);
    button(Button::Last)->setEnabled(open && !atLast);
    button(Button::Insert)->setEnabled(open);
    button(Button::Delete)->setEnabled(open && !empty);
    // Edit is off during an edit or insert, when only Post and Cancel are on.
    button(Button::Edit)->setEnabled(open && !editing);
    button(Button::Post)->setEnabled(editing);
    button(Button::Cancel)->setEnabled(editing);
    button(Button::Refresh)->setEnabled(open);
}

} // namespace zet::dbcontrols
