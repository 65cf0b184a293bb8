// korvane-simboard: a simulated micro:bit on a pseudo-terminal, for trying the link by hand.
// Prints the port path to give the application, then plays the board until interrupted.
#include <csignal>
#include <cstdio>

#include "tools/simboard/sim_board.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
  gStop = 1;
}
}  // namespace

int main() {
  SimBoard board;
  if (!board.Open()) {
    std::fprintf(stderr, "korvane-simboard: no pseudo-terminal available\n");
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("%s\n", board.PortPath().c_str());
  std::fflush(stdout);
  while (!gStop) board.Poll(10);
  return 0;
}
