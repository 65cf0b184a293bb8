#pragma once
// What the interpreter asks of the board: the face's latest board state and the sending
// of outputs. The board object above installs the real one; without one there are no
// inputs to read and nothing is sent.
#include "link/state_data.h"

class CmbImageBoard {
 public:
  virtual ~CmbImageBoard() = default;
  // The current face's board state (CcdFace::CurrentFace, CmbFaceMB::GetState).
  virtual bool GetState(CmbStateData& state) = 0;
  // CmbFaceMB::SendOutputs.
  virtual bool SendOutputs(CmbStateData& state) = 0;
  // CcdFace::IsReady.
  virtual bool IsReady() { return true; }
  // CcdFace::Shutdown.
  virtual void Shutdown() {}
};

// Installs the board (null for none); answers the previous one.
CmbImageBoard* CmbSetImageBoard(CmbImageBoard* board);
CmbImageBoard* CmbImageBoardInstalled();

// The board exchange of one step.
bool CmbRunReadInputs();
bool CmbRunWriteOutputs();
// The level a buggy's left (first) or right motor gets from the buggy's curves.
int32_t CmbRunBuggyLevel(int32_t direction, bool leftMotor, int32_t level);
