#pragma once
// The image tests' names for the shared board application fixture.
#include "boards/tests/board_app_fixture.h"

using QuietImageDocument = QuietBoardDocument;
using ImageBoardApplication = BoardApplication;
using ImageSystemHolder = BoardSystemHolder;
