#pragma once
// What the interpreter asks of the board: the face's latest board state and the sending
// of outputs. The board object above installs the real one; without one there are no
// inputs to read and nothing is sent.
#include <cstdint>
#include <string>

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
  // CcdFace::RadioSendString, RadioSendValue (label, its length, a whole number) and
  // RadioSendNumber.
  virtual void RadioSendString(const std::string& text) {}
  virtual void RadioSendValue(const std::string& label, int32_t length, int32_t value) {}
  virtual void RadioSendNumber(int32_t value) {}
};

// Installs the board (null for none); answers the previous one.
CmbImageBoard* CmbSetImageBoard(CmbImageBoard* board);
CmbImageBoard* CmbImageBoardInstalled();

// The board exchange of one step.
bool CmbRunReadInputs();
bool CmbRunWriteOutputs();
// A radio output of a sentence (output record o) and a radio frame for every receiver.
void CmbRunRadioSend(int32_t device, bool on, const uint8_t* output, bool repeatCheck);
void CmbRunRadioReceive(int32_t receiver, const uint8_t* frame, int32_t sender);
// A frame heard by the board (types 35, 36, 37, 42, 43) for every receiver.
void CmbRunRadioFrame(const uint8_t* frame);
// Forgets the modules' last sends and a remembered sender.
void CmbRunRadioReset();
// The level a buggy's left (first) or right motor gets from the buggy's curves.
int32_t CmbRunBuggyLevel(int32_t direction, bool leftMotor, int32_t level);
