#pragma once
// Stand-ins for what lies above the scene, for tests: an owning system with an object
// store, recording visuals, a board face, media items, and the registered classes that
// the archive round trips need. Each fake installs itself on construction and restores
// the previous services on destruction.
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/persist/archive_schema.h"
#include "base/persist/class_registry.h"
#include "base/persist/memory_archive.h"
#include "scene/devices/device.h"
#include "scene/objects/entity.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/board_services.h"
#include "scene/services/system_services.h"
#include "scene/services/visual_root.h"
#include "scene/values/device_value.h"
#include "scene/values/led_pattern.h"
#include "scene/values/sample_log.h"

// The owning system of the tests: just the run clock and the store's object list.
class CscSystem {
 public:
  uint32_t runClock = 0;
  int32_t runMode = 0;
  uint32_t defaultOnDelay = 0;
  int32_t defaultPlaces = -1;
  CsoObjectArray objects;
};

class FakeSystemServices final : public CsoSystemServices {
 public:
  FakeSystemServices() : previous_(CsoSetSystemServices(this)) {}
  ~FakeSystemServices() override { CsoSetSystemServices(previous_); }
  FakeSystemServices(const FakeSystemServices&) = delete;
  FakeSystemServices& operator=(const FakeSystemServices&) = delete;

  int32_t GetRunMode(const CscSystem* s) override { return s ? s->runMode : 0; }
  uint32_t GetRunClock(const CscSystem* s) override { return s ? s->runClock : 0; }
  uint32_t GetDefaultOnDelay(const CscSystem* s) override { return s ? s->defaultOnDelay : 0; }
  int32_t GetDefaultDecimalPlaces(const CscSystem* s) override { return s ? s->defaultPlaces : -1; }

  // As the store does: nothing while the word is set; a registered entity gets its count.
  void RegisterObject(CscSystem* s, CsoObject* object) override {
    ++registrations;
    if (!s || object->GetUnregistered() != 0) return;
    s->objects.AddUnique(object);
    if (auto* entity = dynamic_cast<CsoEntity*>(object))
      entity->SetNamesakes(CountNamesakes(s, entity));
  }
  void UnregisterObject(CscSystem* s, CsoObject* object) override {
    ++unregistrations;
    if (s) s->objects.RemoveAll(object);
  }
  void NoteObjectEdited(CscSystem*, CsoObject*) override { ++editsNoted; }

  // The store's count: same category, base names equal when A-Z fold, the entity itself
  // included.
  int32_t CountNamesakes(CscSystem* s, const CsoEntity* entity) override {
    if (!entity->IsEntity()) return 0;
    int32_t count = 0;
    const CxxTString base = entity->GetBaseName();
    for (int32_t i = 0; i < s->objects.GetSize(); ++i) {
      const CsoObject* other = s->objects.GetAt(i);
      if (!other || !other->IsEntity() || !entity->IsSameCategory(other)) continue;
      const CxxTString theirs = other->GetBaseName();
      if (theirs.GetLength() == base.GetLength() && theirs.CompareNoCase(base.c_str()) == 0)
        ++count;
    }
    return count;
  }
  void ForEachEntity(CscSystem* s, CsoEntity* changed, const CxxTString* oldName,
                     const CxxTString* newName) override {
    for (int32_t i = 0; i < s->objects.GetSize(); ++i)
      if (auto* entity = dynamic_cast<CsoEntity*>(s->objects.GetAt(i)))
        entity->UpdateNamesakes(changed, oldName, newName);
  }
  void ForEachDevice(CscSystem* s, CsdDevice* device, int32_t phrase) override {
    ++deviceFanOuts;
    for (int32_t i = 0; i < s->objects.GetSize(); ++i)
      if (auto* other = dynamic_cast<CsdDevice*>(s->objects.GetAt(i)))
        other->SamePhrases(device, phrase);
  }
  void RefreshModuleTexts(CscSystem*, CsoObject* object) override {
    refreshedFor.push_back(object);
  }
  const CsoObjectArray* GetObjects(const CscSystem* s) override {
    return s ? &s->objects : nullptr;
  }
  void ReleaseMedia(CscSystem*, CaaMedia*& item) override {
    ++mediaReleases;
    item = nullptr;
  }
  bool EditDeviceTexts(CsdDevice*) override { return editAnswer; }
  void CloseDialogs() override { ++dialogCloses; }

  int32_t registrations = 0;
  int32_t unregistrations = 0;
  int32_t editsNoted = 0;
  int32_t deviceFanOuts = 0;
  int32_t mediaReleases = 0;
  int32_t dialogCloses = 0;
  bool editAnswer = true;
  std::vector<CsoObject*> refreshedFor;

 private:
  CsoSystemServices* previous_;
};

// A visual that records what the scene asks of it, in a shared log.
class FakeVisual final : public CsvRoot {
 public:
  FakeVisual() = default;
  FakeVisual(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  ~FakeVisual() override { Note("delete"); }
  void ClearContent() override { Note("clear"); }
  void OnStart() override { Note("start"); }
  void OnStop() override { Note("stop"); }
  void OnTick() override { Note("tick"); }
  bool UsesMedia(const CaaMedia* item) const override { return item && item == media; }
  const CaaMedia* media = nullptr;

 private:
  void Note(const char* what) {
    if (log_) log_->push_back(name_ + ":" + what);
  }
  std::vector<std::string>* log_ = nullptr;
  std::string name_;
};

// An object whose three visuals are fakes; the create operations can be made to throw.
class VisualObject final : public CsoObject {
 public:
  void CreateSceneVisual() override { SetSceneVisual(Make("scene")); }
  void CreateSystemVisual() override {
    if (throwInSystem) throw std::runtime_error("no system visual");
    SetSystemVisual(Make("system"));
  }
  void CreateConnectVisual() override { SetConnectVisual(Make("connect")); }
  std::vector<std::string>* log = nullptr;
  bool throwInSystem = false;

 private:
  CsvRoot* Make(const char* name) { return new FakeVisual(log, name); }
};

// A device whose on/off state the test sets.
class TestDevice : public CsdDevice {
 public:
  bool IsOn() const override { return state == 1; }
  bool IsOff() const override { return state == 0; }
  void GetValue(CsdDeviceValue& value) const override { value = CsdDeviceValue::FromState(state); }
  CsdDeviceValue& GetReferenceValue(CsdDeviceValue& value) const override {
    if (referenceNumber) {
      value.SetNumber(*referenceNumber);
      return value;
    }
    return CsdDevice::GetReferenceValue(value);
  }
  int32_t GetLinkCount() const override { return links; }
  int32_t GetPortBase() const override { return portBase; }
  void SetCodesForTest(int32_t type, int32_t kind) { SetCodes(type, kind); }

  int32_t state = 2;
  int32_t links = 0;
  int32_t portBase = 10;
  const double* referenceNumber = nullptr;
};

// Answers a fixed document schema for every archive while installed.
class FixedSchema final : public AppArchiveSchemaService {
 public:
  explicit FixedSchema(uint32_t schema) : schema_(schema) { AppSetArchiveSchemaService(this); }
  ~FixedSchema() override { AppSetArchiveSchemaService(nullptr); }
  uint32_t GetArchiveSchema(const CxxArchive&) override { return schema_; }

 private:
  uint32_t schema_;
};

// The scene classes registered for the archive while a test runs.
struct SceneClasses {
  CxxDynamicCreator<CsoObject> object{"CsoObject", 1, 1};
  CxxDynamicCreator<CsoEntity> entity{"CsoEntity", 1, 1};
  CxxDynamicCreator<CsdDevice> device{"CsdDevice", 1, 1};
  CxxDynamicCreator<TestDevice> testDevice{"TestDevice", 1, 1};
  CxxDynamicCreator<CsdDeviceValue> value{"CsdDeviceValue", 1, 1};
  CxxDynamicCreator<CsdDeviceValueLEDs> leds{"CsdDeviceValueLEDs", 1, 1};
  CxxDynamicCreator<CsdDeviceLog> log{"CsdDeviceLog", 1, 1};
  CxxDynamicCreator<FakeVisual> visual{"FakeVisual", 1, 1};
};

// Writes the object with the given root operation into bytes, then reads it back into
// `into` from those bytes.
template <typename T>
std::vector<uint8_t> StoreBytes(T& object) {
  CxxMemoryArchive out;
  object.Serialize(out);
  return out.GetBytes();
}

// Loading goes through a document context, so that an installed FixedSchema applies.
template <typename T>
void LoadBytes(T& into, const std::vector<uint8_t>& bytes) {
  static int document;
  CxxMemoryArchive in(bytes);
  in.SetContext(&document);
  into.Serialize(in);
}

// Little-endian byte builders for hand-made fixtures of older layouts.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& f64(double d) {
    uint64_t v;
    static_assert(sizeof v == sizeof d);
    std::memcpy(&v, &d, sizeof v);
    return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32));
  }
  // A wide string record.
  Bytes& str(const std::u16string& s) {
    u8(0xFF).u16(0xFFFE);
    if (s.size() < 0xFF) {
      u8(static_cast<uint8_t>(s.size()));
    } else {
      u8(0xFF).u16(static_cast<uint16_t>(s.size()));
    }
    for (char16_t c : s) u16(c);
    return *this;
  }
  Bytes& null() { return u16(0); }
};
