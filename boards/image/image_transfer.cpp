/*
 * Gathers what the image compiler reads from a system and packs the compiled block and its size
 * into a transfer record. CcdInstallImageCompiler has to run before the systems compile through
 * this code.
 */
#include "boards/image/image_transfer.h"

#include "boards/board/board_face.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/system/system.h"

CmbImageSource CcdImageSourceOf(CscSystem& system) {
  CmbImageSource source;
  // Borrowed, not copied: the source points at the system's own list and must not outlive it.
  source.objects = &system.GetEntity().GetObjects();
  const CcdOptionData& options = system.GetOption().GetData();
  source.radioGroup = options.m_radioGroup;
  source.sendSerialId = options.m_radioSender != 0;
  // Motor and light-switch codes depend on the chosen board.
  if (const auto* board = dynamic_cast<const CcdBoardFace*>(AppGetFace()))
    source.boardId = board->GetBoard();
  else
    source.boardId = kCcdBoardMicrobit;
  return source;
}

bool CcdCompileImageForTransfer(CscSystem& system, void* output) {
  auto* transfer = static_cast<CcdImageTransfer*>(output);
  if (!transfer) return false;
  // Dropping the old block first keeps a failed run from leaving an earlier image.
  transfer->block.reset();
  transfer->size = 0;
  if (!CmbImageCompiler::CompileForTransfer(transfer->block, CcdImageSourceOf(system),
                                            &transfer->error) ||
      !transfer->block) {
    transfer->block.reset();
    return false;
  }
  transfer->size = CmbImageSize(transfer->block.get());
  return true;
}

void CcdInstallImageCompiler() {
  CscSetImageCompiler(&CcdCompileImageForTransfer);
}
