#pragma once

#include <QIcon>

namespace zet::mainwindow {

// `ImageList1`: the pictures of the main window's actions, menu items and
// tabs, 16 x 16 pixels. 0, 1, 2 are the data-status pictures (OK, range
// error, missing); 3 trend, 5 load, 6 save, 7 results, 8 results unavailable,
// 9 new measurement, 10 print, 11 input form, 12 heat balance, 13 arrays and
// log, 14 key values. A null icon for any other index.
QIcon ActionImage(int index);

inline constexpr int ImageResults = 7;
inline constexpr int ImageResultsUnavailable = 8;

} // namespace zet::mainwindow
