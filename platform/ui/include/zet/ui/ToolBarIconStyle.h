#pragma once

#include <QIcon>
#include <QProxyStyle>

namespace zet::ui {

// The application's own style (the one Qt would choose, or the one asked
// for with -style), except that the tool bar's extension button gets its
// pictures without the image format plugins. Qt's style reads those
// pictures by file name, and a reader that must guess a file's format opens
// every image format plugin first (several libraries, milliseconds and more
// than a megabyte at every start of a window with a tool bar). The pictures
// are the same files of Qt's own resources, read as PNG when the button is
// first painted.
//
// A tool bar's background in the Fusion style is the style's, drawn in narrow
// columns (see PaintInStrips): the window's first paint starts no painting
// threads.
class ToolBarIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    ToolBarIconStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    mutable QIcon horizontal_;
    mutable QIcon vertical_;
};

} // namespace zet::ui
