#pragma once
// The compiler of a document's program image for a transfer to the board, installed as
// the systems' CompileImage; its output is the link's transfer record.
#include "link/image/image_compiler.h"
#include "link/image/transfer_record.h"

class CscSystem;

// What the compiler reads of the system: its entity's object list, the option part's radio
// group and "Send serial ID", and the board id of the application's board object (the
// micro:bit alone without one).
CmbImageSource CcdImageSourceOf(CscSystem& system);

// The compiler behind CscSystem::CompileImage: output is a CcdImageTransfer. On failure
// the record holds no block and the reason.
bool CcdCompileImageForTransfer(CscSystem& system, void* output);

// Installs CcdCompileImageForTransfer as the systems' program-image compiler.
void CcdInstallImageCompiler();
