/*
 * Checks that the internal device, caption, image and link classes are offered in start-up order,
 * survive an archive round trip when created by name, and ask the visual factory for the right
 * viewers. One name table drives both the order check and the round trip, so a class added at
 * start-up must be added there at the same place. The viewer tests install a recording factory
 * before any object is initialised, since the viewers are requested during Initialise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/persist/class_startup.h"
#include "scene/devices/internal_devices.h"
#include "scene/tests/internal_fakes.h"
#include "scene/tests/offer_order.h"

namespace {

// The classes in the order in which start-up registers them.
const char* const kNames[] = {"CsoCaption", "CsoImage",  "CsdValue",   "CsdTimer",
                              "CsdCounter", "CsdMemory", "CsdMessage", "CsdMusic",
                              "CsdLogger",  "CsdResult", "CsdSetter",  "CsdGate",
                              "CsdOutPort", "CsdInPort", "CsmLink",    "CsmLinkArray",
                              "CsdDeviceValueLEDs"};

TEST(InternalClasses, AreOfferedAtTheirPlaceInTheStartUpOrder) {
  ExpectOfferedInStartUpOrder(&CsdOfferInternalClasses, kNames, false);
}

// Ties the registration to a scope, so that it is undone even when an ASSERT leaves the test
// early.
struct Registered {
  Registered() { CxxRegisterPersistentClasses({&CsdOfferInternalClasses}); }
  ~Registered() { CxxUnregisterPersistentClasses(); }
};

TEST(InternalClasses, EachRoundTripsAsAnObjectRecordByItsName) {
  Registered registered;
  InternalServices services;
  for (const char* name : kNames) {
    CxxDynamic* creator = CxxDynamic::FindByName(name);
    ASSERT_NE(creator, nullptr) << name;
    void* made = creator->CreateObject();
    CxObject* object = creator->ToCxObject(made);
    if (std::string(name) == "CsmLinkArray") {
      // A container, embedded in its owner's record, not an object of its own.
      EXPECT_EQ(object, nullptr);
      creator->DeleteObject(made);
      continue;
    }
    ASSERT_NE(object, nullptr) << name;
    // Only devices carry a title; captions, images and links skip this and are compared by type
    // and length alone.
    if (auto* device = dynamic_cast<CsdDevice*>(object)) device->SetTitle(CxxTString(u"written"));
    CxxMemoryArchive out;
    CsoWriteObject(out, object);
    static int document;
    CxxMemoryArchive in(out.GetBytes());
    in.SetContext(&document);
    CxObject* read = CsoReadAnyObject(in);
    ASSERT_NE(read, nullptr) << name;
    EXPECT_EQ(typeid(*read), typeid(*object)) << name;
    // Ending exactly at the last byte shows that reading consumes as much as writing produced.
    EXPECT_EQ(in.GetPosition(), out.GetBytes().size()) << name;
    if (auto* copy = dynamic_cast<CsdDevice*>(read)) {
      EXPECT_EQ(copy->GetTitle().Std(), u"written") << name;
    }
    // The creator frees what it made, while the object read from the archive belongs to the test.
    creator->DeleteObject(made);
    delete read;
  }
}

// Returns the viewer classes in the order requested. The object is declared after the factory, so
// it is destroyed while the factory is still installed.
template <class T>
std::vector<std::string> VisualsOf(int32_t type, int32_t kind) {
  NamedVisuals visuals;
  auto object = MakeObject<T>(nullptr, type, kind);
  EXPECT_EQ(object->GetConnectVisual(), nullptr);
  return visuals.made;
}

TEST(InternalClasses, EachMakesItsSceneAndSystemViewers) {
  InternalServices services;
  using Made = std::vector<std::string>;
  // The two entries are the scene and the system viewer; CsoImage below asks for just one.
  EXPECT_EQ(VisualsOf<CsdTimer>(CsoTypeTimer, 13), (Made{"CsvValue", "CsvValue"}));
  EXPECT_EQ(VisualsOf<CsdMusic>(CsoTypeMusic, 17), (Made{"CsvValue", "CsvValue"}));
  EXPECT_EQ(VisualsOf<CsdSetter>(CsoTypeSetter, 74), (Made{"CsvValue", "CsvValue"}));
  EXPECT_EQ(VisualsOf<CsdLogger>(CsoTypeLogger, 12), (Made{"CsvLogger", "CsvLogger"}));
  EXPECT_EQ(VisualsOf<CsdGate>(CsoTypeGate, 44), (Made{"CsvGate", "CsvGate"}));
  EXPECT_EQ(VisualsOf<CsdOutPort>(CsoTypeOutPort, 59), (Made{"CsvOutPort", "CsvOutPort"}));
  EXPECT_EQ(VisualsOf<CsdInPort>(CsoTypeInPort, 62), (Made{"CsvInPort", "CsvInPort"}));
  EXPECT_EQ(VisualsOf<CsoImage>(CsoTypeImage, 36), (Made{"CsvImage"}));
}

TEST(InternalClasses, AViewerThatCannotBeMadeLeavesNoViewer) {
  InternalServices services;
  NamedVisuals visuals;
  // The factory throws for this class, and Initialise must pass the exception on while leaving
  // both viewer pointers null.
  visuals.failFor = "CsvGate";
  auto gate = std::make_unique<CsdGate>();
  CsoCreateInfo info;
  info.objectType = CsoTypeGate;
  info.kind = 45;
  EXPECT_THROW(gate->Initialise(info), std::runtime_error);
  EXPECT_EQ(gate->GetSceneVisual(), nullptr);
  EXPECT_EQ(gate->GetSystemVisual(), nullptr);
}

}  // namespace
