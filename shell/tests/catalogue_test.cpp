/*
 * Tests the path from a catalogue code to finished objects in three stages: the lookups in the
 * catalogue rows, the factory that makes a single object, and the builder that joins several
 * objects into a buggy or a port. RecordingSounds stands in for the sound loader and FakeTarget
 * for the system, and both note what they were asked so that a test can compare it. Objects are
 * made without a system, so the tests release them themselves by detaching and then deleting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "media/items/media.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/motors.h"
#include "scene/devices/ports.h"
#include "scene/devices/state_sounds.h"
#include "scene/objects/scene_object.h"
#include "shell/catalogue/catalogue.h"
#include "shell/catalogue/composite_builder.h"
#include "shell/catalogue/object_factory.h"

namespace {

// Lets a unique_ptr release an object in the two steps used here, Detach before delete. A null
// result from the factory is harmless, as unique_ptr does not call its deleter for null.
struct DetachThenDelete {
  void operator()(CsoObject* object) const {
    object->Detach();
    delete object;
  }
};
using ObjectPtr = std::unique_ptr<CsoObject, DetachThenDelete>;

// Hands out a media item per sound file asked for, and remembers the names.
class RecordingSounds final : public CcdSoundSource {
 public:
  CaaMedia* LoadSound(CscSystem*, const char16_t* fileName) override {
    // The name is noted before the failure test, so a load that fails still shows up in names.
    names.emplace_back(fileName);
    if (failing) return nullptr;
    items.push_back(std::make_unique<CaaMedia>());
    return items.back().get();
  }
  std::vector<std::u16string> names;
  // Owns the items handed out. They sit behind unique_ptr, so their addresses stay the same when
  // the vector grows.
  std::vector<std::unique_ptr<CaaMedia>> items;
  bool failing = false;
};

// Reads the sound stored for one test kind. The reference cast throws for an object that is no
// device, which fails the test instead of passing as an empty sound.
CaaMedia* SoundOf(CsoObject& object, int32_t testKind) {
  auto& device = dynamic_cast<CsdDevice&>(object);
  return device.StateSounds().SoundForTest(testKind).GetSound();
}

}  // namespace

// Codes are plain integers, written as characters where they are printable: '!' is 33 and follows
// 32. Several rows can share a type, kind or variant, so the reverse lookups must settle on the
// first matching row.
TEST(Catalogue, HoldsEightySixRowsAndAnswersEachLookupByTheFirstMatch) {
  EXPECT_EQ(CsoCatalogue::Rows().size(), 86u);
  struct Case {
    int32_t code, type, kind, variant;
  };
  const Case cases[] = {
      {1, 11, 2, 1},    {6, 11, 2, 7},    {9, 11, 2, 8},    {10, 11, 2, 6},   {13, 11, 2, 13},
      {14, 1, 3, 0},    {21, 1, 38, 0},   {32, 4, 11, 0},   {'+', 4, 39, 0},  {',', 4, 40, 0},
      {'!', 17, 41, 0}, {'"', 14, 27, 0}, {'#', 15, 36, 0}, {'$', 16, 37, 0}, {'\'', 13, 15, 0},
      {'-', 18, 43, 0}, {'.', 18, 43, 0}, {'5', 18, 50, 0}, {'>', 19, 59, 0}, {'?', 3, 60, 0},
      {'@', 11, 2, 14}, {'B', 21, 62, 0}, {'C', 1, 63, 0},  {'E', 23, 65, 0}, {'L', 30, 72, 0},
      {'N', 11, 2, 15}, {'P', 32, 76, 0}, {'Q', 33, 78, 0}, {'R', 34, 79, 0}, {'V', 2, 93, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CsoCatalogue::TypeOf(c.code), c.type) << c.code;
    EXPECT_EQ(CsoCatalogue::KindOf(c.code), c.kind) << c.code;
    EXPECT_EQ(CsoCatalogue::VariantOf(c.code), c.variant) << c.code;
  }
  // Kind 43 stands in the rows '-' (45) and '.' (46), and the earlier one answers.
  EXPECT_EQ(CsoCatalogue::CodeOfKind(43), '-') << "the first of the two NOT gate rows";
  EXPECT_EQ(CsoCatalogue::CodeOfKind(2), 1);
  EXPECT_EQ(CsoCatalogue::CodeOfKind(60), '?');
  EXPECT_EQ(CsoCatalogue::CodeOfType(18), '-');
  EXPECT_EQ(CsoCatalogue::CodeOfType(23), 'E');
  // Variant and code are different numbers: variant 6 belongs to code 10, while code 6 has variant
  // 7.
  EXPECT_EQ(CsoCatalogue::CodeOfVariant(6), 10);
  EXPECT_EQ(CsoCatalogue::CodeOfVariant(15), 'N');
}

TEST(Catalogue, MissingKeysAnswerZero) {
  // 'V' (86) has a row and 'W' (87) has none, so this also tests just past a known code. Zero is
  // the not-found answer and therefore must not be a code itself.
  for (int32_t code : {0, int32_t{'W'}, int32_t{'Z'}, 87, -1, 200}) {
    EXPECT_EQ(CsoCatalogue::Find(code), nullptr) << code;
    EXPECT_EQ(CsoCatalogue::TypeOf(code), 0) << code;
    EXPECT_EQ(CsoCatalogue::KindOf(code), 0) << code;
  }
  EXPECT_EQ(CsoCatalogue::CodeOfKind(42), 0) << "no row makes a plain gate";
  EXPECT_EQ(CsoCatalogue::CodeOfKind(95), 0);
  EXPECT_EQ(CsoCatalogue::CodeOfType(12), 0);
  EXPECT_EQ(CsoCatalogue::CodeOfVariant(16), 0);
}

TEST(ObjectFactory, EachTypeCodeMakesItsClassOrNothing) {
  RecordingSounds sounds;
  CcdObjectFactory factory(&sounds);
  const int32_t withClass[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16,
                               17, 18, 19, 20, 21, 23, 25, 30, 31, 32, 33, 34, 36, 37};
  // Runs past both ends of the list, from -1 to 40, so that types without a class are tried as
  // well, such as 12 between 11 and 13.
  for (int32_t type = -1; type <= 40; ++type) {
    bool expected =
        std::find(std::begin(withClass), std::end(withClass), type) != std::end(withClass);
    EXPECT_EQ(CcdObjectFactory::HasClass(type), expected) << type;
    int32_t code = CsoCatalogue::CodeOfType(type);
    // The kind comes from the type's first catalogue row. A type without a row is asked for with
    // kind 0, and the object must then report 0.
    int32_t kind = code ? CsoCatalogue::KindOf(code) : 0;
    ObjectPtr object(factory.CreateByKind(nullptr, type, kind, 0));
    // HasClass and CreateByKind have to agree: an object comes back exactly for the listed types.
    ASSERT_EQ(object != nullptr, expected) << type;
    if (!object) continue;
    EXPECT_EQ(object->GetObjectType(), type);
    EXPECT_EQ(object->GetKind(), kind);
  }
}

TEST(ObjectFactory, CatalogueCharactersMakeTheirRows) {
  // This factory is made without a sound source.
  CcdObjectFactory factory;
  ObjectPtr buggy(factory.CreateFromCatalogue(nullptr, '!'));
  ASSERT_TRUE(buggy);
  EXPECT_NE(dynamic_cast<CsdBuggy*>(buggy.get()), nullptr);
  EXPECT_EQ(buggy->GetObjectType(), 17);
  EXPECT_EQ(buggy->GetKind(), 41);
  ObjectPtr caption(factory.CreateCaption(nullptr, 1));
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->GetObjectType(), 16);
  EXPECT_EQ(caption->GetKind(), 37);
  // Neither 87 nor 0 has a row, so the factory answers null instead of making a default object.
  EXPECT_EQ(factory.CreateFromCatalogue(nullptr, 'W'), nullptr);
  EXPECT_EQ(factory.CreateFromCatalogue(nullptr, 0), nullptr);
}

// The sounds sit in entries by test kind: 3 for going on, 4 for going off, 1 for being on and 5
// for staying on. The file lists are in the order in which the factory asks for them.
TEST(ObjectFactory, SomeKindsStartWithTheirDefaultSounds) {
  struct Case {
    int32_t code;
    std::vector<std::u16string> files;
    bool goesOn, goesOff, isOn;
  };
  // Code 30 lists one file twice because it is asked for once per entry; names counts requests,
  // not different files. Codes 27 and '+' ask for nothing.
  const Case cases[] = {
      {14, {u"Pushbut3.wav", u"Click.wav"}, true, true, false},
      {15, {u"Switch.wav", u"Click.wav"}, true, true, false},
      {28, {u"Buzz.wav"}, false, false, true},
      {30, {u"Cordswit.wav", u"Cordswit.wav"}, true, true, false},
      {31, {u"flapup.wav", u"flapdown.wav"}, true, true, false},
      {32, {u"Fan.wav"}, false, false, true},
      {29, {u"Alrmring.wav"}, false, false, true},
      {27, {}, false, false, false},
      {'+', {}, false, false, false},
  };
  for (const auto& c : cases) {
    // Declared before the object and so destroyed after it, which keeps the media items alive as
    // long as the device points at them.
    RecordingSounds sounds;
    CcdObjectFactory factory(&sounds);
    ObjectPtr object(factory.CreateFromCatalogue(nullptr, c.code));
    ASSERT_TRUE(object) << c.code;
    EXPECT_EQ(sounds.names, c.files) << c.code;
    EXPECT_EQ(SoundOf(*object, 3) != nullptr, c.goesOn) << c.code;
    EXPECT_EQ(SoundOf(*object, 4) != nullptr, c.goesOff) << c.code;
    EXPECT_EQ(SoundOf(*object, 1) != nullptr, c.isOn) << c.code;
    // For the silent kinds this compares null with null; for code 32 both entries must hold the
    // same item.
    EXPECT_EQ(SoundOf(*object, 5), SoundOf(*object, 1)) << "stays on shares the is-on entry";
  }
}

TEST(ObjectFactory, ASoundThatCannotLoadLeavesItsEntryEmpty) {
  RecordingSounds sounds;
  sounds.failing = true;
  CcdObjectFactory factory(&sounds);
  ObjectPtr button(factory.CreateFromCatalogue(nullptr, 14));
  ASSERT_TRUE(button);
  // Two names show that the second sound is still tried after the first has failed.
  EXPECT_EQ(sounds.names.size(), 2u);
  EXPECT_EQ(SoundOf(*button, 3), nullptr);
  EXPECT_EQ(SoundOf(*button, 4), nullptr);
}

// The thresholds 10, 20 and 50 are exact as doubles, so plain equality is enough.
TEST(ObjectFactory, LevelsSwitchOnAtTheirKindsThreshold) {
  struct Case {
    int32_t code;
    double threshold;
  };
  const Case cases[] = {{22, 20},  {23, 50},  {24, 50},  {25, 10},  {26, 10}, {'K', 50},
                        {'V', 50}, {'D', 10}, {'E', 10}, {'F', 10}, {'S', 10}};
  CcdObjectFactory factory;
  for (const auto& c : cases) {
    ObjectPtr object(factory.CreateFromCatalogue(nullptr, c.code));
    ASSERT_TRUE(object) << c.code;
    auto* level = dynamic_cast<CsdLevel*>(object.get());
    ASSERT_NE(level, nullptr) << c.code;
    EXPECT_EQ(level->GetThreshold(), c.threshold) << c.code;
  }
  // A temperature made by type and kind directly (kind 75 has no catalogue row).
  ObjectPtr temperature(factory.CreateByKind(nullptr, 2, 75, 0));
  // The threshold goes with the kind and not with the type: code 'V' is also type 2, but its kind
  // 93 starts at 50.
  EXPECT_EQ(dynamic_cast<CsdLevel&>(*temperature).GetThreshold(), 20);
}

namespace {

// A system stand-in: makes objects with the real factory, inserts them into a list,
// removes them as the system does (the others forget it, then detach and delete).
class FakeTarget final : public CcdCompositeTarget {
 public:
  // RemoveObject erases the entry it is given, so the loop ends. Going through it also makes the
  // remaining objects drop their pointers to an object before that object is deleted.
  ~FakeTarget() override {
    while (!inserted.empty()) RemoveObject(inserted.back());
  }
  CsoObject* CreateFromCatalogue(int32_t code) override {
    // Noted before the factory runs, so a code that makes nothing is listed too.
    created.push_back(code);
    return factory.CreateFromCatalogue(nullptr, code);
  }
  CsoObject* InsertObject(CsoObject* object) override {
    // failInsertAt is the number of inserts that succeed first. With 1, the first insert counts to
    // 1 and passes, the second counts to 2 and is refused. At -1 nothing is refused and nothing is
    // counted.
    if (failInsertAt >= 0 && ++inserts > failInsertAt) {
      // A refused object is destroyed here, so InsertObject takes ownership in both outcomes and
      // the builder must not touch the object after a null answer.
      Destroy(object);
      return nullptr;
    }
    inserted.push_back(object);
    return object;
  }
  void RemoveObject(CsoObject* object) override {
    auto it = std::find(inserted.begin(), inserted.end(), object);
    if (it != inserted.end()) inserted.erase(it);
    // The object has already left the list, so it is not asked to forget itself. The others must
    // drop their pointers before Destroy, or they would point at freed memory.
    for (CsoObject* other : inserted) other->ForgetObject(object);
    // Counts removals asked for through this method; an object refused by InsertObject is not
    // among them.
    ++removed;
    Destroy(object);
  }
  // The arranging calls just record their object, so a test can tell which step ran and for which
  // object.
  void ArrangeLinked(CsoObject* object) override { arranged.push_back(object); }
  void MoveReferencesClear(CsoObject* object) override { movedReferences.push_back(object); }
  void MoveLinkTargetsClear(CsoObject* object) override { movedTargets.push_back(object); }
  void MoveContentClear(CsoObject* object) override { movedContent.push_back(object); }

  CcdObjectFactory factory;
  std::vector<int32_t> created;
  std::vector<CsoObject*> inserted, arranged, movedReferences, movedTargets, movedContent;
  int failInsertAt = -1;
  int inserts = 0;
  int removed = 0;

 private:
  static void Destroy(CsoObject* object) {
    object->Detach();
    delete object;
  }
};

}  // namespace

// The motors are made and inserted before the buggy, yet it is the buggy that the call returns.
TEST(CompositeBuilding, BuggyComesWithTwoMotorsThatReferenceItAndEachOther) {
  FakeTarget target;
  CsoObject* buggy = CcdCreateObjectByCode(target, '!');
  ASSERT_NE(buggy, nullptr);
  EXPECT_EQ(buggy->GetObjectType(), 17);
  EXPECT_EQ(target.created, (std::vector<int32_t>{'+', ',', '!'}));
  ASSERT_EQ(target.inserted.size(), 3u);
  CsoObject* left = target.inserted[0];
  CsoObject* right = target.inserted[1];
  EXPECT_EQ(target.inserted[2], buggy);
  EXPECT_EQ(left->GetKind(), 39);
  EXPECT_EQ(right->GetKind(), 40);

  // The order matters: the buggy's references 0 and 1 are the motors that GetMotor(0) and
  // GetMotor(1) answer, and a motor lists the buggy first and the other motor second.
  ASSERT_EQ(buggy->References().GetSize(), 2);
  EXPECT_EQ(buggy->References().GetAt(0), left);
  EXPECT_EQ(buggy->References().GetAt(1), right);
  ASSERT_EQ(left->References().GetSize(), 2);
  EXPECT_EQ(left->References().GetAt(0), buggy);
  EXPECT_EQ(left->References().GetAt(1), right);
  ASSERT_EQ(right->References().GetSize(), 2);
  EXPECT_EQ(right->References().GetAt(0), buggy);
  EXPECT_EQ(right->References().GetAt(1), left);
  auto& asBuggy = dynamic_cast<CsdBuggy&>(*buggy);
  EXPECT_EQ(asBuggy.GetMotor(0), left);
  EXPECT_EQ(asBuggy.GetMotor(1), right);
  // One entry means that the buggy was arranged and the motors were not arranged separately.
  EXPECT_EQ(target.arranged, (std::vector<CsoObject*>{buggy}));
  EXPECT_EQ(target.movedReferences, (std::vector<CsoObject*>{buggy}));
}

// Unlike the buggy, a port goes in first and its parts follow. The pins hang on it as link targets
// rather than references, and a port with 4 pins makes 5 inserts.
TEST(CompositeBuilding, PortsComeWithFourPins) {
  struct Case {
    int32_t code;
    int32_t portType;
    int32_t pinType;
    int32_t pinKind;
  };
  // The pins match the catalogue rows '?' (type 3, kind 60) and 'C' (type 1, kind 63).
  const Case cases[] = {{'>', 19, 3, 60}, {'B', 21, 1, 63}};
  for (const auto& c : cases) {
    FakeTarget target;
    CsoObject* port = CcdCreateObjectByCode(target, c.code);
    ASSERT_NE(port, nullptr) << c.code;
    EXPECT_EQ(port->GetObjectType(), c.portType);
    ASSERT_EQ(port->GetLinkCount(), 4) << c.code;
    for (int32_t i = 0; i < 4; ++i) {
      CsoObject* pin = port->GetLinkTarget(i);
      ASSERT_NE(pin, nullptr);
      EXPECT_EQ(pin->GetObjectType(), c.pinType);
      EXPECT_EQ(pin->GetKind(), c.pinKind);
    }
    EXPECT_EQ(target.inserted.size(), 5u);
    EXPECT_EQ(target.inserted.front(), port) << "the port goes in before its pins";
    EXPECT_EQ(target.movedTargets, (std::vector<CsoObject*>{port}));
  }
}

TEST(CompositeBuilding, OtherCharactersMakeOneObject) {
  FakeTarget target;
  CsoObject* timer = CcdCreateObjectByCode(target, '%');
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->GetObjectType(), 7);
  // The content step is for the module made below; the timer must not trigger it.
  EXPECT_TRUE(target.movedContent.empty());
  CsoObject* module = CcdCreateObjectByCode(target, 1);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetObjectType(), 11);
  EXPECT_EQ(target.movedContent, (std::vector<CsoObject*>{module}));
  EXPECT_EQ(CcdCreateObjectByCode(target, 'W'), nullptr);
  // The unknown 'W' adds nothing, so the timer and the module remain the two inserts.
  EXPECT_EQ(target.inserted.size(), 2u);
}

// The value failAt is the number of parts already inserted when the next one is refused. For the
// buggy, 0 refuses the first motor and 2 refuses the buggy itself, which leaves two motors to
// remove.
TEST(CompositeBuilding, AFailureTakesDownEverythingMadeSoFar) {
  for (int failAt : {0, 1, 2}) {
    FakeTarget target;
    target.failInsertAt = failAt;
    EXPECT_EQ(CcdCreateObjectByCode(target, '!'), nullptr) << failAt;
    EXPECT_TRUE(target.inserted.empty()) << failAt;
    EXPECT_EQ(target.removed, failAt) << "the parts inserted before the failure";
  }
  // A port makes five inserts: 0 refuses the port, 1 its first pin and 4 its last pin, when the
  // port and three pins are already in.
  for (int failAt : {0, 1, 3, 4}) {
    FakeTarget target;
    target.failInsertAt = failAt;
    EXPECT_EQ(CcdCreateObjectByCode(target, '>'), nullptr) << failAt;
    EXPECT_TRUE(target.inserted.empty()) << failAt;
  }
}
