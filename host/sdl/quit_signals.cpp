/*
 * Keeps the number of the latest caught signal in one variable, which the handler writes and the
 * event loop reads; nothing resets it.
 */
#include "host/sdl/quit_signals.h"

#include <signal.h>

#include <initializer_list>

namespace zorv::sdl {

namespace {

volatile sig_atomic_t received = 0;

void noteSignal(int signal) { received = signal; }

}  // namespace

void catchQuitSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls that can be restarted then resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

int quitSignalReceived() { return received; }

}  // namespace zorv::sdl
