#pragma once
// A scene for the add-on board faces without a document: devices of chosen kinds on chosen
// pins, the system's object list and run mode, and a connections part that lists the same
// devices in order; buggies of its motors, points as pairs, a page's entries and the fixed
// rectangles a face answers.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "boards/board/connect_access.h"
#include "boards/board/scene_lists.h"
#include "boards/faces/face_mb.h"
#include "boards/faces/geometry.h"
#include "boards/faces/pages.h"
#include "scene/devices/motors.h"
#include "scene/objects/entity.h"
#include "scene/objects/object_array.h"
#include "scene/services/system_services.h"
#include "scene/services/visual_root.h"

namespace board_faces_test {

inline constexpr int32_t kPlainSwitch = 1;
inline constexpr int32_t kPlainMotor = 11;
inline constexpr int32_t kBuggyKind = 41;

class Scene final : public CmbSystemAccess, public CmbConnectAccess {
 public:
  Scene()
      : previousSystem_(CmbSetSystemAccess(this)),
        previousConnect_(CmbSetConnectAccess(this)),
        previousServices_(CsoSetSystemServices(&services_)) {}
  ~Scene() override {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) {
      (*it)->Detach();
      delete *it;
    }
    CsoSetSystemServices(previousServices_);
    CmbSetConnectAccess(previousConnect_);
    CmbSetSystemAccess(previousSystem_);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Opaque: only compared, never read.
  CscSystem* System() { return reinterpret_cast<CscSystem*>(this); }
  CcdConnect* Part() { return reinterpret_cast<CcdConnect*>(this); }

  // A device of the type and kind; on a port with the assignment's flag when pin >= 0.
  template <class T>
  T* Add(int32_t type, int32_t kind, int32_t pin = -1) {
    T* device = new T;
    CsoCreateInfo info;
    info.system = System();
    info.objectType = type;
    info.kind = kind;
    device->Initialise(info);
    if (pin >= 0) device->SetPin(pin, CxxTString(u""), 1);
    owned_.push_back(device);
    objects_.Add(device);
    return device;
  }

  // The device gets a connections-view visual (owned by the device), as a shown device has.
  template <class T>
  T* WithVisual(T* device) {
    auto* visual = new CsvRoot;
    visual->SetOwner(device);
    device->SetConnectVisual(visual);
    return device;
  }

  void SetRunMode(int32_t mode) { services_.runMode = mode; }
  void SetPage(int32_t page) { page_ = page; }

  const CsoObjectArray* GetObjects(CscSystem*) override { return &objects_; }
  void GetRadioSettings(CscSystem*, int32_t& group, int32_t& sender) override {
    group = 0;
    sender = 0;
  }
  int32_t ItemCount(CcdConnect*) override { return objects_.GetSize(); }
  CsoObject* ItemObject(CcdConnect*, int32_t n) override { return objects_.GetAt(n); }
  int32_t CurrentPage(CcdConnect*) override { return page_; }
  // The part is only a name here: never in a layout pass.
  uint64_t LayoutPass(CcdConnect*) override { return 0; }
  CaaMediaManager* MediaManager(CcdConnect*) override { return manager; }
  void ReleasePictures(CcdConnect*) override {
    facePicture = nullptr;
    pinPictures.clear();
  }
  void SetFacePicture(CcdConnect*, CaaMedia* item) override { facePicture = item; }
  CaaMedia* FacePicture(CcdConnect*) override { return facePicture; }
  CaaMedia* PinPicture(CcdConnect*, int32_t n) override {
    auto it = pinPictures.find(n);
    return it == pinPictures.end() ? nullptr : it->second;
  }
  void SetPinPicture(CcdConnect*, int32_t n, CaaMedia* item) override { pinPictures[n] = item; }
  void SetFaceRect(CcdConnect*, const CmbFaceLayout& rect) override { faceRect = rect; }

  // What the faces load into the part; the manager is the test's.
  CaaMediaManager* manager = nullptr;
  CaaMedia* facePicture = nullptr;
  std::map<int32_t, CaaMedia*> pinPictures;
  CmbFaceLayout faceRect;

 private:
  class Services final : public CsoSystemServices {
   public:
    int32_t GetRunMode(const CscSystem*) override { return runMode; }
    int32_t runMode = 3;
  };

  Services services_;
  CmbSystemAccess* previousSystem_;
  CmbConnectAccess* previousConnect_;
  CsoSystemServices* previousServices_;
  CsoObjectArray objects_;
  std::vector<CsoObject*> owned_;
  int32_t page_ = 0;
};

// A buggy of the scene whose first motor is `left` and last `right`.
inline CsdBuggy* AddBuggy(Scene& scene, CsdMotor* left, CsdMotor* right) {
  CsdBuggy* buggy = scene.Add<CsdBuggy>(CsoTypeBuggy, kBuggyKind);
  buggy->References().Add(left);
  buggy->References().Add(right);
  return buggy;
}

// A point as a pair, so that a test checks both coordinates in one comparison.
inline std::pair<LONG, LONG> Xy(const POINT& point) {
  return {point.x, point.y};
}
inline std::pair<LONG, LONG> Xy(LONG x, LONG y) {
  return {x, y};
}

// The entries of one page of a page grid, slot by slot.
using Entries = std::vector<CsoEntity*>;
inline Entries PageOf(const CmbFaceConnectPages& pages, int32_t page) {
  Entries entries;
  for (int32_t slot = 0; slot < pages.SlotsPerPage(); ++slot)
    entries.push_back(pages.GetEntry(page, slot));
  return entries;
}

// What a face answers for its picture, its bounds and its page controls.
struct FaceRects {
  RECT picture{};
  RECT bounds{};
  bool hasBounds = false;
  RECT leftArrow{};
  RECT rightArrow{};
  RECT leftBand{};
};

inline FaceRects RectsOf(CmbFaceMB& face, CcdConnect* part) {
  FaceRects r;
  face.GetFacePictureRect(part, r.picture);
  r.hasBounds = face.GetLayoutBounds(part, r.bounds);
  face.GetPageControlRects(part, r.leftArrow, r.rightArrow, r.leftBand);
  return r;
}

}  // namespace board_faces_test
