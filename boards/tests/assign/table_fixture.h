#pragma once
// Builds assignment tables in code, the way the entity fills them from its objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "boards/assign/assign_table.h"
#include "boards/assign/board_assign_rules.h"
#include "boards/assign/port_class.h"

// Device kinds the tests use.
enum TestKind : int32_t {
  kKindPushButton = 3,
  kKindSwitch = 4,
  kKindLight = 7,
  kKindMotor = 11,
  kKindTimer = 13,
  kKindLightLevel = 19,
  kKindLightSwitch = 23,
  kKindUnlisted = 28,
  kKindLeftMotor = 39,
  kKindRightMotor = 40,
  kKindCompass = 64,
  kKindAcceleration = 65,
  kKindDisplay = 67,
  kKindButton = 68,
  kKindBuiltinTemperature = 75,
  kKindServo = 76,
  kKindRotationServo = 77,
  kKindFaceUp = 79,
  kKindRadioTx = 91,
  kKindRadioSignal = 92,
};

struct TestDevice {
  int32_t kind;
  int32_t port = -1;
  int32_t assigned = 0;
};

// One item per device, in order; the item number counts the devices of the same kind.
inline CmbAssignTablePtr MakeTable(const std::vector<TestDevice>& devices) {
  CmbAssignTablePtr table(CmbAssignTable::Allocate(static_cast<uint32_t>(devices.size())));
  uint32_t i = 0;
  for (const TestDevice& device : devices) {
    CmbAssignItem& item = table->Item(i);
    item.objectIndex = static_cast<int32_t>(i);
    item.deviceKind = device.kind;
    item.itemNumber = 0;
    for (uint32_t j = 0; j < i; ++j)
      if (table->Item(j).deviceKind == device.kind) ++item.itemNumber;
    item.portClass = CmbPortClassOfKind(device.kind);
    item.port = device.port;
    item.assigned = device.assigned;
    ++i;
  }
  return table;
}

inline std::vector<int32_t> Ports(const CmbAssignTable& table) {
  std::vector<int32_t> ports(table.count);
  table.ReadPorts(ports.data());
  return ports;
}

inline std::vector<int32_t> Flags(const CmbAssignTable& table) {
  std::vector<int32_t> flags;
  for (uint32_t i = 0; i < table.count; ++i) flags.push_back(table.Item(i).assigned);
  return flags;
}

inline std::u16string Caption(const CmbAssignTable& table, uint32_t index) {
  return std::u16string(table.Item(index).Caption());
}

inline std::u16string PortName(const CmbAssignTable& table, uint32_t index) {
  return std::u16string(table.Item(index).PortName());
}

inline CmbAssignChooseRequest RequestFor(CmbAssignTable& table, int32_t index, int32_t choice = 0) {
  CmbAssignChooseRequest request;
  request.table = &table;
  request.index = index;
  request.choice = choice;
  return request;
}

struct PlacementCase {
  const char* name;
  std::vector<TestDevice> devices;
  std::vector<int32_t> ports;
  std::vector<int32_t> flags;
};

// Runs each case through a fresh assignment object of the board, placing every device anew
// or repairing, and checks the ports and flags that result.
inline void ExpectPlacements(int32_t boardId, bool fresh, std::span<const PlacementCase> cases) {
  for (const PlacementCase& c : cases) {
    auto table = MakeTable(c.devices);
    auto rules = CmbMakeBoardAssign(boardId);
    EXPECT_TRUE(fresh ? rules->AssignAllPorts(table.get()) : rules->AssignFreePorts(table.get()));
    EXPECT_EQ(Ports(*table), c.ports) << boardId << ": " << c.name;
    EXPECT_EQ(Flags(*table), c.flags) << boardId << ": " << c.name;
  }
}
