/*
 * Helpers shared by the element dialogs for their four position fields. They create an integer
 * line edit with an up-down control limited to 1 to 1600, and lay the pair out beside a label.
 * They find and report the first field that is not an integer. They also report a user leaving a
 * field, through one shared event filter.
 */
#include "zet/heatbalance/ElementFields.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/heatbalance/UpDownControl.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace zet::heatbalance {

namespace {

class FieldExitFilter : public QObject {
public:
    FieldExitFilter(QObject* parent, std::function<void(QLineEdit*)> onExit)
        : QObject(parent), onExit_(std::move(onExit))
    {
    }

protected:
    // Focus lost to another window or to a popup does not count as leaving the field. Switching
    // applications or opening a menu therefore never calls onExit.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A field being destroyed is a plain widget by now: not a field left.
            auto* field = qobject_cast<QLineEdit*>(watched);
            if (field && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                onExit_(field);
        }
        // Returning false lets the field handle the focus-out as usual.
        return false;
    }

private:
    std::function<void(QLineEdit*)> onExit_;
};

} // namespace

QLineEdit* MakePositionField(QWidget* dialog, const char* name)
{
    auto* e = new QLineEdit(dialog);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(60);
    return e;
}

UpDownControl* MakePositionSpinner(QWidget* dialog, const char* name, QLineEdit* buddy)
{
    auto* s = new UpDownControl(buddy, 1, 1600, dialog);
    s->setObjectName(QString::fromLatin1(name));
    return s;
}

void PlacePositionField(QGridLayout* grid, const char* caption, QLineEdit* field, UpDownControl* spinner,
                        int row, int column)
{
    auto* label = new QLabel(QString::fromLatin1(caption), field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    auto* h = new QHBoxLayout;
    h->setSpacing(0);
    h->addWidget(field);
    h->addWidget(spinner);
    h->addStretch(1);
    grid->addLayout(h, row, column + 1);
}

QLineEdit* FirstNonIntegerField(std::initializer_list<QLineEdit*> fields)
{
    for (QLineEdit* f : fields) {
        int value = 0;
        if (!TryStrToInt(f->text(), value))
            return f;
    }
    return nullptr;
}

bool CheckIntegerFields(std::initializer_list<QLineEdit*> fields, const std::function<void()>& say)
{
    QLineEdit* bad = FirstNonIntegerField(fields);
    if (!bad)
        return true;
    // A caller's message replaces the default one. Without it, converting the bad text again
    // produces the Error whose message is shown.
    if (say) {
        say();
    } else {
        try {
            StrToInt(bad->text());
        } catch (const Error& e) {
            msg::error(e.message());
        }
    }
    // Focus and selection move to the bad field so it can be retyped at once.
    bad->setFocus();
    bad->selectAll();
    return false;
}

void WatchFieldExits(QObject* owner, std::initializer_list<QLineEdit*> fields,
                     std::function<void(QLineEdit*)> onExit)
{
    // One filter serves all the fields and is deleted along with owner, its Qt parent.
    auto* filter = new FieldExitFilter(owner, std::move(onExit));
    for (QLineEdit* f : fields)
        f->installEventFilter(filter);
}

} // namespace zet::heatbalance
