#pragma once
// What the tests of the internal devices, captions and pictures share: an owning system
// whose store runs gates and records view hints, the registered classes for archive
// round trips, the making of initialised objects, and the device part of a document of
// a given schema for hand-made fixtures of older layouts.
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scene/devices/gates.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/devices/ports.h"
#include "scene/devices/results_variables.h"
#include "scene/devices/timers_counters_memories.h"
#include "scene/objects/caption.h"
#include "scene/objects/object_links.h"
#include "scene/objects/picture.h"
#include "scene/tests/scene_fakes.h"

class InternalServices final : public CsoSystemServices {
 public:
  InternalServices() : previous_(CsoSetSystemServices(this)) {}
  ~InternalServices() override { CsoSetSystemServices(previous_); }
  InternalServices(const InternalServices&) = delete;
  InternalServices& operator=(const InternalServices&) = delete;

  int32_t GetRunMode(const CscSystem* s) override { return s ? s->runMode : 0; }
  uint32_t GetRunClock(const CscSystem* s) override { return s ? s->runClock : 0; }
  uint32_t GetDefaultOnDelay(const CscSystem* s) override { return s ? s->defaultOnDelay : 0; }
  int32_t GetDefaultDecimalPlaces(const CscSystem* s) override { return s ? s->defaultPlaces : -1; }
  // Objects of the tests are destroyed without leaving the store, so the store holds
  // only what a test puts in it.
  void RegisterObject(CscSystem* s, CsoObject* object) override { ++registrations; }
  void UnregisterObject(CscSystem* s, CsoObject* object) override {
    ++unregistrations;
    if (s) s->objects.RemoveAll(object);
  }
  const CsoObjectArray* GetObjects(const CscSystem* s) override {
    return s ? &s->objects : nullptr;
  }
  void UpdateAllViews(CscSystem*, const void*, int32_t hint, CsoObject* object) override {
    hints.emplace_back(hint, object);
  }
  void SetLinksChanged(CscSystem*, int32_t changed) override { linksChanged = changed; }
  // As the store does: every gate re-checks its disabled links.
  void ReenableGateLinks(CscSystem* s) override {
    ++reenables;
    for (int32_t i = 0; i < s->objects.GetSize(); ++i)
      if (auto* gate = dynamic_cast<CsdGate*>(s->objects.GetAt(i))) gate->ReenableLinks();
    linksChanged = 1;
  }
  void CloseDialogs() override { ++dialogCloses; }

  std::vector<std::pair<int32_t, CsoObject*>> hints;
  int32_t linksChanged = 0;
  int32_t reenables = 0;
  int32_t registrations = 0;
  int32_t unregistrations = 0;
  int32_t dialogCloses = 0;

 private:
  CsoSystemServices* previous_;
};

// A wide text for the messages of failed expectations.
inline std::string Narrow(const char16_t* text) {
  return CxxTString(text).ToStdString();
}

// A system in a run: stepping advances the run clock, then ticks the objects in order.
struct RunningSystem {
  CscSystem system;
  InternalServices services;
  void Step(uint32_t ms, std::initializer_list<CsoObject*> objects) {
    system.runClock += ms;
    for (CsoObject* o : objects) o->OnTick();
  }
};

// Makes every visual asked for as a named fake, so that the viewers' copy of settings
// and the caption's choice of view can be seen.
class NamedVisuals final : public CsoVisualFactory {
 public:
  class Visual final : public CsvRoot {
   public:
    explicit Visual(std::string cls) : visualClass(std::move(cls)) {}
    void CopySettings(const CsvRoot& other) override { copiedFrom = &other; }
    std::string visualClass;
    const CsvRoot* copiedFrom = nullptr;
  };
  NamedVisuals() : previous_(CsoSetVisualFactory(this)) {}
  ~NamedVisuals() override { CsoSetVisualFactory(previous_); }
  CsvRoot* CreateVisual(const char* visualClass) override {
    if (failFor == visualClass) throw std::runtime_error("no visual");
    made.push_back(visualClass);
    return new Visual(visualClass);
  }
  std::vector<std::string> made;
  std::string failFor;

 private:
  CsoVisualFactory* previous_;
};

// The scene classes and those of the internal devices, registered while a test runs.
struct InternalClasses {
  SceneClasses scene;
  CxxDynamicCreator<CsdValue> value{"CsdValue", 1, 1};
  CxxDynamicCreator<CsdTimer> timer{"CsdTimer", 1, 1};
  CxxDynamicCreator<CsdCounter> counter{"CsdCounter", 1, 1};
  CxxDynamicCreator<CsdMemory> memory{"CsdMemory", 1, 1};
  CxxDynamicCreator<CsdMessage> message{"CsdMessage", 1, 1};
  CxxDynamicCreator<CsdMusic> music{"CsdMusic", 1, 1};
  CxxDynamicCreator<CsdLogger> logger{"CsdLogger", 1, 1};
  CxxDynamicCreator<CsdResult> result{"CsdResult", 1, 1};
  CxxDynamicCreator<CsdSetter> setter{"CsdSetter", 1, 1};
  CxxDynamicCreator<CsdGate> gate{"CsdGate", 1, 1};
  CxxDynamicCreator<CsdOutPort> outPort{"CsdOutPort", 1, 1};
  CxxDynamicCreator<CsdInPort> inPort{"CsdInPort", 1, 1};
  CxxDynamicCreator<CsoCaption> caption{"CsoCaption", 1, 1};
  CxxDynamicCreator<CsoImage> image{"CsoImage", 1, 1};
  CxxDynamicCreator<CsmLink> link{"CsmLink", 1, 1};
  CxxDynamicCreator<CsmLinkArray> links{"CsmLinkArray", 1, 1};
};

// A new object of the class, initialised for the system with the type and kind codes.
template <class T>
std::unique_ptr<T> MakeObject(CscSystem* system, int32_t type, int32_t kind,
                              int32_t sceneFlag = 0) {
  auto object = std::make_unique<T>();
  CsoCreateInfo info;
  info.system = system;
  info.objectType = type;
  info.kind = kind;
  info.sceneFlag = sceneFlag;
  object->Initialise(info);
  return object;
}

// A test device of the given codes and on/off state.
inline std::unique_ptr<TestDevice> MakeInput(CscSystem* system, int32_t type, int32_t kind,
                                             int32_t state = 2, int32_t pin = -1) {
  auto d = MakeObject<TestDevice>(system, type, kind);
  d->state = state;
  if (pin >= 0) d->SetPin(pin, CxxTString(u"p"), 0);
  return d;
}

// The object part of a document of the schema: no system, no visuals, no references.
inline Bytes& ObjectPart(Bytes& b, uint32_t schema, int32_t type, int32_t kind) {
  b.null().u16(static_cast<uint16_t>(type)).u16(static_cast<uint16_t>(kind)).u32(1).u32(0);
  b.null().null().null();
  if (schema >= 122)
    b.u32(0);
  else if (schema >= 109)
    b.u16(0);
  return b;
}

// The device part of a document of the schema: object, entity, state sounds, the six
// run words (the delay length 250) and the phrases of that version.
inline Bytes DevicePart(uint32_t schema, int32_t type, int32_t kind, const std::u16string& name) {
  Bytes b;
  ObjectPart(b, schema, type, kind);
  b.u32(0xFFFFFFFF).str(u"").u32(0).str(name).str(name).u32(1).str(name);
  int32_t sounds = 18;
  if (schema <= 108)
    sounds = 9;
  else if (schema <= 127)
    sounds = 15;
  else if (schema <= 130)
    sounds = 16;
  else if (schema <= 135)
    sounds = 17;
  for (int32_t i = 0; i < sounds; ++i) {
    b.u16(1).null().u16(0);
    if (schema >= 124) b.null();
    if (schema >= 129) b.u8(0);
  }
  b.u32(0).u32(0).u32(250).u32(0).u32(0).u32(0);
  int32_t tail = 11;
  if (schema <= 108)
    tail = 2;
  else if (schema <= 127)
    tail = 8;
  else if (schema <= 130)
    tail = 9;
  else if (schema <= 135)
    tail = 10;
  for (int32_t i = 0; i < 10 + tail; ++i) b.str(u"");
  return b;
}

// The value-device part: the device part, then use count, shown, shown while used and
// the pending use change.
inline Bytes ValuePart(uint32_t schema, int32_t type, int32_t kind, const std::u16string& name) {
  Bytes b = DevicePart(schema, type, kind, name);
  b.u32(0).u32(1).u32(0).u32(0);
  return b;
}

// Reads the bytes into the object under the schema, and checks that all were used.
template <class T>
void LoadFixture(T& into, const Bytes& b, uint32_t schema) {
  FixedSchema fixed(schema);
  static int document;
  CxxMemoryArchive in(b.b);
  in.SetContext(&document);
  into.Serialize(in);
  EXPECT_EQ(in.GetPosition(), b.b.size()) << "schema " << schema;
}
