#pragma once
// SIGTERM, SIGHUP and SIGINT (shutdown, logout, Ctrl+C in the terminal) end a window run the
// way closing the window does. The handlers only note the signal; the window host looks at it
// whenever it polls or wakes, and ends the run through the logic.

namespace zorv::sdl {

// Installs the handlers, once per process.
void catchQuitSignals();

// The signal that asked the process to end, or 0.
int quitSignalReceived();

}  // namespace zorv::sdl
