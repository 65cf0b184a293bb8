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

namespace {

// The classes in the order in which start-up registers them.
const char* const kNames[] = {
    "CsdInput",     "CsdSwitch",     "CsdLevel",   "CsdOutput",    "CsdFlag",         "CsdSign",
    "CsdMotor",     "CsdBuggy",      "CsdLEDs",    "CsdPiezoTune", "CsdAcceleration", "CsdServo",
    "CsdUserInput", "CsdUserSwitch", "CsdGesture", "CsdMRadioRX",  "CsdMRadioTX"};

struct Registered {
  Registered() { CxxRegisterPersistentClasses({&CsdOfferInputOutputClasses}); }
  ~Registered() { CxxUnregisterPersistentClasses(); }
};

TEST(InputOutputClasses, AreOfferedAtTheirPlaceInTheStartUpOrder) {
  CxxClassOffers offers;
  CsdOfferInputOutputClasses(offers);
  EXPECT_EQ(offers.GetCount(), std::size(kNames));
  std::vector<std::string> order;
  for (const auto& r : CxxClassRegistrationOrder()) order.emplace_back(r.name);
  size_t last = 0;
  for (const char* name : kNames) {
    EXPECT_NE(offers.Find(name), nullptr) << name;
    auto at = std::find(order.begin(), order.end(), name);
    ASSERT_NE(at, order.end()) << name;
    const size_t position = static_cast<size_t>(at - order.begin());
    EXPECT_GT(position, last) << name;
    last = position;
  }
  auto device = std::find(order.begin(), order.end(), "CsdDevice");
  ASSERT_NE(device, order.end());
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
    ASSERT_NE(device, nullptr) << name;
    device->SetTitle(CxxTString(u"written"));
    CxxMemoryArchive out;
    CsoWriteObject(out, object);
    static int document;
    CxxMemoryArchive in(out.GetBytes());
    in.SetContext(&document);
    CxObject* read = CsoReadAnyObject(in);
    ASSERT_NE(read, nullptr) << name;
    EXPECT_EQ(typeid(*read), typeid(*object)) << name;
    EXPECT_EQ(in.GetPosition(), out.GetBytes().size()) << name;
    auto* copy = dynamic_cast<CsdDevice*>(read);
    ASSERT_NE(copy, nullptr) << name;
    EXPECT_EQ(copy->GetTitle().Std(), u"written") << name;
    creator->DeleteObject(made);
    delete copy;
  }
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
  const Step steps[] = {{2, false, false}, {0, false, true}, {1, true, true},
                        {1, false, false}, {2, false, true}, {0, false, true}};
  int32_t state = 2;
  for (const auto& s : steps) {
    d->SetChanged(0);
    CsdSetTwoState(*d, state, s.to);
    EXPECT_EQ(state, s.to);
    EXPECT_EQ(d->GetOnRequest() != 0, s.restarted) << s.to;
    EXPECT_EQ(d->GetChanged() != 0, s.changed) << s.to;
  }
}

}  // namespace
