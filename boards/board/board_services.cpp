/*
 * Passes requests from the scene's devices, the connections part and the connection dialog on to
 * the board object, and answers questions about the list of boards from the fixed table. The
 * constructor puts this object and its painter into four shared slots and keeps what each held;
 * the destructor puts those back, so objects of this kind that overlap must go in the reverse
 * order of their making. The board object is held by reference and must outlive this one.
 */
#include "boards/board/board_services.h"

#include "boards/board/board_face.h"
#include "boards/drivers/board_table.h"
#include "boards/image/image_transfer.h"
#include "drawing/draw/scene_drawer.h"
#include "platform/text_codec.h"
#include "scene/objects/entity.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/connect.h"

CcdBoardServices::CcdBoardServices(CcdBoardFace& board) : m_board(board) {
  m_oldScene = CsoSetBoardServices(this);
  m_oldConnect = CcdSetConnectFace(this);
  m_oldPainter = CmbSetPainter(&m_painter);
  m_oldBoards = CmbSetConnectBoards(this);
  CcdInstallImageCompiler();
}

CcdBoardServices::~CcdBoardServices() {
  CsoSetBoardServices(m_oldScene);
  CcdSetConnectFace(m_oldConnect);
  CmbSetPainter(m_oldPainter);
  CmbSetConnectBoards(m_oldBoards);
}

int32_t CcdBoardServices::BoardCount() {
  return CqtaBoards::Count();
}

std::u16string CcdBoardServices::BoardNameAt(int32_t index) {
  return PlatUtf8ToUtf16(CqtaBoards::NameAt(index));
}

int32_t CcdBoardServices::BoardIdAt(int32_t index) {
  return CqtaBoards::IdAt(index);
}

int32_t CcdBoardServices::BoardIndexOf(int32_t boardId) {
  return CqtaBoards::IndexOf(boardId);
}

int32_t CcdBoardServices::ChosenBoard() {
  return m_board.GetBoard();
}

bool CcdBoardServices::ChooseBoard(int32_t boardId) {
  // Choosing the present board again answers false and spares the documents a refresh.
  if (m_board.GetBoard() == boardId) return false;
  m_board.SetBoard(boardId);
  // Comes after the new id is set, because the board object looks up its face by that id at each
  // call.
  AppRefreshBoardAllDocs();
  return true;
}

void CcdBoardServices::ConfigureBoard(CscSystem* system) {
  m_board.Configure(system);
}

bool CcdBoardServices::DrawConnectPage(CcdConnect& part, CdwRoot& drawer, bool marks) {
  // The result is dropped on purpose: taking the count here keeps earlier painting out of the
  // answer, which is about this page alone.
  m_painter.TakePaintCount();
  m_board.DrawConnectPage(&part, &drawer.GetDC(), 0, marks);
  return m_painter.TakePaintCount() > 0;
}

const char16_t* CcdBoardServices::GetTestPhrase(const CsdDevice* device, int32_t n) {
  return m_board.GetPhrase(device, n);
}

void CcdBoardServices::RadioSendNumber(int32_t value) {
  m_board.RadioSendNumber(value);
}

void CcdBoardServices::RadioSendValueText(const CxxTString& name, int32_t value) {
  m_board.RadioSendValueText(name, value);
}

void CcdBoardServices::RadioSendStringText(const CxxTString& text) {
  m_board.RadioSendStringText(text);
}

void CcdBoardServices::BoardName(CxxTString& text) {
  m_board.BoardNameOf(text);
}

int32_t CcdBoardServices::LayoutNumber() {
  int32_t variant = 0;
  // A face that reports no variant gives 0, whatever the call left in the variable.
  return m_board.GetFaceVariant(variant) ? variant : 0;
}

void CcdBoardServices::LoadPictures(CcdConnect& part) {
  m_board.LoadPictures(&part);
}

bool CcdBoardServices::GetFaceRect(const CcdConnect& part, RECT& rect) {
  // The face reads the part's pages and pictures only; it changes nothing here.
  m_board.GetFacePictureRect(const_cast<CcdConnect*>(&part), rect);
  return true;
}

bool CcdBoardServices::GetConnectLayout(CcdConnect& part, const CsoObject* object,
                                        CcdConnectLayout& layout) {
  // The cast gives null for a null object as well as for one that is no entity, so both answer
  // false.
  auto* device = dynamic_cast<CsoEntity*>(const_cast<CsoObject*>(object));
  if (!device) return false;
  CmbDeviceLayout place;
  m_board.GetDeviceLayout(&part, device, place);
  // Leaves before the first write, so the caller's layout stays as it was for a device that is not
  // shown.
  if (!place.shown) return false;
  layout.pin = device->GetPinNumber();
  layout.wire[0] = place.pin;
  layout.wire[1] = place.wire;
  layout.rect = place.column;
  return true;
}
