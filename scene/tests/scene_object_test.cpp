/*
 * Checks the base scene object: classification from its type and kind codes, references to other
 * objects, its three visuals and its archive layout. References are plain pointers that the object
 * does not own, so several tests check what deleting, forgetting or remapping a target does to the
 * entries. Initialise creates the visuals, the run hooks pass through to them, and Detach and
 * DeleteVisuals clear them. The archive tests read back what another object wrote, or load
 * hand-made bytes under a fixed schema.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/tests/scene_fakes.h"

namespace {

// Lets a test choose the codes and the alternate answer in the constructor, so that classification
// can be checked without real device classes.
class CodedObject final : public CsoObject {
 public:
  CodedObject(int32_t type, int32_t kind, bool alternate = false) : alternate_(alternate) {
    SetCodes(type, kind);
  }
  bool IsAlternate() const override { return alternate_; }

 private:
  bool alternate_;
};

TEST(SceneObject, ConstructedWithNoCodesAndChanged) {
  CsoObject o;
  EXPECT_EQ(o.GetOwner(), nullptr);
  EXPECT_EQ(o.GetObjectType(), 0);
  EXPECT_EQ(o.GetKind(), 0);
  EXPECT_EQ(o.GetChanged(), 1);
  EXPECT_EQ(o.GetUnregistered(), 0);
  EXPECT_EQ(o.References().GetSize(), 0);
  EXPECT_FALSE(o.HasProperties());
  EXPECT_EQ(o.VisitContent(nullptr, nullptr), 1);
  EXPECT_EQ(o.FindLink(&o), -1);
}

TEST(SceneObject, ClassificationByTypeAndKind) {
  struct Case {
    int32_t type, kind;
    bool entity, input, output, value, device;
  };
  // In these rows input, output and value exclude one another and each implies device, which
  // implies entity. The reverse fails: type 11 is an entity but no device, and type 33 is a device
  // in none of the three groups.
  const Case cases[] = {
      {0, 0, false, false, false, false, false},   {12, 0, false, false, false, false, false},
      {15, 36, false, false, false, false, false}, {16, 37, false, false, false, false, false},
      {1, 3, true, true, false, false, true},      {2, 18, true, true, false, false, true},
      {23, 65, true, true, false, false, true},    {3, 7, true, false, true, false, true},
      {30, 72, true, false, true, false, true},    {4, 11, true, false, true, false, true},
      {25, 67, true, false, true, false, true},    {7, 13, true, false, false, true, true},
      {31, 74, true, false, false, true, true},    {11, 2, true, false, false, false, false},
      {18, 43, true, false, false, false, true},   {19, 59, true, false, false, false, true},
      {33, 78, true, false, false, false, true},   {34, 79, true, false, false, false, true},
      {37, 92, true, false, false, false, true},   {17, 41, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    CodedObject o(c.type, c.kind);
    EXPECT_EQ(o.IsEntity(), c.entity) << c.type;
    EXPECT_EQ(o.IsInputDevice(), c.input) << c.type;
    EXPECT_EQ(o.IsOutputDevice(), c.output) << c.type;
    EXPECT_EQ(o.IsValueDevice(), c.value) << c.type;
    EXPECT_EQ(o.IsDevice(), c.device) << c.type;
  }
  EXPECT_TRUE(CodedObject(30, 72).IsOnOffOutput());
  EXPECT_FALSE(CodedObject(4, 11).IsOnOffOutput());
  EXPECT_TRUE(CodedObject(33, 94).IsScreenInput());
  EXPECT_TRUE(CodedObject(2, 19).IsLevelInput());
}

TEST(SceneObject, DisplayAndConditionGroups) {
  struct Case {
    int32_t type, kind;
    bool alternate;
    int32_t display, condition;
  };
  // Type alone does not settle the group. Type 4 has display group 8 with kind 73 but 9 with kind
  // 11, both with condition group 10; type 23 moves from 6 to 5 when alternate.
  const Case cases[] = {
      {17, 41, false, 3, 0},  {19, 59, false, 2, 0}, {21, 62, false, 2, 0}, {34, 79, false, 4, 4},
      {36, 91, false, 6, 6},  {37, 92, false, 6, 6}, {33, 78, false, 4, 4}, {4, 73, false, 8, 10},
      {32, 76, false, 9, 10}, {4, 11, false, 9, 10}, {3, 7, false, 10, 10}, {31, 74, false, 11, 11},
      {7, 13, false, 12, 12}, {1, 3, false, 4, 4},   {23, 65, true, 5, 5},  {2, 18, false, 6, 6},
      {18, 44, false, 7, 7},  {11, 2, false, 0, 0},  {23, 65, false, 6, 6},
  };
  for (const Case& c : cases) {
    CodedObject o(c.type, c.kind, c.alternate);
    EXPECT_EQ(o.DisplayGroup(), c.display) << c.type << "/" << c.kind;
    EXPECT_EQ(o.ConditionGroup(), c.condition) << c.type << "/" << c.kind;
  }
}

TEST(SceneObject, ForgettingNullsEveryEntryAndKeepsTheLength) {
  CsoObject owner, a, b;
  owner.References().Add(&a);
  owner.References().Add(&b);
  owner.References().Add(&a);
  owner.SetChanged(0);
  // Only the entry for b becomes null. Entries are not removed, so the indexes of the others stay
  // valid; the changed flag is set because an entry was found.
  owner.ForgetObject(&b);
  EXPECT_EQ(owner.GetChanged(), 1);
  owner.SetChanged(0);
  owner.ForgetObject(&a);
  EXPECT_EQ(owner.References().GetSize(), 3);
  EXPECT_EQ(owner.References().GetAt(0), nullptr);
  EXPECT_EQ(owner.References().GetAt(2), nullptr);
  EXPECT_FALSE(owner.UsesObject(&a));
  owner.SetChanged(0);
  owner.ForgetObject(&a);  // no longer used: nothing changes
  EXPECT_EQ(owner.GetChanged(), 0);
}

// No system owns these objects, so the destructor itself must reach the objects that refer to it.
// Only entries for the deleted object become null; index 1 of other keeps its target.
TEST(SceneObject, DeletingAnObjectNullsEveryReferenceToIt) {
  CsoObject owner, other;
  auto* doomed = new CsoObject;
  owner.References().Add(doomed);
  other.References().Add(doomed);
  other.References().Add(&owner);
  delete doomed;
  EXPECT_EQ(owner.References().GetAt(0), nullptr);
  EXPECT_EQ(other.References().GetAt(0), nullptr);
  EXPECT_EQ(other.References().GetAt(1), &owner);
}

// Counts what it is asked to forget.
class CountingObject final : public CsoObject {
 public:
  // The base call does the real clearing. Without it this object's references would dangle once
  // their target is deleted.
  void ForgetObject(const CsoObject* object) override {
    ++asked;
    CsoObject::ForgetObject(object);
  }
  int32_t asked = 0;
};

TEST(SceneObject, ObjectsForgottenTogetherAreLetGoByTheRestAndAskNobodyWhenDeleted) {
  CountingObject survivor;
  auto* a = new CountingObject;
  auto* b = new CountingObject;
  survivor.References().Add(a);
  survivor.References().Add(b);
  a->References().Add(b);
  b->References().Add(a);
  // The list may hold null and repeats: null is skipped and a counts once, so survivor is asked
  // twice, for a and for b.
  CsoObject::ForgetTogether({a, nullptr, b, a});
  EXPECT_EQ(survivor.References().GetAt(0), nullptr);
  EXPECT_EQ(survivor.References().GetAt(1), nullptr);
  EXPECT_EQ(survivor.asked, 2);
  // Neither is asked to forget the other: both go next.
  EXPECT_EQ(a->asked, 0);
  EXPECT_EQ(b->asked, 0);
  // Members of the group keep their pointers to each other, so after this call they should be
  // deleted and their references no longer followed.
  EXPECT_EQ(a->References().GetAt(0), b);
  // Nor is either asked about an object deleted before them.
  auto* other = new CsoObject;
  survivor.References().Add(other);
  delete other;
  EXPECT_EQ(survivor.References().GetAt(2), nullptr);
  EXPECT_EQ(survivor.asked, 3);
  EXPECT_EQ(a->asked, 0);
  // Forgotten once: a second call and their deletion ask nobody again.
  CsoObject::ForgetTogether({b});
  delete a;
  delete b;
  EXPECT_EQ(survivor.asked, 3);
}

TEST(SceneObject, DeletingADeviceNullsReferencesInsideValues) {
  FakeSystemServices services;
  TestDevice user;
  auto* source = new TestDevice;
  // The reference sits in an operand inside a state sound, not in References(), so both UsesObject
  // and the clearing on deletion must search the device's values too.
  user.StateSounds().Entry(4).Operand().SetReference(source);
  ASSERT_TRUE(user.UsesObject(source));
  delete source;
  EXPECT_EQ(user.StateSounds().Entry(4).Operand().GetReference(), nullptr);
}

TEST(SceneObject, RemapReplacesReferencesUnlessTheNewEntryIsNull) {
  CsoObject owner, a, b, a2;
  owner.References().Add(&a);
  owner.References().Add(&b);
  CsoObjectArray olds, news;
  olds.Add(&a);
  olds.Add(&b);
  // The arrays are paired by index: a becomes a2, and the null beside b means that b is kept.
  // Empty arrays replace nothing and give false.
  news.Add(&a2);
  news.Add(nullptr);
  EXPECT_TRUE(owner.RemapObjects(olds, news));
  EXPECT_EQ(owner.References().GetAt(0), &a2);
  EXPECT_EQ(owner.References().GetAt(1), &b);
  CsoObjectArray none;
  EXPECT_FALSE(owner.RemapObjects(none, none));
}

TEST(SceneObject, AssignCopiesCodesAndReferencesButNotOwnerOrWord) {
  CscSystem s1, s2;
  CsoObject a, ref;
  CodedObject source(5, 34);
  source.References().Add(&ref);
  source.SetOwner(&s2);
  a.SetOwner(&s1);
  a.SetUnregistered(3);
  a.Assign(source);
  EXPECT_EQ(a.GetObjectType(), 5);
  EXPECT_EQ(a.GetKind(), 34);
  EXPECT_EQ(a.References().GetAt(0), &ref);
  EXPECT_EQ(a.GetOwner(), &s1);
  EXPECT_EQ(a.GetUnregistered(), 3);
}

TEST(SceneObject, VisualsGetTheRunHooksInOrder) {
  std::vector<std::string> log;
  VisualObject o;
  o.log = &log;
  CsoCreateInfo info;
  info.objectType = 1;
  info.kind = 3;
  o.Initialise(info);
  ASSERT_NE(o.GetSceneVisual(), nullptr);
  o.OnRunStart();
  o.OnTick();
  o.OnRunStop();
  o.Detach();
  // Detach clears the system visual before the scene visual, unlike the run hooks, which go scene,
  // system, connect.
  const std::vector<std::string> expected = {"scene:start",  "system:start", "connect:start",
                                             "scene:tick",   "system:tick",  "connect:tick",
                                             "scene:stop",   "system:stop",  "connect:stop",
                                             "system:clear", "scene:clear",  "connect:clear"};
  EXPECT_EQ(log, expected);
  log.clear();
  o.DeleteVisuals();
  EXPECT_EQ(o.GetSceneVisual(), nullptr);
  EXPECT_EQ(log.size(), 6u);  // each visual cleared, then deleted
}

TEST(SceneObject, AFailedVisualRemovesAllAndPassesTheErrorOn) {
  std::vector<std::string> log;
  VisualObject o;
  o.log = &log;
  // The scene visual already exists when the system one throws, and the connect visual is never
  // made. The log therefore shows one clear and one delete.
  o.throwInSystem = true;
  CsoCreateInfo info;
  EXPECT_THROW(o.Initialise(info), std::runtime_error);
  EXPECT_EQ(o.GetSceneVisual(), nullptr);
  EXPECT_EQ(o.GetSystemVisual(), nullptr);
  EXPECT_EQ(o.GetConnectVisual(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"scene:clear", "scene:delete"}));
}

TEST(SceneObject, MediaIsAskedOfEveryVisual) {
  std::vector<std::string> log;
  VisualObject o;
  o.log = &log;
  o.Initialise(CsoCreateInfo{});
  // Any address serves as the item, since FakeVisual only compares pointers and never reads
  // through them.
  const auto* item = reinterpret_cast<const CaaMedia*>(&log);
  EXPECT_FALSE(o.UsesMedia(item));
  static_cast<FakeVisual*>(o.GetConnectVisual())->media = item;
  EXPECT_TRUE(o.UsesMedia(item));
}

TEST(SceneObject, APlainObjectRunsEveryHookWithoutEffect) {
  // Without Initialise there are no visuals, so the hooks must cope with null ones.
  CsoObject o;
  o.OnRunStart();
  o.OnHardwareStart();
  o.OnTick();
  o.OnRunPause();
  o.OnRunResume();
  o.OnRunStop();
  o.Detach();
  CsvColourArray colours;
  o.CollectColours(colours);
  EXPECT_TRUE(colours.empty());
}

TEST(SceneObjectArchive, RoundTripsCodesWordsVisualsAndReferences) {
  SceneClasses classes;
  CsoObject ref;
  CodedObject source(13, 15);
  source.SetChanged(0);
  source.SetUnregistered(7);
  source.References().Add(&ref);
  source.References().Add(nullptr);
  CxxMemoryArchive out;
  // Serialize is called directly, so no class is written for the object itself and it can be read
  // into a plain CsoObject. The referenced object does need a registered class.
  source.Serialize(out);
  CsoObject copy;
  CxxMemoryArchive in(out.GetBytes());
  copy.Serialize(in);
  EXPECT_EQ(copy.GetObjectType(), 13);
  EXPECT_EQ(copy.GetKind(), 15);
  EXPECT_EQ(copy.GetChanged(), 0);
  EXPECT_EQ(copy.GetUnregistered(), 7);
  ASSERT_EQ(copy.References().GetSize(), 2);
  ASSERT_NE(copy.References().GetAt(0), nullptr);
  EXPECT_EQ(copy.References().GetAt(1), nullptr);
  EXPECT_EQ(in.GetPosition(), out.GetBytes().size());
  // Loading made a new object for this reference and the array does not own it, so the test
  // deletes it.
  delete copy.References().GetAt(0);
}

TEST(SceneObjectArchive, LayoutOfTheFields) {
  SceneClasses classes;
  CodedObject o(0x1234, 0x5678);
  const std::vector<uint8_t> bytes = StoreBytes(o);
  // A null owner or object takes two bytes, the codes two each, and the two words and the count
  // four each: 24 bytes in all.
  const std::vector<uint8_t> expected = Bytes()
                                            .null()       // owner
                                            .u16(0x1234)  // type
                                            .u16(0x5678)  // kind
                                            .u32(1)       // changed
                                            .u32(0)       // unregistered
                                            .null()
                                            .null()
                                            .null()  // visuals
                                            .u32(0)  // references
                                            .b;
  EXPECT_EQ(bytes, expected);
}

TEST(SceneObjectArchive, AVisualHandedToTwoObjectsEndsTheLoad) {
  SceneClasses classes;
  VisualObject first;
  first.Initialise(CsoCreateInfo{});
  CxxMemoryArchive out;
  first.Serialize(out);
  // A second record is written by hand, up to its first visual, which is one that the first record
  // already holds. Reading it gives back the same instance, and accepting it would leave two
  // objects owning one visual.
  CsoWriteSystem(out, nullptr);
  CsoPutU16(out, 1);
  CsoPutU16(out, 3);
  CsoPutI32(out, 1);
  CsoPutI32(out, 0);
  CsoWriteObject(out, first.GetSystemVisual());  // the first object's visual again
  CsoObject a, b;
  CxxMemoryArchive in(out.GetBytes());
  a.Serialize(in);
  EXPECT_EQ(a.GetSystemVisual()->GetOwner(), &a);
  EXPECT_THROW(b.Serialize(in), CxxArchiveException);
  EXPECT_EQ(b.GetSystemVisual(), nullptr);
}

TEST(SceneObjectArchive, Schema108HasNoReferenceArray) {
  SceneClasses classes;
  FixedSchema schema(108);
  CsoObject o, stale;
  // The old entry must go although the bytes hold no array; otherwise a pointer from before the
  // load would survive it.
  o.References().Add(&stale);
  const std::vector<uint8_t> fixture =
      Bytes().null().u16(8).u16(14).u32(1).u32(0).null().null().null().b;
  LoadBytes(o, fixture);
  EXPECT_EQ(o.GetObjectType(), 8);
  EXPECT_EQ(o.References().GetSize(), 0);
}

TEST(SceneObjectArchive, Schema121ReadsAShortReferenceCount) {
  SceneClasses classes;
  FixedSchema schema(121);
  CsoObject o;
  // The count is 16 bits wide here, against 32 bits in the layout checked above. Null entries
  // still occupy their places, hence a size of 2.
  const std::vector<uint8_t> fixture =
      Bytes().null().u16(1).u16(3).u32(1).u32(0).null().null().null().u16(2).null().null().b;
  LoadBytes(o, fixture);
  EXPECT_EQ(o.References().GetSize(), 2);
}

TEST(SceneObjectArchive, ReadsVisualsByTheirClass) {
  SceneClasses classes;
  VisualObject source;
  source.Initialise(CsoCreateInfo{});
  const std::vector<uint8_t> bytes = StoreBytes(source);
  // The reader is a plain CsoObject, so the visuals' class can come only from the bytes, through
  // the FakeVisual entry in SceneClasses.
  CsoObject copy;
  LoadBytes(copy, bytes);
  EXPECT_NE(dynamic_cast<FakeVisual*>(copy.GetSceneVisual()), nullptr);
  EXPECT_NE(dynamic_cast<FakeVisual*>(copy.GetSystemVisual()), nullptr);
  EXPECT_NE(dynamic_cast<FakeVisual*>(copy.GetConnectVisual()), nullptr);
}

}  // namespace
