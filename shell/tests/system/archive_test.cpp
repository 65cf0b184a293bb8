/*
 * Writes stores and whole systems into memory archives and reads them back, to settle what the
 * reader accepts, rebuilds and refuses. StoreArchive holds a source entity filled with logging
 * objects; Write lays its lists out as a given schema would, and Read passes such bytes to a fresh
 * entity. Both set the document's schema before they create the archive that has this document as
 * its context. The system tests use RoundTrip instead, which carries a rig's system into a second
 * document.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/persist/archive_error.h"
#include "base/persist/class_registry.h"
#include "base/persist/memory_archive.h"
#include "base/persist/object_array.h"
#include "scene/devices/switch_inputs.h"
#include "shell/options/option_data.h"
#include "shell/tests/system/system_fakes.h"

namespace {

// Objects of a store read without a system: logging objects of the given types.
struct StoreArchive {
  StoreArchive() : creator("LoggingObject", 1, 1) {}

  CsoObject* Make(int32_t type) {
    // The object gets no system here, so it is added to source by hand; source keeps it and the
    // caller only borrows the pointer.
    auto* object = new LoggingObject(nullptr, "", type);
    source.Add(object);
    return object;
  }

  // The store's lists in the file order of `schema`, the run order as `order`.
  std::vector<uint8_t> Write(uint32_t schema, const CsoObjectArray& order, uint8_t pins) {
    // Counts are 16 or 32 bits by schema; the objects themselves are the same from 109.
    document.schema = schema;
    CxxMemoryArchive out;
    out.SetContext(static_cast<CscSystemDocument*>(&document));
    auto list = [&](int32_t n) { source.GetList(n).Serialize(out); };
    // The file order is not the numeric order: lists 14 and 15 come after 20, and the run order
    // follows the lists. Schema 112 gives lists 0 to 13, 16, 17, 18 and the run order; schema 115
    // puts 19 and then 14 before the run order.
    for (int32_t n = 0; n <= 13; ++n) list(n);
    list(16);
    if (schema >= 109) list(17);
    if (schema >= 110) list(18);
    if (schema >= 115) list(19);
    if (schema >= 116) list(20);
    if (schema >= 115) list(14);
    if (schema >= 127) list(15);
    // Serialize serves both directions and so is not const; this archive is writing, which is why
    // the cast is acceptable.
    if (schema >= 111) const_cast<CsoObjectArray&>(order).Serialize(out);
    if (schema >= 138) out.PutByte(pins);
    return out.GetBytes();
  }

  void Read(CcdEntity& into, uint32_t schema, const std::vector<uint8_t>& bytes) {
    document.schema = schema;
    CxxMemoryArchive in(bytes);
    in.SetContext(static_cast<CscSystemDocument*>(&document));
    into.Serialize(in);
  }

  ShellEnvironment environment;
  CxxDynamicCreator<LoggingObject> creator;
  DocumentSchema schemaService;
  FakeDocument document;
  // Declared last and so destroyed first, while the document, the creator and the environment
  // still exist.
  CcdEntity source;
};

// A null entry shows as -1, so it makes a comparison fail instead of being skipped.
std::vector<int32_t> TypesOf(const CsoObjectArray& list) {
  std::vector<int32_t> types;
  for (int32_t i = 0; i < list.GetSize(); ++i)
    types.push_back(list.GetAt(i) ? list.GetAt(i)->GetObjectType() : -1);
  return types;
}

TEST(EntityArchive, EveryListLayoutReadsBackWithListsRebuiltAndTheRunOrderSorted) {
  // The values stand on both sides of the steps in Write, such as 114 and 115, 126 and 127, 137
  // and 138, so a list read one schema too early or too late shifts the rest of the stream.
  const uint32_t schemas[] = {109, 110, 111, 112, 114, 115, 116, 126, 127, 137, 138, 143};
  for (uint32_t schema : schemas) {
    SCOPED_TRACE(schema);
    StoreArchive store;
    for (int32_t type : {11, 3, 7, 1, 17, 18, 19, 21, 20, 31, 16}) store.Make(type);
    // As stored by a file of that schema: in registration order, not sorted.
    const CsoObjectArray stored = store.source.GetRunOrder();
    const auto bytes = store.Write(schema, stored, 0);
    CcdEntity read;
    store.Read(read, schema, bytes);
    ASSERT_EQ(TypesOf(read.GetObjects()), TypesOf(store.source.GetObjects())) << schema;
    // List 0 has just been compared and the run order has its own sorting, so only the lists
    // between them are checked. Each must hold the matching types in object-list order.
    for (int32_t n = 1; n < CcdEntity::kRunOrder; ++n) {
      std::vector<int32_t> expected;
      for (int32_t type : TypesOf(read.GetObjects()))
        if (CcdEntity::ListHoldsType(n, type)) expected.push_back(type);
      EXPECT_EQ(TypesOf(read.GetList(n)), expected) << "schema " << schema << " list " << n;
    }
    // Type 16 takes no part in the run order, so eleven objects give ten entries. They are sorted
    // by run category, and equal categories keep their order: 7, 20 and 31 share one and stay as
    // they were made.
    EXPECT_EQ(TypesOf(read.GetRunOrder()),
              (std::vector<int32_t>{1, 21, 3, 7, 20, 31, 17, 19, 18, 11}))
        << schema;
    EXPECT_FALSE(read.IsRunOrderUnsorted());
    // Write was given 0, but the byte is in the stream only from schema 138. An older file leaves
    // the value at 1.
    EXPECT_EQ(read.GetPinsAutomatic(), schema >= 138 ? 0 : 1) << schema;
  }
}

TEST(EntityArchive, WritingAlwaysUsesTheNewestLayoutWithASortedRunOrder) {
  StoreArchive store;
  for (int32_t type : {11, 3, 1}) store.Make(type);
  store.source.SetPinsAutomatic(0);
  CxxMemoryArchive out;
  // No context is set on this archive, and the bytes still have to read back as schema 143.
  store.source.Serialize(out);
  CcdEntity read;
  store.Read(read, 143, out.GetBytes());
  EXPECT_EQ(TypesOf(read.GetRunOrder()), (std::vector<int32_t>{1, 3, 11}));
  EXPECT_EQ(read.GetPinsAutomatic(), 0);
  // The writer sorted the source's own run order too.
  EXPECT_FALSE(store.source.IsRunOrderUnsorted());
}

TEST(EntityArchive, AStoredRunOrderIsNeverTakenAsStored) {
  StoreArchive store;
  CsoObject* module = store.Make(11);
  CsoObject* input = store.Make(1);
  // The module stands before the input and the input is listed twice. The entity has to come back
  // with one input and then the module, so neither the order nor the duplicate survives.
  CsoObjectArray tampered;
  tampered.Add(module);
  tampered.Add(input);
  tampered.Add(input);
  CcdEntity read;
  store.Read(read, 143, store.Write(143, tampered, 1));
  EXPECT_EQ(TypesOf(read.GetRunOrder()), (std::vector<int32_t>{1, 11}));
}

TEST(EntityArchive, AForeignClassInTheObjectListIsAReadError) {
  StoreArchive store;
  CxxMemoryArchive out;
  // The plain object array accepts any persistent class, which makes it possible to write an
  // object list that an entity could not hold.
  CxObArray objects;
  auto* value = new CcdOptionData;
  objects.Items().push_back(store.Make(1));
  objects.Items().push_back(value);
  objects.Serialize(out);
  CcdEntity read;
  EXPECT_THROW(store.Read(read, 143, out.GetBytes()), CxxArchiveException);
  // What was read before the foreign record stays with the store, which frees it.
  EXPECT_EQ(TypesOf(read.GetObjects()), (std::vector<int32_t>{1}));
  // No store ever took this object, so the test frees it itself.
  delete value;
}

TEST(EntityArchive, AnObjectMetFirstOutsideTheObjectListIsAReadErrorAndFreedOnce) {
  StoreArchive store;
  store.Make(3);
  CxxMemoryArchive out;
  store.source.GetObjects().Serialize(out);
  // A switches list holding a switch the object list does not have.
  CsoObjectArray stray;
  // This object lives on the stack and belongs to no store; stray only refers to it while it is
  // written.
  LoggingObject extra(nullptr, "", 1);
  stray.Add(&extra);
  stray.Serialize(out);
  CcdEntity read;
  EXPECT_THROW(store.Read(read, 143, out.GetBytes()), CxxArchiveException);
  // The switch read from the second list ends in the object list although the read failed, so the
  // store has an owner's hold on it and frees it once.
  EXPECT_EQ(TypesOf(read.GetObjects()), (std::vector<int32_t>{3, 1}));
}

TEST(EntityArchive, TheSameObjectTwiceInTheObjectListIsAReadError) {
  StoreArchive store;
  CsoObject* lamp = store.Make(3);
  CsoObjectArray twice;
  twice.Add(lamp);
  twice.Add(lamp);
  CxxMemoryArchive out;
  twice.Serialize(out);
  CcdEntity read;
  EXPECT_THROW(store.Read(read, 143, out.GetBytes()), CxxArchiveException);
  // Only the first entry is kept; a second one would make the store free the same lamp twice.
  EXPECT_EQ(TypesOf(read.GetObjects()), (std::vector<int32_t>{3}));
}

TEST(EntityArchive, AnObjectInTheListOfAnotherTypeIsAReadError) {
  StoreArchive store;
  CsoObject* lamp = store.Make(3);
  CxxMemoryArchive out;
  store.source.GetObjects().Serialize(out);
  // The list after the object list is list 1, which holds switches. The lamp is a known object, so
  // it is its type and not its identity that is refused.
  CsoObjectArray wrong;
  wrong.Add(lamp);
  wrong.Serialize(out);
  CcdEntity read;
  EXPECT_THROW(store.Read(read, 143, out.GetBytes()), CxxArchiveException);
  EXPECT_EQ(TypesOf(read.GetObjects()), (std::vector<int32_t>{3}));
}

// The rig's system written as the root object of its document, then read back for
// another document; none when either way fails.
std::unique_ptr<CscSystem> RoundTrip(SystemRig& rig, FakeDocument& loaded) {
  CxxMemoryArchive out;
  out.SetContext(static_cast<CscSystemDocument*>(&rig.document));
  if (!out.WriteCxObject(rig.system.get())) return nullptr;
  CxxMemoryArchive in(out.GetBytes());
  in.SetContext(static_cast<CscSystemDocument*>(&loaded));
  CscSystem* read = nullptr;
  if (!in.ReadObjectAs(read)) return nullptr;
  // The archive gives a bare pointer; from here the caller owns the system and must destroy it
  // before the document it was loaded for.
  return std::unique_ptr<CscSystem>(read);
}

TEST(SystemArchive, ASystemRoundTripsAtTheNewestSchema) {
  SystemRig rig;
  DocumentSchema schemaService;
  CcdEntity& entity = rig.system->GetEntity();
  // These are catalogue codes, not types: 1 makes a type 11 module, 27 a type 3 lamp and 14 a type
  // 1 switch, hence the types 11, 3, 1 expected below.
  ASSERT_TRUE(entity.CreateFromCatalogue(1));
  ASSERT_TRUE(entity.CreateFromCatalogue(27));
  ASSERT_TRUE(entity.CreateFromCatalogue(14));
  rig.system->SetViewMode(1);
  // SetRunMode(3) would start a run on the board; only the stored mode is wanted here.
  rig.system->SetRunModeRaw(3);
  FakeDocument loaded;
  std::unique_ptr<CscSystem> owner = RoundTrip(rig, loaded);
  CscSystem* read = owner.get();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetDocument(), &loaded);
  EXPECT_EQ(loaded.active, read);
  EXPECT_EQ(read->GetViewMode(), 1);
  EXPECT_EQ(read->GetRunMode(), 3);
  EXPECT_EQ(TypesOf(read->GetEntity().GetObjects()), (std::vector<int32_t>{11, 3, 1}));
  EXPECT_EQ(TypesOf(read->GetEntity().GetRunOrder()), (std::vector<int32_t>{1, 3, 11}));
  for (int32_t i = 0; i < read->GetEntity().GetObjects().GetSize(); ++i)
    EXPECT_EQ(read->GetEntity().GetObjects().GetAt(i)->GetOwner(), read);
  rig.system->SetRunModeRaw(0);
  // The document's pointer is cleared before the system goes, so it never refers to a destroyed
  // one.
  loaded.active = nullptr;
  owner.reset();
}

// A screen button as an old file could hold it: kind 78 that toggles.
class OldButton final : public CsdUserSwitch {
 public:
  // The order matters: SetKind turns the toggle flag on, then SetCodes puts the kind back to
  // screen button, which leaves the old combination of button kind and set flag.
  void MakeToggling() {
    SetKind(true);
    SetCodes(GetObjectType(), CsdKindScreenButton);
  }
};

// Initialise registers the button with the system given in info, so the returned pointer is
// borrowed and must not be deleted.
CsdUserSwitch* MakeButton(CscSystem& system, bool toggling) {
  auto* button = new OldButton;
  CsoCreateInfo info;
  info.system = &system;
  info.objectType = CsoTypeUserSwitch;
  info.kind = CsdKindScreenButton;
  button->Initialise(info);
  if (toggling) button->MakeToggling();
  return button;
}

TEST(SystemArchive, OldScreenButtonsWithTheSwitchFlagBecomeScreenSwitches) {
  SystemRig rig;
  CsdUserSwitch* toggling = MakeButton(*rig.system, true);
  CsdUserSwitch* momentary = MakeButton(*rig.system, false);
  ASSERT_EQ(toggling->GetKind(), CsdKindScreenButton);
  ASSERT_EQ(toggling->GetToggles(), 1);
  // The flag decides, not the kind: both start as screen buttons, and only the toggling one
  // changes.
  rig.system->UpgradeScreenButtons();
  EXPECT_EQ(toggling->GetKind(), CsdKindScreenSwitch);
  EXPECT_EQ(momentary->GetKind(), CsdKindScreenButton);
}

TEST(SystemArchive, AScreenButtonOfTheNewestSchemaIsLeftAsStored) {
  SystemRig rig;
  DocumentSchema schemaService;
  // The stored object is an OldButton, so the reader needs a creator for that class while the
  // archive is read.
  CxxDynamicCreator<OldButton> creator("OldButton", 1, 1);
  MakeButton(*rig.system, true);
  FakeDocument loaded;
  std::unique_ptr<CscSystem> owner = RoundTrip(rig, loaded);
  CscSystem* read = owner.get();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->GetEntity().GetObjects().GetSize(), 1);
  // The button toggles, yet it keeps its kind: at the newest schema the combination is taken as
  // meant and is not converted.
  EXPECT_EQ(read->GetEntity().GetObjects().GetAt(0)->GetKind(), CsdKindScreenButton);
  loaded.active = nullptr;
}

TEST(SystemArchive, AScreenButtonReadFromASchema142FileBecomesAScreenSwitch) {
  SystemRig rig;
  DocumentSchema schemaService;
  CxxDynamicCreator<OldButton> creator("OldButton", 1, 1);
  MakeButton(*rig.system, true);
  MakeButton(*rig.system, false);
  // Both documents must name the same schema, since the writer and the reader each take the layout
  // from their own document.
  rig.document.schema = 142;
  FakeDocument loaded;
  loaded.schema = 142;
  std::unique_ptr<CscSystem> read = RoundTrip(rig, loaded);
  ASSERT_TRUE(read);
  const CsoObjectArray& objects = read->GetEntity().GetObjects();
  ASSERT_EQ(objects.GetSize(), 2);
  // Object order survives the round trip, so index 0 is the toggling button and index 1 the
  // momentary one.
  EXPECT_EQ(objects.GetAt(0)->GetKind(), CsdKindScreenSwitch);
  EXPECT_EQ(objects.GetAt(1)->GetKind(), CsdKindScreenButton);
  loaded.active = nullptr;
}

}  // namespace
