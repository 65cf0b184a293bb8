#pragma once
// A device's choice of socket on the application's board: the candidate sockets the board
// offers with the present one marked, and the commit of one of them or of "Reset all" (the
// automatic assignment run again). The Connections view's port menu and the property
// windows' socket menu both choose through it.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/text/tstring.h"
#include "boards/assign/assign_base.h"

class CcdDeviceTable;
class CscSystem;
class CsoObject;

class CcdPortChoice {
 public:
  CcdPortChoice();
  ~CcdPortChoice();
  CcdPortChoice(const CcdPortChoice&) = delete;
  CcdPortChoice& operator=(const CcdPortChoice&) = delete;

  struct Candidate {
    CxxTString name;
    bool current = false;
  };

  // The candidates of the device in its system's device table; false when the device has
  // no system in Design mode, there is no board, the table cannot be built or the board
  // refuses a candidate.
  bool Build(CsoObject* device);
  const std::vector<Candidate>& Candidates() const { return m_candidates; }
  // Commits candidate n; false when the board refuses it, the system left Design mode or
  // n is no candidate. The device's entity is restored from the committed table and every
  // device's connection layout updated.
  bool Commit(int32_t n);
  // Commit, then the Connections view turns to the page that shows the device's new socket.
  bool CommitAndShowPage(int32_t n);
  // The automatic assignment again; false outside Design mode.
  bool ResetAll();
  // The socket the last commit gave the device.
  int32_t CommittedPort() const { return m_request.item.port; }
  CscSystem* GetSystem() const { return m_system; }
  void Clear();

 private:
  bool Apply(int32_t n);

  CscSystem* m_system = nullptr;
  std::unique_ptr<CcdDeviceTable> m_block;
  CmbAssignChooseRequest m_request;
  std::vector<Candidate> m_candidates;
};
