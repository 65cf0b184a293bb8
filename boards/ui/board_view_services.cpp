/*
 * Forwards page and layout questions about a connections part to the board object, turning each
 * part reference into the pointer the board takes.
 */
#include "boards/ui/board_view_services.h"

#include "boards/board/board_face.h"

CcdBoardViewServices::CcdBoardViewServices(CcdBoardFace& board)
    : m_board(board) {
  m_oldPages = CcvSetConnectPages(this);
}

CcdBoardViewServices::~CcdBoardViewServices() {
  // Instances must go in the reverse order of their making, or this puts back one already
  // destroyed.
  CcvSetConnectPages(m_oldPages);
}

int32_t CcdBoardViewServices::PreviousPage(CcdConnect& part, int32_t page) {
  return m_board.PreviousPage(&part, page);
}

int32_t CcdBoardViewServices::NextPage(CcdConnect& part, int32_t page) {
  return m_board.NextPage(&part, page);
}

bool CcdBoardViewServices::GetConnectBounds(CcdConnect& part, RECT& bounds) {
  return m_board.GetLayoutBounds(&part, bounds);
}

void CcdBoardViewServices::GetConnectRegions(CcdConnect& part, CcvConnectRegions& regions) {
  m_board.GetPageControlRects(&part, regions.previous, regions.next, regions.board);
}
