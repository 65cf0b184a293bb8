#pragma once
// Joins the application's board object to the Connections view, which asks the chosen face
// for its diagram's pages, page buttons, board area and drawing bounds (the scene's devices
// and the connections part reach it through the board services, which need no window).
// Made by the application at start-up; installs itself and, when it goes, restores what
// was installed before.
#include <cstdint>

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
  CcvConnectPages* m_oldPages = nullptr;
};
