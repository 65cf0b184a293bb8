#pragma once
// The application's board object as the shell sees it: the selected board and its face.
// The boards library derives the real object from this; every operation here is what the
// base face does, so that a shell without boards (and tests) behaves harmlessly.
#include <cstdint>

#include "base/routines/modules.h"
#include "platform/gdi/gdi_types.h"

class CcdDeviceTable;
class CscSystem;
class CsdDevice;
class CsoEntity;
class CxxTString;
struct CcdFacePinRecord;

// The face's drawing record (136 bytes on the original): the module that holds the
// pictures, the face picture id and the pin picture ids.
struct CcdFaceDrawSpec {
  HMODULE module = nullptr;
  uint32_t faceId = 0;
  uint32_t pinIds[32] = {};
};

class CcdFace {
 public:
  virtual ~CcdFace() = default;

  // The selected board (ids 53-61; 53 the micro:bit alone).
  virtual int32_t GetBoard() const { return 53; }
  virtual void SetBoard(int32_t board) {}
  virtual void ResetFaceSpec() {}
  virtual void SaveBoard() {}
  virtual void LoadBoard() {}
  virtual bool IsOpen() { return false; }
  virtual void ChooseInterface() {}
  virtual bool CanChooseInterface() { return true; }
  virtual void OnIdle() {}
  virtual void OnExit() {}
  virtual void BoardNameOf(CxxTString& text);
  virtual bool GetLayoutNumber(int32_t& number) {
    number = 0;
    return true;
  }
  virtual bool CheckDevices(CscSystem* system, CxxTString& message);
  virtual bool Start(CscSystem* system) { return false; }
  virtual int32_t ShutdownFace() { return 0; }
  virtual bool ReadInputs(CscSystem* system) { return false; }
  virtual void WriteOutputs(CscSystem* system) {}
  virtual int32_t SupportsScene(CscSystem* system) { return 1; }
  virtual bool GetFaceRect(RECT& rect) {
    rect = RECT{};
    return false;
  }
  virtual bool GetPinPoints(CcdFacePinRecord& record) { return false; }
  virtual bool GetDrawSpec(CcdFaceDrawSpec& spec) {
    spec = CcdFaceDrawSpec{};
    return false;
  }
  virtual bool CanAssignPorts() { return true; }
  virtual void AssignAllPorts(CsoEntity* entity) {}
  virtual void AssignFreePorts(CsoEntity* entity) {}
  // The object store's device table: every pin the board chooses, or the free ones.
  virtual void AssignAllPorts(CcdDeviceTable& table) {}
  virtual void AssignFreePorts(CcdDeviceTable& table) {}
  virtual bool DrivesDevice(const CsdDevice* device) { return false; }
  // Whether the face drives the device on this port through a servo socket.
  virtual bool IsSocketDevice(int32_t port) { return false; }
  virtual bool Poll() { return true; }
};
