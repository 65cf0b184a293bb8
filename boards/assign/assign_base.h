#pragma once
// `CmbAssignBase`: the port assignment of the micro:bit alone and the solver every board
// shares. A face makes one for a single call, so its usage flags start empty each time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "boards/assign/assign_passes.h"
#include "boards/assign/assign_table.h"

// Lists of port codes end with this code.
inline constexpr int32_t kCmbPortListEnd = 47;
// Port codes 0-46 that the assignment knows.
inline constexpr int kCmbAssignPortCount = 47;

// `CmbAssignChooseRequest`: what `ChoosePort`, `PrepareItem` and `CommitPort` work on.
struct CmbAssignChooseRequest {
  CmbAssignTable* table = nullptr;
  int32_t index = 0;
  // `ChoosePort`: a negative choice asks for the number of candidates, written back here.
  int32_t choice = 0;
  // A copy of the item, edited by the caller.
  CmbAssignItem item{};
};

class CmbAssignBase {
 public:
  CmbAssignBase() = default;
  virtual ~CmbAssignBase() = default;
  CmbAssignBase(const CmbAssignBase&) = delete;
  CmbAssignBase& operator=(const CmbAssignBase&) = delete;

  // Entry points. Each answers true; false only for a missing table or an item index
  // outside it, when nothing is changed.
  bool AssignAllPorts(CmbAssignTable* table);
  bool AssignFreePorts(CmbAssignTable* table);
  bool ChoosePort(CmbAssignChooseRequest& request);
  bool PrepareItem(CmbAssignChooseRequest& request);
  bool CommitPort(CmbAssignChooseRequest& request);

  // The board's rules, overridden by the board classes.
  virtual void RunPasses(CmbAssignTable& table);
  virtual bool IsPortAllowed(int32_t port, int32_t portClass);
  virtual bool IsPortUsed(int32_t port);
  virtual void SetPortUsed(int32_t port, bool flag);
  // Ports in order of preference, ended by 47; null for none.
  virtual const int32_t* CandidatePorts(int32_t portClass);
  virtual int32_t FreePlaceholder(const CmbAssignTable& table, uint32_t index);
  virtual void SetPortText(CmbAssignItem& item);
  virtual void SetItemText(CmbAssignItem& item);
  virtual void Assign(CmbAssignTable& table, bool fresh);

  // The search.
  std::vector<int32_t> CollectCandidates(const CmbAssignTable& table, const CmbAssignItem& item);
  bool IsValidPort(const CmbAssignTable& table, const CmbAssignItem& item);
  void AssignOne(CmbAssignItem& item);
  bool TryPlace(CmbAssignTable& table, uint32_t index);
  bool Relocate(CmbAssignTable& table, uint32_t index);
  bool TryPorts(CmbAssignTable& table, uint32_t index, const std::vector<int32_t>& candidates,
                bool displacing);
  // Ports of the pair at one position are first + 10 x second.
  bool TryPortPair(CmbAssignTable& table, uint32_t index, size_t count, const int32_t* first,
                   const int32_t* second);
  bool PlacePair(CmbAssignTable& table, uint32_t index);
  void NumberValueItems(CmbAssignTable& table);
  void RenumberUnplaced(CmbAssignTable& table);
  void FinishItems(CmbAssignTable& table);

  // A list ended by 47 (kept, not copied), or null for none.
  void SetPermittedPorts(const int32_t* ports) { permitted_ = ports; }
  const int32_t* PermittedPorts() const { return permitted_; }
  int32_t EditedIndex() const { return editedIndex_; }

 protected:
  // Runs the board's passes in order, placing (fresh) or repairing; true when a repair
  // pass changed something.
  virtual bool RunPassOrder(CmbAssignTable& table, bool fresh);
  bool RunOrder(CmbAssignTable& table, CmbAssignOrder order, bool fresh);
  bool RunPass(CmbAssignTable& table, CmbAssignGroup group, bool fresh);

 private:
  // Moves every other device off `port` so that the item at `index` can take it; on
  // failure the ports are as before.
  bool ClearPortFor(CmbAssignTable& table, uint32_t index, int32_t port);
  bool MayDisplace(uint32_t holder, uint32_t index) const;

  // The first search call of a chain starts a fresh set of relocation marks.
  class SearchScope;

  int32_t editedIndex_ = -1;
  bool portUsed_[kCmbAssignPortCount] = {};
  const int32_t* permitted_ = nullptr;
  // Items asked to move during the current search; each is asked once, which keeps the
  // search polynomial when the board is full.
  std::vector<bool> relocated_;
  int searchDepth_ = 0;
};
