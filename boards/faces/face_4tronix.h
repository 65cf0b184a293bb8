#pragma once
// The face of the 4Tronix Robo:Bit buggy board: one speed pin and one direction pin per
// motor port, wheels that follow a speed curve per manoeuvre, two line sensors on the
// buttons' codes, and its own connection diagram.
#include <cstdint>

#include "boards/faces/face_paged.h"

class CmbFace4TronixConnectPages final : public CmbFaceConnectPages {
 public:
  bool AcceptsPin(int32_t pin) const override;
  int32_t Compare(const CsoEntity* a, const CsoEntity* b) const override;
};

class CmbFace4Tronix : public CmbFacePaged {
 public:
  CmbFace4Tronix();

  void DriveMotor(CmbStateData& state, CsdMotor* motor, bool on, bool backwards,
                  int32_t percent) override;
  bool DrivesDevice(const CsdDevice* device) override;
  const char16_t* GetPhrase(const CsdDevice* device, int32_t n) override;
  void LoadPictures(CcdConnect* connect) override;

  void GetDeviceLayout(CcdConnect* connect, CsoEntity* device, CmbDeviceLayout& layout) override;
  CmbDiagram BuildDiagram(CcdConnect* connect, bool showSelection) override;

  // The duty a wheel gets for the requested drive (see the speed curves).
  static int32_t WheelDuty(CsdMotor* motor, bool backwards, int32_t percent);
  // The socket of a pin, false when it has none.
  static bool GetSocket(int32_t pin, CmbFaceSocket& socket);

 protected:
  // A motor port's pin B gives the motor's direction.
  uint8_t MotorPinBMode() const override { return kCmbModeFlag; }
  std::unique_ptr<CmbFaceConnectPages> MakePages() override;
  CmbFacePagedLayout PagedLayout() override;
};

// The duty of a curve (eleven values, one for every tenth) at a speed of 0-100.
int32_t CmbCurveDuty(const int32_t* curve, int32_t speed);
// The curve a wheel follows for a buggy's direction code; null for duty 0.
const int32_t* CmbWheelCurve(int32_t directionCode, bool leftWheel);
