#pragma once
// The link writes a tune device's text to the board as note bytes; the tune notation that
// reads the text belongs to the media library above the link, so the program installs it.
#include "link/tune_notes.h"

// Install at start-up; answers the parser installed before.
CmbTuneParser AppInstallTuneParser();
