#pragma once
// The faces of the Kitronik boards: the Buggy (5604), the Buggy V2.0 (5638) and the
// Servo:Lite / :MOVE mini, whose two wheels are continuous-rotation servos.
#include <cstdint>

#include "boards/faces/face_paged.h"

class CmbFaceKtkMotorDriverConnectPages final : public CmbFaceConnectPages {
 public:
  bool AcceptsPin(int32_t pin) const override;
  // The board's own devices first, then the edge-connector devices from the next page on.
  void Build(CcdConnect* connect) override;
  int32_t Compare(const CsoEntity* a, const CsoEntity* b) const override;
};

class CmbFaceKtkServoLiteConnectPages final : public CmbFaceConnectPages {
 public:
  bool AcceptsPin(int32_t pin) const override { return pin >= 0 && pin <= 2; }
  int32_t Compare(const CsoEntity* a, const CsoEntity* b) const override;
};

class CmbFaceKtkMotorDriver : public CmbFacePaged {
 public:
  CmbFaceKtkMotorDriver() : CmbFaceKtkMotorDriver(58) {}

  void SetupInputPin(CmbStateData& state, CsdSwitch* input) override;
  void DriveMotor(CmbStateData& state, CsdMotor* motor, bool on, bool backwards,
                  int32_t percent) override;
  bool DrivesDevice(const CsdDevice* device) override;
  const char16_t* GetPhrase(const CsdDevice* device, int32_t n) override;
  void LoadPictures(CcdConnect* connect) override;
  void GetDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout) override;
  CmbDiagram BuildDiagram(CcdConnect* connect, bool showSelection) override;

  // The socket of a pin: the board's own pins on the buggy, the others on the connector.
  static bool GetSocket(int32_t pin, CmbFaceSocket& socket);
  // Pins 1, 2, 23, 24, 42 and 43 belong to the buggy itself.
  static bool IsBuiltInPin(int32_t pin);
  // The picture the page shows: the buggy, or the connector when the page's first device
  // sits on an edge-connector pin.
  const char16_t* PagePictureName(CcdConnect* connect, int32_t page);
  // The same as the plug picture that shows it: -1 the face picture, 1 the connector.
  int32_t PagePicture(const CmbFaceConnectPages& pages, int32_t page);

 protected:
  explicit CmbFaceKtkMotorDriver(int32_t boardId) : CmbFacePaged(boardId) {}
  // The pin mode of a line sensor.
  virtual uint8_t LineSensorMode() const { return 12; }

  std::unique_ptr<CmbFaceConnectPages> MakePages() override;
  CmbFacePagedLayout PagedLayout() override;
};

class CmbFaceKtkMotorDriver2 : public CmbFaceKtkMotorDriver {
 public:
  CmbFaceKtkMotorDriver2() : CmbFaceKtkMotorDriver(61) {}

 protected:
  uint8_t LineSensorMode() const override { return 10; }
};

class CmbFaceKtkServoLite : public CmbFacePaged {
 public:
  CmbFaceKtkServoLite() : CmbFacePaged(59) {}

  void SetupOutputPin(CmbStateData& state, CsdDevice* device) override;
  void DriveMotor(CmbStateData& state, CsdMotor* motor, bool on, bool backwards,
                  int32_t percent) override;
  bool DrivesDevice(const CsdDevice* device) override;
  // The servo sockets: pins 0-2.
  bool IsSocketDevice(int32_t port) override;
  void LoadPictures(CcdConnect* connect) override;
  void GetDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout) override;
  CmbDiagram BuildDiagram(CcdConnect* connect, bool showSelection) override;

  static bool GetSocket(int32_t pin, CmbFaceSocket& socket);
  // A left or right motor on a servo socket, driven as a rotation servo.
  static bool IsWheelMotor(const CsdDevice* device);

 protected:
  std::unique_ptr<CmbFaceConnectPages> MakePages() override;
  CmbFacePagedLayout PagedLayout() override;
};
