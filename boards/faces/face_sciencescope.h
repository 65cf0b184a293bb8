#pragma once
// The faces of the ScienceScope boards: the Breakout Board, the Control Board and the GVS
// Breakout Board. On the wire each is the micro:bit; what differs is the board's ports, the
// devices it drives itself and where its connection diagram puts devices and wires.
#include <cstdint>

#include "boards/faces/face_paged.h"

class CmbFaceDCControlConnectPages final : public CmbFaceConnectPages {
 public:
  int32_t SlotsOnPage(int32_t page) const override { return 3; }
  bool AcceptsPin(int32_t pin) const override;
  // Port 39 has slot 3 of page 0 to itself; the pins fill the other three slots.
  void Build(CcdConnect* connect) override;
  void SortPage(int32_t page) override;
  int32_t Compare(const CsoEntity* a, const CsoEntity* b) const override;
};

class CmbFaceDCGVSConnectPages final : public CmbFaceConnectPages {
 public:
  int32_t SlotsOnPage(int32_t page) const override { return 3; }
  bool AcceptsPin(int32_t pin) const override { return pin >= 0 && pin <= 16; }
  int32_t Compare(const CsoEntity* a, const CsoEntity* b) const override;
};

class CmbFaceDCBreakout : public CmbFaceAddOn {
 public:
  CmbFaceDCBreakout();

  void LoadPictures(CcdConnect* connect) override;
  void GetDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout) override;
  CmbDiagram BuildDiagram(CcdConnect* connect, bool showSelection) override;

  // The pin's point on the board picture, false for a pin without one.
  static bool GetPinPoint(int32_t pin, POINT& point);

 protected:
  CmbFacePagedLayout PagedLayout() override;
};

class CmbFaceDCControl : public CmbFacePaged {
 public:
  CmbFaceDCControl();

  bool DrivesDevice(const CsdDevice* device) override;
  void LoadPictures(CcdConnect* connect) override;
  void GetDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout) override;
  CmbDiagram BuildDiagram(CcdConnect* connect, bool showSelection) override;

  // The pin fractions of the face (x from the left, y from the bottom); (0, 0) for a pin
  // without a point.
  static void GetPinFraction(int32_t pin, double& fx, double& fy);
  // Where a device's wire meets the board: a motor on a motor port at its pin B.
  static POINT DevicePoint(const CsoEntity* device);
  // The point of a pin on the board, (0, 0) for a pin without one.
  static POINT PinPoint(int32_t pin);
  // The plug style of a device on this board.
  static int32_t DeviceStyle(const CsoEntity* device);

 protected:
  std::unique_ptr<CmbFaceConnectPages> MakePages() override;
  CmbFacePagedLayout PagedLayout() override;
};

class CmbFaceDCGVS : public CmbFacePaged {
 public:
  CmbFaceDCGVS();

  bool DrivesDevice(const CsdDevice* device) override;
  void LoadPictures(CcdConnect* connect) override;
  void GetDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout) override;
  CmbDiagram BuildDiagram(CcdConnect* connect, bool showSelection) override;

  // Column i of the four device columns.
  static RECT Column(int32_t slot);
  // Pin p's socket: the wire runs down x = 119 + 22 p from (x, 104) to (x, 10), beside the
  // marker rectangle.
  static LONG SocketX(int32_t pin) { return 119 + 22 * pin; }
  static RECT SocketMarker(int32_t pin) { return RECT{22 * pin + 103, 10, 22 * pin + 119, 22}; }

 protected:
  std::unique_ptr<CmbFaceConnectPages> MakePages() override;
  CmbFacePagedLayout PagedLayout() override;
};
