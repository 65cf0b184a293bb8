#pragma once
// The program image of a document for a transfer to the board: what the system's
// CompileImage fills (through the compiler installed here), and what the connection dialog
// keeps until its window goes and hands to CmbLink::OpenForTransfer.
#include <cstdint>

#include "base/text/tstring.h"
#include "link/image/image_block.h"
#include "link/image/image_compiler.h"

class CscSystem;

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

// What the compiler reads of the system: its entity's object list, the option part's radio
// group and "Send serial ID", and the board id of the application's board object (the
// micro:bit alone without one).
CmbImageSource CcdImageSourceOf(CscSystem& system);

// The compiler behind CscSystem::CompileImage: output is a CcdImageTransfer. On failure
// the record holds no block and the reason.
bool CcdCompileImageForTransfer(CscSystem& system, void* output);

// Installs CcdCompileImageForTransfer as the systems' program-image compiler.
void CcdInstallImageCompiler();
