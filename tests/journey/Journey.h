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
// wiring is installed once). `atProgramStart` runs at each start of the
// program, first thing once its main window is up (the application exists).
void RunJourney(const StepTimer& timer = {}, const std::function<void()>& atProgramStart = {});

} // namespace zet::test
