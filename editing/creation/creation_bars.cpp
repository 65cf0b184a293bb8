#include "editing/creation/creation_bars.h"

#include <algorithm>

namespace {

constexpr int32_t S = kCreationSeparator;
// Push button ... tilt switch, photodiode, receiver, ultrasound, piezo receiver; temperature
// ... voltage; output, input.
constexpr int32_t kInputs[] = {13, 14, 15, 16, 17, 18, 19, 20, 44, 45, 46, 47,
                               S,  21, 22, 23, 24, 25, S,  55, 56};
// Light, buzzer, bell, relay, solenoid, LED, transmitter, ultrasound, piezo sounder, motor,
// buggy, sign; OUT port, output.
constexpr int32_t kOutputs[] = {26, 27, 28, 29, 30, 48, 49, 50, 51, 31, 34, 32, S, 52, 54};
// Simple control ... logger modules, calculation; logic gate.
constexpr int32_t kLines[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 53, S, 35};
// NIB, NOT, AND, OR, XOR, NAND, NOR, XNOR.
constexpr int32_t kGates[] = {43, 36, 37, 38, 39, 40, 41, 42};

using B = CcvCreationBar;
constexpr CcvCreationBarInfo kBars[] = {
    {B::kInput, 40000, false, false, true, false, kInputs},
    {B::kOutput, 40001, false, false, true, false, kOutputs},
    {B::kLine, 40002, false, false, false, true, kLines},
    {B::kGate, 40003, false, true, false, false, kGates},
    {B::kSensor, 40004, true, true, true, false, kInputs},
    {B::kDevice, 40005, true, true, true, false, kOutputs},
    {B::kModule, 40006, true, true, false, false, kLines},
};

}  // namespace

const CcvCreationBarInfo& CcvCreationBarOf(CcvCreationBar bar) {
  return kBars[static_cast<int32_t>(bar)];
}

int32_t CcvCreationDragCommand(int32_t command) {
  for (const auto& row : kCreationCommands)
    if (row.command == command) return row.drag;
  return kCreationCommands[0].drag;
}

bool CcvCreationBarShows(CcvCreationBar bar, bool hasSystem, int32_t runMode, int32_t viewMode,
                         bool preview, bool wanted) {
  const CcvCreationBarInfo& info = CcvCreationBarOf(bar);
  if (!hasSystem || runMode != 0 || preview) return false;
  if (info.needsWanted && !wanted) return false;
  return info.onlySystemView ? viewMode == 0 : viewMode != 2;
}

int32_t CcvCreationSeparatorWidth(int32_t largeToolBars) {
  switch (largeToolBars) {
    case 1: case 5: return 18;
    case 2: return 24;
    case 3: return 36;
    default: return 12;
  }
}

CcvGeneratedButtons CcvGeneratedButtonSize(int32_t dpiX, int32_t fullScreenHeight,
                                           int32_t largestTable) {
  const int32_t shared = largestTable > 0 ? fullScreenHeight / largestTable : dpiX;
  const int32_t side = std::min(dpiX, shared);
  return CcvGeneratedButtons{side, side - 7, side + 7};
}
