#pragma once

#include <QString>

#include <functional>

namespace zet::test {

// Where the journey reports the wall time of its timed steps.
using StepTimer = std::function<void(const QString& step, double milliseconds)>;

// The whole journey of a ship engineer and an office engineer through the
// shipped program (InstallZetWiring + RunZet), offscreen, on a fresh demo
// installation with the logger stand-in as its own process: on board in
// normal mode, then ashore in office mode on a second settings file. Checks
// with GoogleTest assertions; run it inside a test. Once per process (the
// wiring is installed once).
void RunJourney(const StepTimer& timer = {});

} // namespace zet::test
