/*
 * Lets the board's port chooser work on a device table built from the system's entity, which
 * itself stays unchanged until a commit restores it from that table. Build points one request at
 * the table. ChoosePort then answers a choice of -1 with the number of candidates, and an index
 * with that candidate in the request's item. Committing reuses the same table and request, so it
 * needs a Build that got as far as setting both.
 */
#include "editing/edit/port_choice.h"

#include <cstring>

#include "boards/board/board_face.h"
#include "scene/objects/scene_object.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/parts/connect.h"
#include "shell/system/device_table.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"

namespace {

CcdBoardFace* BoardFace() {
  return dynamic_cast<CcdBoardFace*>(AppGetFace());
}

CmbAssignTable* AssignTableOf(CcdDeviceTable& table) {
  return reinterpret_cast<CmbAssignTable*>(table.Bytes());
}

}  // namespace

CcdPortChoice::CcdPortChoice() = default;
CcdPortChoice::~CcdPortChoice() = default;

void CcdPortChoice::Clear() {
  m_system = nullptr;
  m_block.reset();
  m_request = CmbAssignChooseRequest{};
  m_candidates.clear();
}

bool CcdPortChoice::Build(CsoObject* device) {
  Clear();
  CscSystem* system = device ? device->GetOwner() : nullptr;
  CcdBoardFace* face = BoardFace();
  if (!system || !system->IsDesignMode() || !face || !face->CanAssignPorts()) return false;
  m_block = system->GetEntity().BuildDeviceTable();
  if (!m_block) return false;
  m_system = system;
  m_request.table = AssignTableOf(*m_block);
  m_request.index = system->GetEntity().GetObjects().IndexOf(device);
  const CcdDeviceRecord* record = m_block->Record(m_request.index);
  if (!record) return false;
  // The record's bytes are copied straight over the item, so both types must keep the same layout
  // for the item's whole size.
  std::memcpy(&m_request.item, record, sizeof(m_request.item));
  m_request.choice = -1;
  if (!face->ChoosePort(m_request)) return false;
  const int32_t count = m_request.choice;
  const int32_t present = record->pin;
  for (int32_t i = 0; i < count; ++i) {
    m_request.choice = i;
    if (!face->ChoosePort(m_request)) return false;
    m_candidates.push_back({CxxTString(std::u16string(m_request.item.PortName())),
                            m_request.item.port == present});
  }
  return true;
}

bool CcdPortChoice::Apply(int32_t n) {
  CcdBoardFace* face = BoardFace();
  if (!face || !m_system || !m_system->IsDesignMode() || !m_block) return false;
  // Build leaves the last index in choice, so the count is asked for again before n is checked:
  // with 3 candidates, 0 to 2 pass.
  m_request.choice = -1;
  if (!face->ChoosePort(m_request) || n < 0 || n >= m_request.choice) return false;
  m_request.choice = n;
  return face->ChoosePort(m_request) && face->CommitPort(m_request);
}

bool CcdPortChoice::Commit(int32_t n) {
  if (!Apply(n)) return false;
  m_system->GetEntity().Restore(*m_block);
  m_system->GetConnect().UpdateAllDevices();
  return true;
}

bool CcdPortChoice::CommitAndShowPage(int32_t n) {
  if (!Commit(n)) return false;
  CcdConnect& connect = m_system->GetConnect();
  int32_t slot = 0;
  if (CcdBoardFace* face = BoardFace()) {
    const int32_t page = face->FindDevicePage(&connect, CommittedPort(), slot);
    // A negative page leaves the view where it is, and the commit still counts as done.
    if (page >= 0) connect.SetPage(page);
  }
  return true;
}

bool CcdPortChoice::ResetAll() {
  if (!m_system || !m_system->IsDesignMode()) return false;
  m_system->GetEntity().Rebuild();
  return true;
}
