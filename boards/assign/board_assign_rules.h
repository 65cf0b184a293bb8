#pragma once
// The assignment rules of the add-on boards: which pins each board brings out, its motor
// and servo ports, their labels and the order in which device groups are placed.
#include <cstdint>
#include <memory>

#include "boards/assign/assign_base.h"

// Permitted list of the ScienceScope Breakout Board, which its face sets on a plain
// `CmbAssignBase`.
extern const int32_t kCmbBreakoutPorts[];

class CmbAssign4Tronix final : public CmbAssignBase {
 public:
  CmbAssign4Tronix();
  bool IsPortAllowed(int32_t port, int32_t portClass) override;
  const int32_t* CandidatePorts(int32_t portClass) override;
  void SetPortText(CmbAssignItem& item) override;
};

class CmbAssignDCControl final : public CmbAssignBase {
 public:
  CmbAssignDCControl();
  bool IsPortAllowed(int32_t port, int32_t portClass) override;
  const int32_t* CandidatePorts(int32_t portClass) override;

 protected:
  bool RunPassOrder(CmbAssignTable& table, bool fresh) override;
};

class CmbAssignDCGVS final : public CmbAssignBase {
 public:
  CmbAssignDCGVS();
};

class CmbAssignKtkMotorDriver final : public CmbAssignBase {
 public:
  bool IsPortAllowed(int32_t port, int32_t portClass) override;
  const int32_t* CandidatePorts(int32_t portClass) override;
  void SetPortText(CmbAssignItem& item) override;

  // Set by the face of the "Kitronik Buggy V2.0 (5638)".
  void SetSecondVersion(bool flag) { secondVersion_ = flag; }
  bool IsSecondVersion() const { return secondVersion_; }
  bool IsMotorsOnly() const { return motorsOnly_; }

 protected:
  bool RunPassOrder(CmbAssignTable& table, bool fresh) override;

 private:
  bool secondVersion_ = false;
  // Only while the first motor pass runs: a plain motor may take only the motor ports.
  bool motorsOnly_ = false;
};

class CmbAssignKtkServoLite final : public CmbAssignBase {
 public:
  CmbAssignKtkServoLite();
  const int32_t* CandidatePorts(int32_t portClass) override;
  void SetPortText(CmbAssignItem& item) override;

 protected:
  bool RunPassOrder(CmbAssignTable& table, bool fresh) override;
};

// The assignment object of a board id (53-61), set up as that board's face sets it; a
// plain `CmbAssignBase` for the micro:bit alone and for an id no board has.
std::unique_ptr<CmbAssignBase> CmbMakeBoardAssign(int32_t boardId);
