#pragma once

#include <QPointer>

#include <memory>
#include <utility>

namespace zet::mainwindow {

// The way the main window opens a dialog: create it, keep it in its global
// reference while it is shown modally, free it and clear the reference (also
// when showing it throws). Returns the dialog's result code.
template <class Dialog, class... Args> int ShowModalDialog(QPointer<Dialog>& reference, Args&&... args)
{
    const auto dialog = std::make_unique<Dialog>(std::forward<Args>(args)...);
    reference = dialog.get();
    return dialog->exec();
}

} // namespace zet::mainwindow
