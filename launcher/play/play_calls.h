#pragma once
// The calls of every subsystem that a game run makes without a window:
// headless runs, the tests and the benchmarks play through them, and the
// program installs them beneath its windowed services.

// The render and sound calls of a headless run, hex selection, the data
// files' texts and models, the launcher's seats and zones, the status bar
// option and the save dialog.
void installPlayCalls();
