#pragma once
// A compiled program image on its way to the board: what the system's CompileImage fills
// and the connection dialog keeps until its window goes and hands to
// CmbLink::OpenForTransfer.
#include <cstdint>

#include "base/text/tstring.h"
#include "link/image/image_block.h"

// The output record of CscSystem::CompileImage.
struct CcdImageTransfer {
  // The block, freed with free when the record goes.
  CmbImagePtr block;
  // Its length in bytes (the image's own size word).
  uint32_t size = 0;
  // Why the last compile failed; empty after a success.
  CxxTString error;

  const uint8_t* Data() const { return block.get(); }
};
