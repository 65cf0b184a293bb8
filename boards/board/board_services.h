#pragma once
// Joins the board object to the layers below it that cannot name it: the scene's devices
// ask it for their test phrases and send their radio values through it, the connections
// part asks it for the board's name, pictures and device places, and the connection dialog
// for the boards a user can choose and the chosen one. Made by the
// application with its board object at start-up; installs itself and, when it goes,
// restores what was installed before.
#include <cstdint>

#include "boards/faces/diagram_drawer.h"
#include "link/connect_boards.h"
#include "scene/services/board_services.h"
#include "shell/parts/connect_face.h"

class CcdBoardFace;

class CcdBoardServices final : public CsoBoardServices,
                               public CcdConnectFace,
                               public CmbConnectBoards {
 public:
  explicit CcdBoardServices(CcdBoardFace& board);
  CcdBoardServices(const CcdBoardServices&) = delete;
  CcdBoardServices& operator=(const CcdBoardServices&) = delete;
  ~CcdBoardServices() override;

  // The scene's devices.
  const char16_t* GetTestPhrase(const CsdDevice* device, int32_t n) override;
  void RadioSendNumber(int32_t value) override;
  void RadioSendValueText(const CxxTString& name, int32_t value) override;
  void RadioSendStringText(const CxxTString& text) override;

  // The connections part.
  void BoardName(CxxTString& text) override;
  int32_t LayoutNumber() override;
  void LoadPictures(CcdConnect& part) override;
  bool GetFaceRect(const CcdConnect& part, RECT& rect) override;
  bool GetConnectLayout(CcdConnect& part, const CsoObject* object,
                        CcdConnectLayout& layout) override;
  bool DrawConnectPage(CcdConnect& part, CdwRoot& drawer, bool marks) override;

  // The connection dialog.
  int32_t BoardCount() override;
  std::u16string BoardNameAt(int32_t index) override;
  int32_t BoardIdAt(int32_t index) override;
  int32_t BoardIndexOf(int32_t boardId) override;
  int32_t ChosenBoard() override;
  bool ChooseBoard(int32_t boardId) override;
  void ConfigureBoard(CscSystem* system) override;

 private:
  CcdBoardFace& m_board;
  CmbDrawerPainter m_painter;
  CmbDiagramPainter* m_oldPainter = nullptr;
  CsoBoardServices* m_oldScene = nullptr;
  CcdConnectFace* m_oldConnect = nullptr;
  CmbConnectBoards* m_oldBoards = nullptr;
};
