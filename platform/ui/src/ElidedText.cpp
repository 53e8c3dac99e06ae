#include "zet/ui/ElidedText.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace zet::ui {

namespace {

const char* const WholeProperty = "zetWholeText";

// Re-elides its label whenever the label's width or font changes.
class ElideFollower : public QObject {
public:
    explicit ElideFollower(QLabel* label) : QObject(label), label_(label) {}

    void apply()
    {
        const QString whole = WholeText(label_);
        const int room = label_->contentsRect().width() - 2 * label_->margin() - label_->indent();
        const QString shown = label_->fontMetrics().elidedText(whole, Qt::ElideMiddle, std::max(room, 0));
        if (label_->text() != shown)
            label_->setText(shown);
        label_->setToolTip(shown == whole ? QString() : whole);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
            event->type() == QEvent::Show)
            apply();
        return false;
    }

private:
    QLabel* label_;
};

} // namespace

void SetElidedText(QLabel* label, const QString& text)
{
    auto* follower = label->findChild<ElideFollower*>(QString(), Qt::FindDirectChildrenOnly);
    if (!follower) {
        follower = new ElideFollower(label);
        label->installEventFilter(follower);
        // The label asks for no width of its own beyond its minimum: its
        // text adapts to the width it gets.
        label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    }
    label->setProperty(WholeProperty, text);
    follower->apply();
}

QString WholeText(const QLabel* label)
{
    const QVariant whole = label->property(WholeProperty);
    return whole.isValid() ? whole.toString() : label->text();
}

} // namespace zet::ui
