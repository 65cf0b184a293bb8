#pragma once
// The base of everything a user places in a scene: devices, modules, captions and
// pictures. It ties the model object to its owning system, holds the visuals of the
// scene, system and connect views, records its class by two codes, keeps a changed flag
// and the objects it refers to, and forwards the run hooks to its visuals.
#include <cstdint>
#include <vector>

#include "base/persist/object.h"
#include "base/text/tstring.h"
#include "scene/objects/object_array.h"
#include "scene/services/visual_root.h"

class CaaMedia;
class CscSystem;
class CsmLink;
class CxxArchive;

// Object type codes: which class an object is.
enum CsoObjectType : int32_t {
  CsoTypeObject = 0,
  CsoTypeSwitch = 1,
  CsoTypeLevel = 2,
  CsoTypeFlag = 3,
  CsoTypeMotor = 4,
  CsoTypeValue = 5,
  CsoTypeLogger = 6,
  CsoTypeTimer = 7,
  CsoTypeCounter = 8,
  CsoTypeMessage = 9,
  CsoTypeMusic = 10,
  CsoTypeModule = 11,
  CsoTypePlain = 12,
  CsoTypeMemory = 13,
  CsoTypeSign = 14,
  CsoTypeImage = 15,
  CsoTypeCaption = 16,
  CsoTypeBuggy = 17,
  CsoTypeGate = 18,
  CsoTypeOutPort = 19,
  CsoTypeResult = 20,
  CsoTypeInPort = 21,
  CsoTypeAcceleration = 23,
  CsoTypeLEDs = 25,
  CsoTypePiezoTune = 30,
  CsoTypeSetter = 31,
  CsoTypeServo = 32,
  CsoTypeUserSwitch = 33,
  CsoTypeGesture = 34,
  CsoTypeRadioTX = 36,
  CsoTypeRadioRX = 37,
};

// Device kind codes that the scene base classes test by number.
enum CsdDeviceKind : int32_t {
  CsdKindObject = 0,
  CsdKindModule = 2,
  CsdKindCompass = 64,
  CsdKindButton = 68,
  CsdKindPiezoSounder = 72,
  CsdKindDimmableLED = 73,
  CsdKindTemperature = 75,
  CsdKindPositionServo = 76,
  CsdKindRotationServo = 77,
  CsdKindScreenButton = 78,
  CsdKindScreenSwitch = 94,
};

// What the object factory hands an object to initialise it.
struct CsoCreateInfo {
  CscSystem* system = nullptr;
  int32_t unregistered = 0;
  int32_t objectType = 0;
  int32_t kind = 0;
  int32_t variant = 0;
  int32_t sceneFlag = 0;
  // A clone's: the source's state is copied over the defaults at once.
  bool copy = false;
};

// Visits one content item (a module's sentence); 0 stops the walk.
using CsoContentVisitor = int32_t (*)(void* content, void* userData);

class CsoObject : public CxObject {
 public:
  CsoObject();
  CsoObject(const CsoObject&) = delete;
  CsoObject& operator=(const CsoObject&) = delete;

  // Slots in the order of the class's interface.
  void Serialize(CxxArchive& archive) override;
  virtual ~CsoObject();
  virtual void Assign(const CsoObject& other);
  virtual CsoObject* Clone() const { return nullptr; }
  // Clone, made for `owner` (possibly another system) with the group word `unregistered`.
  CsoObject* CloneFor(CscSystem* owner, int32_t unregistered) const;
  virtual bool IsAlternate() const { return false; }
  virtual void DeleteVisuals();
  virtual void CreateVisuals();
  virtual void ReleaseVisuals();
  virtual void CreateSceneVisual() {}
  virtual void CreateSystemVisual() {}
  virtual void CreateConnectVisual() {}
  [[noreturn]] virtual void ScrapVisuals();
  [[noreturn]] virtual void AbortSceneVisual(CsvRoot*& visual);
  [[noreturn]] virtual void AbortSystemVisual(CsvRoot*& visual);
  [[noreturn]] virtual void AbortConnectVisual(CsvRoot*& visual);
  virtual void Initialise(const CsoCreateInfo& info);
  virtual void Detach();
  virtual void OnRunStart();
  virtual void OnHardwareStart() {}
  virtual void OnTick();
  virtual void OnRunStop();
  virtual void OnRunPause() {}
  virtual void OnRunResume() {}
  virtual bool UsesObject(const CsoObject* object) const;
  virtual void ForgetObject(const CsoObject* object);
  virtual bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);
  virtual bool UsesMedia(const CaaMedia* item) const;
  virtual void ForgetMedia(CaaMedia* item);
  virtual void CollectColours(CsvColourArray& colours) const;
  virtual int32_t VisitContent(CsoContentVisitor visitor, void* userData) { return 1; }
  virtual void LocateContent(void* content, CsoObject* object) {}
  virtual int32_t GetLinkCount() const { return 0; }
  virtual bool GetLink(int32_t n, CsmLink& link) const { return false; }
  virtual CsoObject* GetLinkTarget(int32_t n) const { return nullptr; }
  virtual int32_t GetLinkFlags(int32_t n) const { return 0; }
  virtual int32_t FindLink(const CsoObject* object) const { return -1; }
  virtual void SortLinks() {}
  virtual bool HasProperties() const { return false; }
  virtual bool IsOperable() const { return false; }
  virtual CxxTString GetLabelText() const { return CxxTString(); }
  virtual CxxTString GetName() const { return CxxTString(); }
  virtual CxxTString GetBaseName() const { return CxxTString(); }
  virtual bool IsSameCategory(const CsoObject* other) const { return false; }
  virtual void ClearOutputs() {}

  // Classification by the two codes.
  static bool IsEntityType(int32_t objectType);
  bool IsEntity() const { return IsEntityType(m_objectType); }
  bool IsInputDevice() const;
  bool IsLevelInput() const;
  bool IsOutputDevice() const;
  bool IsOnOffOutput() const;
  bool IsValueDevice() const;
  bool IsScreenInput() const;
  bool IsDevice() const;
  bool IsPlainObject() const { return m_objectType == CsoTypeObject; }
  bool IsSwitch() const { return m_objectType == CsoTypeSwitch; }
  bool IsMotor() const { return m_objectType == CsoTypeMotor; }
  bool IsLogger() const { return m_objectType == CsoTypeLogger; }
  bool IsTimer() const { return m_objectType == CsoTypeTimer; }
  bool IsCounter() const { return m_objectType == CsoTypeCounter; }
  bool IsMessage() const { return m_objectType == CsoTypeMessage; }
  bool IsMusic() const { return m_objectType == CsoTypeMusic; }
  bool IsPlain() const { return m_objectType == CsoTypePlain; }
  bool IsMemory() const { return m_objectType == CsoTypeMemory; }
  bool IsSign() const { return m_objectType == CsoTypeSign; }
  bool IsResult() const { return m_objectType == CsoTypeResult; }
  bool IsAcceleration() const { return m_objectType == CsoTypeAcceleration; }
  bool IsLEDs() const { return m_objectType == CsoTypeLEDs; }
  bool IsSetter() const { return m_objectType == CsoTypeSetter; }
  bool IsServo() const { return m_objectType == CsoTypeServo; }
  bool IsPiezoSounder() const { return m_kind == CsdKindPiezoSounder; }
  bool IsRotationServo() const { return m_kind == CsdKindRotationServo; }
  int32_t DisplayGroup() const;
  int32_t ConditionGroup() const;

  CscSystem* GetOwner() const { return m_owner; }
  void SetOwner(CscSystem* owner) { m_owner = owner; }
  CsvRoot* GetSceneVisual() const { return m_sceneVisual; }
  CsvRoot* GetSystemVisual() const { return m_systemVisual; }
  CsvRoot* GetConnectVisual() const { return m_connectVisual; }
  void SetConnectVisual(CsvRoot* visual) { m_connectVisual = visual; }
  int32_t GetObjectType() const { return m_objectType; }
  int32_t GetKind() const { return m_kind; }
  int32_t GetChanged() const { return m_changed; }
  void SetChanged(int32_t changed = 1) { m_changed = changed; }
  int32_t GetUnregistered() const { return m_unregistered; }
  void SetUnregistered(int32_t word) { m_unregistered = word; }
  CsoObjectArray& References() { return m_references; }
  const CsoObjectArray& References() const { return m_references; }
  // Nulls *pointer when it holds the object; true when it did.
  static bool ForgetPointer(CsoObject*& pointer, const CsoObject* object);
  // Objects to be destroyed together, next: every other live object forgets them all now,
  // in one walk, and they leave the live objects, so that none of them is asked to forget
  // anything any more and their destruction asks nobody else. A whole system going costs
  // one walk of the others instead of a walk of every live object for each object.
  // The live objects of `unaffected` (a system just read from a file, replacing theirs) are
  // known to hold none of them and are not asked, so that an open over an open document
  // walks only the few other objects rather than the new document's size times the old
  // one's.
  static void ForgetTogether(const std::vector<CsoObject*>& objects,
                             const CscSystem* unaffected = nullptr);
  // How many times, so far, a live object was asked to forget one going (by a deletion or
  // a ForgetTogether): what removals have cost.
  static uint64_t ForgetRequests();

 protected:
  void SetCodes(int32_t objectType, int32_t kind) {
    m_objectType = objectType;
    m_kind = kind;
  }
  void SetSceneVisual(CsvRoot* visual) { m_sceneVisual = visual; }
  void SetSystemVisual(CsvRoot* visual) { m_systemVisual = visual; }
  // What a class's Clone makes its copy for: the CloneFor target while this object is
  // being cloned through it, else its own system and `usual`.
  CscSystem* CloneOwner() const;
  int32_t CloneGroup(int32_t usual) const;
  // A derived destructor that deletes other scene objects calls this first, so that the
  // others do not ask this half-destroyed object to forget them.
  void WithdrawFromLiveObjects();

 private:
  [[noreturn]] void AbortVisual(CsvRoot*& field, CsvRoot*& visual);
  CsvRoot* ReadOwnVisual(CxxArchive& archive);

  CscSystem* m_owner = nullptr;
  CsvRoot* m_systemVisual = nullptr;
  CsvRoot* m_connectVisual = nullptr;
  CsvRoot* m_sceneVisual = nullptr;
  int32_t m_objectType = 0;
  int32_t m_kind = 0;
  int32_t m_changed = 1;
  int32_t m_unregistered = 0;
  CsoObjectArray m_references;
  bool m_live = false;
  bool m_forgotten = false;
};
