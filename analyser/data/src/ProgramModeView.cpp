/*
 * Shows or hides a window's components by setting the "visible" property of the object found by
 * name: the window itself or a child in its object tree. Office-status refreshes go to the
 * callback given at construction, if there is one.
 */
#include "zet/data/ProgramModeView.h"

#include <QVariant>

namespace zet::data {

ObjectTreeModeView::ObjectTreeModeView(QObject* window, std::function<void()> refreshOfficeStatus)
    : window_(window), refresh_(std::move(refreshOfficeStatus))
{
}

void ObjectTreeModeView::setComponentVisible(const QString& name, bool visible)
{
    if (!window_)
        return;
    QObject* component = window_->objectName() == name ? window_.data() : window_->findChild<QObject*>(name);
    if (component != nullptr)
        component->setProperty("visible", visible);
}

void ObjectTreeModeView::refreshOfficeStatus()
{
    if (refresh_)
        refresh_();
}

} // namespace zet::data
