#pragma once
// What the connection dialog asks of the interface boards, which sit above the link: the
// table of boards a user can choose from and the application's chosen board. The board
// services install it with the application's board object; with nothing installed the
// table is empty and the dialog offers no board.
#include <cstdint>
#include <string>

class CscSystem;

class CmbConnectBoards {
 public:
  virtual ~CmbConnectBoards() = default;

  virtual int32_t BoardCount() = 0;
  virtual std::u16string BoardNameAt(int32_t index) = 0;
  virtual int32_t BoardIdAt(int32_t index) = 0;
  // The row of a board id; the first row for an id the table lacks.
  virtual int32_t BoardIndexOf(int32_t boardId) = 0;
  // The application's board, the micro:bit alone where it has no board object.
  virtual int32_t ChosenBoard() = 0;
  // Makes boardId the application's board and refreshes every document; false when it
  // was the board already or there is no board object.
  virtual bool ChooseBoard(int32_t boardId) = 0;
  // Sets the chosen board's face up for the system's devices.
  virtual void ConfigureBoard(CscSystem* system) = 0;
};

// Installs the boards; returns what was installed before (null for none).
CmbConnectBoards* CmbSetConnectBoards(CmbConnectBoards* boards);
// The installed boards, null when none is.
CmbConnectBoards* CmbGetConnectBoards();
