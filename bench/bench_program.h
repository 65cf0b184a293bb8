#pragma once
// The running program for a window bench: started on the display with settings of its own
// (in which a plain start shows the splash, not the modal start page), and ended with its
// windows and those settings afterwards.
#include <functional>

// Runs `body` once the program has started and answers its status; 1 when it could not start.
int RunInBenchProgram(int argc, char** argv, const char* name, const std::function<int()>& body);
// Runs a loop of its own for `ms`, so idle passes and timers come as the program gets them.
void RunBenchLoopFor(int ms);
