#pragma once
// Joins the application's board object to the layers that show it: the scene's devices and
// the connections part (through the board services) and the Connections view, which asks
// the chosen face for its diagram's pages, page buttons, board area and drawing bounds.
// Made by the application at start-up; installs itself and, when it goes, restores what
// was installed before.
#include "boards/board/board_services.h"
#include "views/panes/connect_pages.h"

class CcdBoardFace;

class CcdBoardViewServices final : public CcvConnectPages {
 public:
  explicit CcdBoardViewServices(CcdBoardFace& board);
  CcdBoardViewServices(const CcdBoardViewServices&) = delete;
  CcdBoardViewServices& operator=(const CcdBoardViewServices&) = delete;
  ~CcdBoardViewServices() override;

  int32_t PreviousPage(CcdConnect& part, int32_t page) override;
  int32_t NextPage(CcdConnect& part, int32_t page) override;
  bool GetConnectBounds(CcdConnect& part, RECT& bounds) override;
  void GetConnectRegions(CcdConnect& part, CcvConnectRegions& regions) override;

 private:
  CcdBoardFace& m_board;
  CcdBoardServices m_services;
  CcvConnectPages* m_oldPages = nullptr;
};
