#pragma once
// The timing of a frame animation or a movement (CsvAnimationShape), the three
// rectangles of a movement (CsvMovementShape) and the movement state of a device visual
// (CsvMovement), stepped on the run clock.
#include <cstdint>

#include "base/persist/object.h"
#include "platform/gdi/gdi_types.h"

class CxxArchive;

// Animation modes and stop modes.
enum : int32_t { kCsvModeStep = 0, kCsvModeBounce = 1, kCsvModeLoop = 2 };
enum : int32_t { kCsvStopFreeze = 0, kCsvStopJump = 1, kCsvStopRunOn = 2 };

class CsvAnimationShape : public CxObject {
 public:
  CsvAnimationShape() = default;
  explicit CsvAnimationShape(int32_t interval) : interval(interval) {}
  void Serialize(CxxArchive& archive) override;
  virtual void Copy(const CsvAnimationShape& other);

  int32_t interval = 5000;
  int32_t mode = kCsvModeStep;
  int32_t stopMode = kCsvStopRunOn;
};

class CsvMovementShape : public CsvAnimationShape {
 public:
  void Serialize(CxxArchive& archive) override;
  void Copy(const CsvAnimationShape& other) override;
  virtual void FullCopy(const CsvMovementShape& other);
  CsvMovementShape& Assign(const CsvMovementShape& other) {
    FullCopy(other);
    return *this;
  }

  void RescaleRects(const RECT& newRect);
  bool HasNoMovement() const;
  void ClearMovement();

  RECT forwardRect{0, 0, 0, 0};
  RECT restRect{0, 0, 0, 0};
  RECT backRect{0, 0, 0, 0};
};

// sqrt(dcx^2 + dcy^2 + dw^2 + dh^2) between two rectangles, centres by integer halves.
double CsvRectDistance(const RECT& a, const RECT& b);

class CsvMovement : public CxObject {
 public:
  void Serialize(CxxArchive& archive) override;
  virtual void Copy(const CsvMovement& other);

  void SetSpeed(double newSpeed, bool newForwards);
  void Start(uint32_t now);
  bool Tick(uint32_t now, bool design, bool on);
  bool SetPosition(uint32_t now, double x);
  double NextDistance(uint32_t now, int32_t direction);
  // currentRect := restRect when there is a movement.
  bool Reset();

  CsvMovementShape shape;
  int32_t forwards = 1;
  double speed = 1.0;
  RECT currentRect{0, 0, 0, 0};
  double minDistance = 0;
  double restDistance = 0;
  double maxDistance = 0;
  RECT reserved{0, 0, 0, 0};
  double currentDistance = 0;
  uint32_t lastTick = 0;
  int32_t reversed = 0;
};
