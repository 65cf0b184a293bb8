// The main of window test programs that need no application object of their own.
#include "uikit/testing/window_test.h"

int main(int argc, char** argv) { return korvane::testing::WindowTestMain(argc, argv); }
