#pragma once
// The services the program installs at start-up that need no window: the persistent
// classes, the scene's, the drawing's, module editing's and the board's answers. The
// application makes one before its windows, and the benches make the same one, so that
// what they measure runs on what the program runs on. Each install keeps what it replaced
// and puts it back when the object goes.
#include <memory>

class CcdBoardFace;

class CWrenProgramServices {
 public:
  // `board` is the application's board object; it outlives this.
  explicit CWrenProgramServices(CcdBoardFace& board);
  ~CWrenProgramServices();
  CWrenProgramServices(const CWrenProgramServices&) = delete;
  CWrenProgramServices& operator=(const CWrenProgramServices&) = delete;

 private:
  struct Replaced;
  std::unique_ptr<Replaced> m_replaced;
};
