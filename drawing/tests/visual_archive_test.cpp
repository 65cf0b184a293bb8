// The archive form of every visual class, hand-made records of the device layout and of
// older gallery items, and scene objects that carry their visuals through the archive.
#include <gtest/gtest.h>

#include <typeinfo>

#include "base/persist/class_registry.h"
#include "drawing/tests/visual_fakes.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/object_visuals.h"
#include "drawing/visuals/visual_lists.h"
#include "scene/devices/switch_inputs.h"

namespace {

// Checks that visuals survive being stored and read back, and that their bytes keep a fixed
// layout. Round trips pass an object through StoreRecord and LoadRecord, compare the fields and
// often store it again to compare the bytes. Other tests spell a record out with Bytes, so a
// change made alike to the storing and the loading side still shows. Tests that read records set
// up a Registered first, since a record names its class and the reader has to find it by that
// name. Loaded objects belong to the test.
const char* const kVisualNames[] = {
    "CsvRoot",     "CsvCaption", "CsvGallery", "CsvImage",     "CsvModule",  "CsvDevice",
    "CsvInput",    "CsvInPort",  "CsvOutput",  "CsvMotor",     "CsvBuggy",   "CsvOutPort",
    "CsvLEDs",     "CsvServo",   "CsvValue",   "CsvLogger",    "CsvGate",    "CsvUserInput",
    "CsvGesture",  "CsvMRadioRX", "CsvMRadioTX"};
// Archived classes that are parts of a visual and not visuals themselves. They are counted among
// the offers, but the factory test leaves them out.
const char* const kPartNames[] = {"CsvAnimationShape", "CsvMovementShape", "CsvMovement",
                                  "CsvMedia"};

TEST(VisualClasses, OfferedInTheStartUpOrder) {
  CxxClassOffers offers;
  CsvOfferVisualClasses(offers);
  // 21 visuals, 4 parts and the one array class make 26 offers. A newly offered class needs an
  // entry in these tables, or the count no longer matches.
  EXPECT_EQ(offers.GetCount(), std::size(kVisualNames) + std::size(kPartNames) + 1);
  std::vector<std::string> order;
  for (const auto& r : CxxClassRegistrationOrder()) order.emplace_back(r.name);
  for (const char* name : kVisualNames) {
    EXPECT_NE(offers.Find(name), nullptr) << name;
    EXPECT_NE(std::find(order.begin(), order.end(), name), order.end()) << name;
  }
  EXPECT_NE(offers.Find("CsvRootArray"), nullptr);
}

TEST(VisualClasses, TheFactoryMakesEveryVisualClassByName) {
  Registered registered;
  for (const char* name : kVisualNames) {
    std::unique_ptr<CsvRoot> made(CsvVisualFactory().CreateVisual(name));
    ASSERT_NE(made, nullptr) << name;
    CxxDynamic* creator = CxxDynamic::FindByName(name);
    ASSERT_NE(creator, nullptr) << name;
    // The name leads to a class by two routes, the factory and the class registry. Comparing the
    // run-time type names proves that both make the same C++ class, so a visual is read back as
    // what the factory made.
    EXPECT_STREQ(creator->GetTypeName(), typeid(*made).name()) << name;
  }
  // An unknown name and a null name both give a null pointer, not an exception.
  EXPECT_EQ(CsvVisualFactory().CreateVisual("CsvNothing"), nullptr);
  EXPECT_EQ(CsvVisualFactory().CreateVisual(nullptr), nullptr);
}

TEST(VisualArchive, EveryVisualClassRoundTripsAsAnObjectRecord) {
  Registered registered;
  FakeSystem system;
  for (const char* name : kVisualNames) {
    std::unique_ptr<CsvRoot> made(CsvVisualFactory().CreateVisual(name));
    auto* visual = CsvVisualOf(made.get());
    ASSERT_NE(visual, nullptr) << name;
    visual->SetRect({-20, 30, 60, 90});
    // The second rectangle lies wholly left of the page, so the requested and the effective
    // rectangle differ and the record has to carry both.
    visual->SetRect({-200, 30, -120, 90});
    if (auto* device = dynamic_cast<CsvDeviceVisual*>(visual)) {
      // Values unlike the defaults, so a field that the record dropped would come back different.
      device->SetUseScenePictures(1);
      device->Media().restFrame = 3;
      device->Media().speed = 0.25;
      device->Media().shape.mode = kCsvModeBounce;
      device->Movement().shape.forwardRect = {1, 2, 3, 4};
      device->Movement().currentDistance = 12.5;
    }
    const auto bytes = StoreRecord(visual);
    size_t used = 0;
    std::unique_ptr<CxObject> read(LoadRecord(bytes, &used));
    ASSERT_NE(read, nullptr) << name;
    EXPECT_EQ(typeid(*read), typeid(*visual)) << name;
    // Storing and loading must agree on the length: a reader that stops early would leave the next
    // object in an archive starting at the wrong byte.
    EXPECT_EQ(used, bytes.size()) << name;
    auto* back = dynamic_cast<CsvRootVisual*>(read.get());
    ASSERT_NE(back, nullptr) << name;
    // The rectangle is 80 wide and is pushed right until one unit shows on the page, so it runs
    // from -79 to 1. The requested left edge stays at -200.
    EXPECT_EQ(back->GetRect().left, -79) << name;
    EXPECT_EQ(back->GetTrackRect().left, -200) << name;
    EXPECT_EQ(back->GetMoved(), 0) << name;
    // Storing the loaded visual again also covers fields that have no check of their own here.
    EXPECT_EQ(StoreRecord(back), bytes) << name;
    if (auto* device = dynamic_cast<CsvDeviceVisual*>(back)) {
      EXPECT_EQ(device->GetUseScenePictures(), 1) << name;
      EXPECT_EQ(device->Media().restFrame, 3) << name;
      // Loading marks the icons as stale.
      EXPECT_EQ(device->Media().iconsStale, 1) << name;
      EXPECT_EQ(device->Movement().shape.forwardRect.right, 3) << name;
    }
  }
}

TEST(VisualArchive, AMovedVisualLoadsUnmovedWithDefaultColours) {
  Registered registered;
  FakeShell shell;
  CsvCaption caption;
  caption.SetFillColour(PALETTERGB(1, 2, 3));
  // The move sets the moved flag, which the next line confirms, so the zero after loading comes
  // from the load and not from a flag that was never set.
  caption.MoveTo({5, 5, 50, 50}, nullptr);
  ASSERT_EQ(caption.GetMoved(), 1);
  std::unique_ptr<CxObject> read(LoadRecord(StoreRecord(&caption)));
  auto* back = dynamic_cast<CsvCaption*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMoved(), 0);
  // The fill colour is not part of the record, so the loaded caption has the default white and not
  // the colour set above.
  EXPECT_EQ(back->GetFillColour(), PALETTERGB(255, 255, 255));
}

// Appends what follows the class tag in the record of an untouched device visual: no owner, the
// effective and the requested rectangle, the frames, the animation and the movement. The argument
// is a copy, so the caller's own Bytes keeps just its tag.
Bytes DefaultDeviceBody(Bytes b) {
  b.null().rect(1, 2, 30, 40).rect(1, 2, 30, 40);
  // Frames: the array's untagged class record, capacity, entries, records.
  b.u16(1).u16(13);
  // The 13 written before it is the length of this name, whose characters follow one byte each
  // with no terminating zero.
  for (const char* p = "CaaMediaArray"; *p; ++p) b.u8(static_cast<uint8_t>(*p));
  b.i32(0).i32(0).i32(0);
  // Animation shape, then the frame state.
  b.i32(500).u16(0).u16(2);
  // In order: rest frame, off shows rest, forwards, speed, reversed, step length, last tick and
  // current frame. The target frame is not stored.
  b.i32(1).i32(0).i32(1).f64(1.0).i32(0).u32(0).u32(0).i32(0);
  // Movement shape: back, rest, forward; then the movement state.
  b.i32(5000).u16(0).u16(2).rect(0, 0, 0, 0).rect(0, 0, 0, 0).rect(0, 0, 0, 0);
  // The first and third numbers are the lowest and highest distance. After the reserved rectangle
  // come the current distance, last tick, reversed, forwards, speed and current rectangle.
  b.f64(0).f64(0).f64(0).rect(0, 0, 0, 0).f64(0).u32(0).i32(0).i32(1).f64(1.0).rect(0, 0, 0, 0);
  // The closing number is the flag for using scene pictures.
  b.i32(0);
  return b;
}

TEST(VisualArchive, DeviceRecordHasTheDocumentedLayout) {
  Registered registered;
  CsvOutput visual;
  // Setting the visual's rectangle leaves the movement rectangles at zero, as the expected body
  // shows.
  visual.SetRect({1, 2, 30, 40});
  Bytes expected;
  expected.cls("CsvOutput");
  EXPECT_EQ(StoreRecord(&visual), DefaultDeviceBody(expected).b);
}

TEST(VisualArchive, DeviceRecordFieldsReadFromAHandMadeRecord) {
  Registered registered;
  Bytes b;
  b.cls("CsvMotor").null().rect(10, 10, 50, 50).rect(10, 10, 50, 50);
  b.u16(1).u16(13);
  for (const char* p = "CaaMediaArray"; *p; ++p) b.u8(static_cast<uint8_t>(*p));
  // A capacity of 4 with no entries: the array may have room without holding a single frame.
  b.i32(4).i32(0).i32(0);
  b.i32(300).u16(2).u16(1);
  // Neighbouring fields differ from one another or from their defaults where they can, so reading
  // two of them in the wrong order would show in the checks below.
  b.i32(2).i32(1).i32(0).f64(0.5).i32(1).u32(75).u32(1234).i32(3);
  // The rectangles lie at 0, 10 and 90, which agrees with the distances -10 and 80 that follow.
  b.i32(900).u16(1).u16(0).rect(0, 10, 40, 50).rect(10, 10, 50, 50).rect(90, 10, 130, 50);
  b.f64(-10).f64(0).f64(80).rect(7, 7, 7, 7).f64(20).u32(99).i32(1).i32(0).f64(2.0);
  b.rect(30, 10, 70, 50).i32(1);
  size_t used = 0;
  std::unique_ptr<CxObject> read(LoadRecord(b.b, &used));
  auto* v = dynamic_cast<CsvMotor*>(read.get());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(used, b.b.size());
  const CsvMedia& m = v->Media();
  EXPECT_EQ(m.shape.interval, 300);
  EXPECT_EQ(m.shape.mode, kCsvModeLoop);
  EXPECT_EQ(m.shape.stopMode, kCsvStopJump);
  EXPECT_EQ(m.restFrame, 2);
  EXPECT_EQ(m.offShowsRest, 1);
  EXPECT_EQ(m.forwards, 0);
  EXPECT_DOUBLE_EQ(m.speed, 0.5);
  EXPECT_EQ(m.reversed, 1);
  EXPECT_EQ(m.stepMs, 75u);
  EXPECT_EQ(m.lastTick, 1234u);
  // The stored frame number is checked against the frames that were really read. With none there,
  // 3 would point past the end, so it falls back to 0.
  EXPECT_EQ(m.currentFrame, 0) << "frame 3 of a record that stores no frames";
  // The record has no target frame, so a loaded media starts without one, written as -1.
  EXPECT_EQ(m.targetFrame, -1);
  const CsvMovement& mv = v->Movement();
  EXPECT_EQ(mv.shape.interval, 900);
  EXPECT_EQ(mv.shape.backRect.left, 0);
  EXPECT_EQ(mv.shape.restRect.left, 10);
  EXPECT_EQ(mv.shape.forwardRect.left, 90);
  EXPECT_DOUBLE_EQ(mv.minDistance, -10);
  EXPECT_DOUBLE_EQ(mv.maxDistance, 80);
  EXPECT_EQ(mv.reserved.left, 7);
  EXPECT_DOUBLE_EQ(mv.currentDistance, 20);
  EXPECT_EQ(mv.lastTick, 99u);
  EXPECT_EQ(mv.reversed, 1);
  EXPECT_EQ(mv.forwards, 0);
  EXPECT_DOUBLE_EQ(mv.speed, 2.0);
  EXPECT_EQ(mv.currentRect.left, 30);
  EXPECT_EQ(v->GetUseScenePictures(), 1);
}

// A caption's record: no owner, then the rectangle and the requested rectangle.
std::vector<uint8_t> CaptionRecord(const RECT& rect, const RECT& track) {
  Bytes b;
  b.cls("CsvCaption").null();
  b.rect(rect.left, rect.top, rect.right, rect.bottom);
  b.rect(track.left, track.top, track.right, track.bottom);
  return b.b;
}

TEST(VisualArchive, StoredRectanglesAreLimitedAsASetRectLimitsThem) {
  Registered registered;
  struct Case {
    const char* name;
    RECT rect, track;
    RECT wantRect, wantTrack;
  };
  // Far beyond the page, yet low enough that adding 50 still fits in 32 bits.
  const int32_t big = 2000000000;
  // Swapped edges are put in order. A rectangle too far out is moved back with its size kept, so
  // 50 by 40 ends at 4096 and starts at 4046 and 4056. An empty one grows by a unit to the left
  // and top, but the requested rectangle stays empty.
  const Case cases[] = {
      {"as saved", {10, 20, 60, 80}, {10, 20, 60, 80}, {10, 20, 60, 80}, {10, 20, 60, 80}},
      {"upside down", {60, 80, 10, 20}, {60, 80, 10, 20}, {10, 20, 60, 80}, {10, 20, 60, 80}},
      {"far outside", {big, big, big + 50, big + 40}, {big, big, big + 50, big + 40},
       {4046, 4056, 4096, 4096}, {4046, 4056, 4096, 4096}},
      {"empty", {30, 30, 30, 30}, {30, 30, 30, 30}, {29, 29, 30, 30}, {30, 30, 30, 30}},
      // The effective rectangle follows the requested one, whatever was stored for it.
      {"apart", {500, 500, 900, 900}, {-200, 30, -120, 90}, {-79, 30, 1, 90},
       {-200, 30, -120, 90}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CxObject> read(LoadRecord(CaptionRecord(c.rect, c.track)));
    auto* v = dynamic_cast<CsvCaption*>(read.get());
    ASSERT_NE(v, nullptr) << c.name;
    const RECT& r = v->GetRect();
    const RECT& t = v->GetTrackRect();
    EXPECT_TRUE(r.left == c.wantRect.left && r.top == c.wantRect.top &&
                r.right == c.wantRect.right && r.bottom == c.wantRect.bottom)
        << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_TRUE(t.left == c.wantTrack.left && t.top == c.wantTrack.top &&
                t.right == c.wantTrack.right && t.bottom == c.wantTrack.bottom)
        << c.name << ": " << t.left << "," << t.top << "," << t.right << "," << t.bottom;
  }
}

TEST(VisualArchive, AVisualListRefusesARecordOfAnotherClass) {
  Registered registered;
  // A media can be stored as an object record, so writing the list succeeds and the refusal comes
  // from the reading side.
  CsvMedia notAVisual;
  CsvRootArray array;
  array.Add(&notAVisual);
  CxxMemoryArchive out;
  array.Serialize(out);
  // The object lives on the stack, so the list has to let go of it without deleting it.
  array.RemoveAll();
  // Just the address of this variable matters, as a context for the archive.
  static int document;
  CxxMemoryArchive in(out.GetBytes());
  in.SetContext(&document);
  CsvRootArray back;
  EXPECT_ANY_THROW(back.Serialize(in));
  // The refused object must not stay behind in the list.
  EXPECT_EQ(back.GetCount(), 0);
}

TEST(VisualArchive, ATruncatedRecordFailsTheLoad) {
  Registered registered;
  CsvServo visual;
  auto bytes = StoreRecord(&visual);
  // The record now ends in the middle of its data, and the load has to throw instead of returning
  // a half-filled visual.
  bytes.resize(bytes.size() - 5);
  EXPECT_ANY_THROW(std::unique_ptr<CxObject>(LoadRecord(bytes)));
}

// An owner whose body is one number, as the oldest gallery items stored it.
class FixtureOwner final : public CsoObject {
 public:
  // The body is a single number, so reading it a second time simply replaces the value. The
  // gallery test below relies on this to tell one read from two.
  void Serialize(CxxArchive& archive) override {
    if (archive.IsStoring())
      CsoPutI32(archive, value);
    else
      value = CsoGetI32(archive);
  }
  int32_t value = 0;
};

TEST(VisualArchive, OlderGalleryItemsCarryTheirObjectAfterTheVisual) {
  struct Case {
    uint32_t schema;
    int32_t value;
    bool whole;
  };
  // At schemas 105 and 106 the owner's body is read again after the visual, so 9 replaces 7 and
  // the record is used up. At 107 and 143 the value stays 7 and the last four bytes are left
  // unread.
  const Case cases[] = {{106, 9, true}, {105, 9, true}, {107, 7, false}, {143, 7, false}};
  Registered registered;
  // Makes the local class known by name, so the reader can create it. It has to stay alive while
  // the records are read.
  CxxDynamicCreator<FixtureOwner> owner{"FixtureOwner", 1, 1};
  for (const Case& c : cases) {
    // Set anew for each case and in place before the read, because the schema decides whether the
    // trailing number is consumed.
    FixedSchema schema(c.schema);
    Bytes b;
    b.cls("CsvGallery").cls("FixtureOwner").i32(7).rect(0, 0, 10, 10).rect(0, 0, 10, 10).i32(9);
    static int document;
    CxxMemoryArchive in(b.b);
    in.SetContext(&document);
    std::unique_ptr<CxObject> read(CsoReadAnyObject(in));
    auto* gallery = dynamic_cast<CsvGallery*>(read.get());
    ASSERT_NE(gallery, nullptr) << c.schema;
    auto* o = dynamic_cast<FixtureOwner*>(gallery->GetOwner());
    ASSERT_NE(o, nullptr) << c.schema;
    EXPECT_EQ(o->value, c.value) << c.schema;
    EXPECT_EQ(in.GetPosition() == b.b.size(), c.whole) << c.schema;
    // The gallery item does not delete the owner it read, so the test has to.
    delete o;
  }
}

TEST(VisualArchive, ADeviceWithItsThreeVisualsRoundTrips) {
  Registered registered;
  FakeSystem system;
  FakeShell shell;
  VisualFactoryInstalled factory;
  auto sw = MakeDevice<CsdSwitch>(nullptr, CsoTypeSwitch, 4);
  CsvRootVisual* visuals[] = {CsvVisualOf(sw->GetSceneVisual()), CsvVisualOf(sw->GetSystemVisual()),
                              CsvVisualOf(sw->GetConnectVisual())};
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_NE(visuals[i], nullptr) << i;
    // The left edges are 0, 10 and 20, so two visuals that changed places in the record would be
    // noticed.
    visuals[i]->SetRect({10 * i, 20, 10 * i + 50, 70});
  }
  // Set on the system visual alone, to show that the flag returns on the visual it was stored for.
  dynamic_cast<CsvDeviceVisual*>(visuals[1])->SetUseScenePictures(1);
  const auto bytes = StoreRecord(sw.get());
  size_t used = 0;
  DevicePtr<CsoObject> read(dynamic_cast<CsoObject*>(LoadRecord(bytes, &used)));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(used, bytes.size());
  CsvRoot* back[] = {read->GetSceneVisual(), read->GetSystemVisual(), read->GetConnectVisual()};
  for (int32_t i = 0; i < 3; ++i) {
    auto* v = dynamic_cast<CsvInput*>(back[i]);
    ASSERT_NE(v, nullptr) << i;
    // The owner must be the newly read device and not the one that was stored: the link inside the
    // record is restored to the object being loaded.
    EXPECT_EQ(v->GetOwner(), read.get()) << i;
    EXPECT_EQ(v->GetRect().left, 10 * i) << i;
  }
  EXPECT_EQ(dynamic_cast<CsvDeviceVisual*>(back[1])->GetUseScenePictures(), 1);
  EXPECT_EQ(StoreRecord(read.get()), bytes);
}

TEST(VisualArchive, VisualArrayStoresACountAndOneRecordEach) {
  Registered registered;
  CsvCaption a;
  CsvModule b;
  a.SetRect({1, 1, 5, 5});
  b.SetRect({2, 2, 6, 6});
  CsvRootArray array;
  array.Add(&a);
  // An empty slot is stored as a record of its own, so the visual after it keeps index 2.
  array.Add(nullptr);
  array.Add(&b);
  CxxMemoryArchive out;
  array.Serialize(out);
  static int document;
  CxxMemoryArchive in(out.GetBytes());
  in.SetContext(&document);
  CsvRootArray back;
  back.Serialize(in);
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_NE(dynamic_cast<CsvCaption*>(back.Get(0)), nullptr);
  EXPECT_EQ(back.Get(1), nullptr);
  EXPECT_EQ(back.Get(2)->GetRect().left, 2);
  // The loaded visuals were created by the read, so this list deletes them. The list that was
  // stored points at stack objects and must not be emptied this way.
  back.DeleteAll();
  EXPECT_EQ(back.GetCount(), 0);
}

}  // namespace
