#pragma once

namespace zet::demo {

class ShipArrays;

// Shows the non-zero array values in a plain modal window and returns when it
// is closed. Does nothing in a process without a widget application.
void showArraysWindow(const ShipArrays& arrays);

} // namespace zet::demo
