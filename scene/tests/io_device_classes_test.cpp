/*
 * Checks the input and output device classes: their place in the start-up order, their archive
 * round trip by name, the visuals they request, when those visuals reload their pictures, and the
 * shared rule for two-state changes. The visual tests replace the factory with one that hands out
 * RecordingVisual objects, so a device's effect on its visuals can be read from plain counters and
 * pointers. Services and factory must be set up before a device is made and must outlive it, which
 * the order of the locals ensures.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "base/persist/class_startup.h"
#include "scene/devices/io_device_classes.h"
#include "scene/devices/led_display.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/motors.h"
#include "scene/devices/radio.h"
#include "scene/devices/switch_inputs.h"
#include "scene/tests/io_device_support.h"
#include "scene/tests/offer_order.h"

namespace {

// The classes in the order in which start-up registers them.
const char* const kNames[] = {
    "CsdInput",     "CsdSwitch",     "CsdLevel",   "CsdOutput",    "CsdFlag",         "CsdSign",
    "CsdMotor",     "CsdBuggy",      "CsdLEDs",    "CsdPiezoTune", "CsdAcceleration", "CsdServo",
    "CsdUserInput", "CsdUserSwitch", "CsdGesture", "CsdMRadioRX",  "CsdMRadioTX"};

// Keeps the classes findable by name for the length of one test and unregisters them on each way
// out of it, including a failed ASSERT.
struct Registered {
  Registered() { CxxRegisterPersistentClasses({&CsdOfferInputOutputClasses}); }
  ~Registered() { CxxUnregisterPersistentClasses(); }
};

TEST(InputOutputClasses, AreOfferedAtTheirPlaceInTheStartUpOrder) {
  ExpectOfferedInStartUpOrder(&CsdOfferInputOutputClasses, kNames, true);
  std::vector<std::string> order;
  for (const auto& r : CxxClassRegistrationOrder()) order.emplace_back(r.name);
  auto device = std::find(order.begin(), order.end(), "CsdDevice");
  ASSERT_NE(device, order.end());
  // Compares positions in the whole registration order: CsdDevice has to come before CsdInput, the
  // first name of this group.
  EXPECT_LT(static_cast<size_t>(device - order.begin()),
            static_cast<size_t>(std::find(order.begin(), order.end(), "CsdInput") - order.begin()));
}

TEST(InputOutputClasses, EachRoundTripsAsAnObjectRecordByItsName) {
  Registered registered;
  FakeSystemServices services;
  for (const char* name : kNames) {
    CxxDynamic* creator = CxxDynamic::FindByName(name);
    ASSERT_NE(creator, nullptr) << name;
    void* made = creator->CreateObject();
    CxObject* object = creator->ToCxObject(made);
    ASSERT_NE(object, nullptr) << name;
    auto* device = dynamic_cast<CsdDevice*>(object);
    // Unlike the internal classes, each class named here has to be a device, so a failed cast ends
    // the test instead of being skipped.
    ASSERT_NE(device, nullptr) << name;
    device->SetTitle(CxxTString(u"written"));
    CxxMemoryArchive out;
    CsoWriteObject(out, object);
    static int document;
    CxxMemoryArchive in(out.GetBytes());
    // Only the address of the static is used, as a context pointer that stays valid for each pass
    // of the loop.
    in.SetContext(&document);
    CxObject* read = CsoReadAnyObject(in);
    ASSERT_NE(read, nullptr) << name;
    EXPECT_EQ(typeid(*read), typeid(*object)) << name;
    // A class that reads fewer bytes than it wrote would stop short of the end here.
    EXPECT_EQ(in.GetPosition(), out.GetBytes().size()) << name;
    auto* copy = dynamic_cast<CsdDevice*>(read);
    ASSERT_NE(copy, nullptr) << name;
    EXPECT_EQ(copy->GetTitle().Std(), u"written") << name;
    // The original goes back to the creator that made it; the copy came from the archive reader
    // and is deleted directly.
    creator->DeleteObject(made);
    delete copy;
  }
}

// Visuals of the drawing layer's classes that record their class, reloads and copies.
class RecordingVisual final : public CsvDevice {
 public:
  explicit RecordingVisual(std::string cls) : visualClass(std::move(cls)) {}
  bool HasCurrentPictures() const override { return current; }
  void ReloadPictures() override { ++reloads; }
  // The cast relies on both visuals coming from RecordingFactory, so the factory must be installed
  // before the original and the clone are made.
  void CopySettings(const CsvRoot& other) override {
    copiedFrom = static_cast<const RecordingVisual*>(&other);
  }
  std::string visualClass;
  bool current = true;
  int32_t reloads = 0;
  const RecordingVisual* copiedFrom = nullptr;
};

// Installs itself on construction and puts the previous factory back on destruction, so instances
// must be nested, not interleaved.
class RecordingFactory final : public CsoVisualFactory {
 public:
  RecordingFactory() : previous_(CsoSetVisualFactory(this)) {}
  ~RecordingFactory() override { CsoSetVisualFactory(previous_); }
  CsvRoot* CreateVisual(const char* visualClass) override {
    return new RecordingVisual(visualClass);
  }

 private:
  CsoVisualFactory* previous_;
};

// Turns a null visual into the text "none", so that a missing visual can be expected like any
// class name. Pass only visuals made by RecordingFactory, as the cast is unchecked.
std::string ClassOf(const CsvRoot* visual) {
  return visual ? static_cast<const RecordingVisual*>(visual)->visualClass : "none";
}

// Scene and system visuals must be of the same class, so one name serves for both; the connect
// visual is given separately because it may be absent.
template <class T>
void ExpectVisuals(int32_t type, int32_t kind, const char* scene, const char* connect) {
  FakeSystemServices services;
  RecordingFactory factory;
  auto d = MakeIoDevice<T>(nullptr, type, kind);
  EXPECT_EQ(ClassOf(d->GetSceneVisual()), scene) << typeid(T).name();
  EXPECT_EQ(ClassOf(d->GetSystemVisual()), scene) << typeid(T).name();
  EXPECT_EQ(ClassOf(d->GetConnectVisual()), connect) << typeid(T).name();
  EXPECT_EQ(d->GetSceneVisual()->GetOwner(), d.get());
  // A clone's visuals take over the settings of the original's.
  IoDevicePtr<CsoObject> copy(d->Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(static_cast<RecordingVisual*>(copy->GetSceneVisual())->copiedFrom, d->GetSceneVisual());
}

TEST(InputOutputClasses, EachKindMakesItsOwnVisuals) {
  ExpectVisuals<CsdSwitch>(CsoTypeSwitch, 4, "CsvInput", "CsvInput");
  ExpectVisuals<CsdLevel>(CsoTypeLevel, 19, "CsvInput", "CsvInput");
  ExpectVisuals<CsdAcceleration>(CsoTypeAcceleration, 65, "CsvInput", "CsvInput");
  ExpectVisuals<CsdUserSwitch>(CsoTypeUserSwitch, 78, "CsvUserInput", "CsvUserInput");
  ExpectVisuals<CsdGesture>(CsoTypeGesture, 79, "CsvGesture", "CsvGesture");
  ExpectVisuals<CsdFlag>(CsoTypeFlag, 7, "CsvOutput", "CsvOutput");
  ExpectVisuals<CsdSign>(CsoTypeSign, 27, "CsvOutput", "CsvOutput");
  ExpectVisuals<CsdPiezoTune>(CsoTypePiezoTune, 72, "CsvOutput", "CsvOutput");
  ExpectVisuals<CsdMotor>(CsoTypeMotor, 11, "CsvMotor", "CsvMotor");
  // The buggy is the one kind here without a connect visual.
  ExpectVisuals<CsdBuggy>(CsoTypeBuggy, 41, "CsvBuggy", "none");
  ExpectVisuals<CsdServo>(CsoTypeServo, 76, "CsvServo", "CsvServo");
  ExpectVisuals<CsdLEDs>(CsoTypeLEDs, 67, "CsvLEDs", "CsvLEDs");
  ExpectVisuals<CsdMRadioRX>(CsoTypeRadioRX, 92, "CsvMRadioRX", "CsvMRadioRX");
  ExpectVisuals<CsdMRadioTX>(CsoTypeRadioTX, 91, "CsvMRadioTX", "CsvMRadioTX");
}

TEST(InputOutputClasses, AChangedFaceReloadsTheScenePicturesOnlyWhenTheyWereCurrent) {
  FakeSystemServices services;
  RecordingFactory factory;
  auto u = MakeIoDevice<CsdUserSwitch>(nullptr, CsoTypeUserSwitch, 94);
  auto* scene = static_cast<RecordingVisual*>(u->GetSceneVisual());
  auto* system = static_cast<RecordingVisual*>(u->GetSystemVisual());
  auto* connect = static_cast<RecordingVisual*>(u->GetConnectVisual());
  u->SetStyle(2);
  EXPECT_EQ(u->GetStyle(), 2);
  EXPECT_EQ(scene->reloads, 1);
  EXPECT_EQ(system->reloads, 1);
  EXPECT_EQ(connect->reloads, 1);
  // Pictures that are not current are left alone on a face change: the scene count stays at 1
  // while the system visual, still current, goes to 2.
  scene->current = false;
  u->SetStyle(1);
  EXPECT_EQ(scene->reloads, 1);
  EXPECT_EQ(system->reloads, 2);

  auto s = MakeIoDevice<CsdServo>(nullptr, CsoTypeServo, CsdKindPositionServo);
  // Switching a servo between position and rotation also counts as a changed face and reloads its
  // pictures.
  s->SetKind(CsdKindRotationServo);
  EXPECT_EQ(static_cast<RecordingVisual*>(s->GetConnectVisual())->reloads, 1);
  EXPECT_EQ(static_cast<RecordingVisual*>(s->GetSceneVisual())->reloads, 1);
}

TEST(InputOutputClasses, TheTwoStateRule) {
  FakeSystemServices services;
  CscSystem system;
  auto d = MakeIoDevice<CsdFlag>(&system, CsoTypeFlag, 7);
  struct Step {
    int32_t to;
    bool restarted;  // a change between 0 and 1 restarts the delay
    bool changed;
  };
  d->SetDelayLength(1000);
  // Traced from state 2: to 2 changes nothing, to 0 is a change without a delay, 0 to 1 restarts
  // the delay, 1 to 1 does nothing, and 1 to 2 and 2 to 0 are again untimed changes. A step into
  // or out of undefined thus never restarts the delay.
  const Step steps[] = {{2, false, false}, {0, false, true}, {1, true, true},
                        {1, false, false}, {2, false, true}, {0, false, true}};
  int32_t state = 2;
  for (const auto& s : steps) {
    // The changed mark is cleared so that each step is judged alone. The on request is not cleared
    // here, yet the fourth step expects 0 straight after the third set it, so it must not carry
    // over from one step to the next.
    d->SetChanged(0);
    CsdSetTwoState(*d, state, s.to);
    EXPECT_EQ(state, s.to);
    EXPECT_EQ(d->GetOnRequest() != 0, s.restarted) << s.to;
    EXPECT_EQ(d->GetChanged() != 0, s.changed) << s.to;
  }
}

}  // namespace
