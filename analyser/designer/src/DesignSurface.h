#pragma once

#include "zet/designer/TRTDesigner.h"
#include "zet/diagram/DiagramView.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QMenu;

namespace zet::designer {

// The application event filter that hands the mouse and key events of
// designed widgets to their designers. A designer with a gesture in progress
// gets every event until the release; otherwise each attached designer in
// registration order looks at the event. One instance, created on first need.
class TDesignServer : public QObject {
public:
    static TDesignServer& Instance();

    void RegisterDesigner(DesignSurface& surface);
    void UnregisterDesigner(DesignSurface& surface);

    // Raised before the server's own work; OnMessage may set handled.
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    std::function<void(QObject* receiver, QEvent* event, bool& handled)> OnMessage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDesignServer();
    std::vector<DesignSurface*> surfaces_;
};

// The screen side of one designer on one DiagramView: turns events into the
// designer's calls, draws the overlay and keeps the grab handles in place.
class DesignSurface : public QObject {
public:
    DesignSurface(TRTDesigner& designer, diagram::DiagramView& view);
    ~DesignSurface() override;

    TRTDesigner& Designer() const { return designer_; }
    // The feedback, marks and handles follow the designer's state.
    void Update();
    // Handles one event; whether it is consumed.
    bool Filter(QObject* watched, QEvent* event);
    QWidget* Overlay() const;
    QWidget* Handle(int index) const;
    QMenu* OwnMenu() const { return menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class OverlayWidget;
    class GrabHandle;

    void Resync();
    bool IsDesignWidget(const QWidget* widget) const;
    // The designed widget at a global position: a handle, an element widget
    // or the box; null elsewhere.
    QWidget* WidgetAt(QPoint global) const;
    DesignHit HitOf(QWidget* widget) const;
    QPoint ToBase(QPoint global) const;
    bool HandleMouse(QWidget* widget, QEvent* event);
    bool HandleKey(QWidget* widget, QEvent* event);
    bool HandleContextMenu(QWidget* widget, QEvent* event);
    QMenu* PopulateDesignerMenu();

    TRTDesigner& designer_;
    QPointer<diagram::DiagramView> view_;
    QPointer<QWidget> box_;
    QPointer<OverlayWidget> overlay_;
    std::array<QPointer<GrabHandle>, 8> handles_{};
    QMenu* menu_ = nullptr;
    QPoint lastGlobal_;
    bool pointerInside_ = false;
    const QEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastKeyReceiver_;
};

} // namespace zet::designer
