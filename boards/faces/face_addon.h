#pragma once
// What every add-on board face shares on top of the micro:bit face: its board's own port
// assignment, the buggy rule of the devices it drives itself, the line sensors' phrases and
// the fixed rectangles of its diagram.
#include <cstdint>
#include <initializer_list>

#include "boards/board/scene_lists.h"
#include "boards/faces/diagram.h"
#include "boards/faces/face_mb.h"

class CmbAssignBase;
class CsoObject;

// The fixed rectangles of an add-on board's diagram, in layout units.
struct CmbFacePagedLayout {
  RECT face{};
  RECT picture{};
  RECT leftArrow{};
  RECT rightArrow{};
  RECT leftBand{};
};

class CmbFaceAddOn : public CmbFaceMB {
 public:
  explicit CmbFaceAddOn(int32_t boardId) : CmbFaceMB(boardId) {}

  // A fresh assignment object of the board for every call.
  bool AssignAllPorts(CmbAssignTable* table) override;
  bool AssignFreePorts(CmbAssignTable* table) override;
  int32_t ChoosePort(CmbAssignChooseRequest& request) override;
  bool PrepareItem(CmbAssignChooseRequest& request) override;
  bool CommitPort(CmbAssignChooseRequest& request) override;

  // Every board draws its own diagram; the micro:bit face paints it.
  CmbDiagram BuildDiagram(CcdConnect* connect, bool showSelection) override = 0;

  // The board's fixed rectangles.
  void GetFacePictureRect(CcdConnect* connect, RECT& rect) override;
  bool GetLayoutBounds(CcdConnect* connect, RECT& rect) override;
  void GetPageControlRects(CcdConnect* connect, RECT& leftArrow, RECT& rightArrow,
                           RECT& leftBand) override;

 protected:
  virtual CmbFacePagedLayout PagedLayout() = 0;
  // A buggy whose first and last motors the board drives itself.
  bool DrivesBothMotors(const CsdDevice* device);
  // A motor on one of the board's own motor ports, or a buggy of two such.
  bool DrivesMotorOn(const CsdDevice* device, std::initializer_list<int32_t> ports);
};

// A light switch of the line-following sensors: "the %u detects white" for test 1 and so on;
// null for the tests it has no phrase of.
const char16_t* CmbLineSensorPhrase(int32_t test);

// The kind of a light switch, which a board's line sensors are.
inline constexpr int32_t kCmbKindLightSwitch = 23;
inline constexpr int32_t kCmbKindLeftMotor = 39;
inline constexpr int32_t kCmbKindRightMotor = 40;

// The device's object type and kind, -1 both for null.
int32_t CmbObjectTypeOf(const CsoObject* object);
int32_t CmbKindOf(const CsoObject* object);
