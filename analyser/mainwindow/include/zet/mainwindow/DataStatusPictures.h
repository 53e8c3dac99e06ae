#pragma once

#include <QPixmap>

namespace zet::mainwindow {

// The data-status pictures of the input pages and the legend: 0 data OK,
// 1 range error, 2 data missing; 16 x 16 pixels. A null pixmap otherwise.
QPixmap DataStatusPicture(int status);

} // namespace zet::mainwindow
