/*
 * Checks the registry through which archives find classes by name: its order and schemas, its
 * contents, and whether the registered classes can be written and read back. The registry is
 * shared by the whole program, so the Registered fixture fills it before a test and empties it
 * afterwards. RegisteredInOrder turns its linked list into a vector that the tests compare with
 * the fixed order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/persist/archive_error.h"
#include "base/persist/class_registry.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "shell/class_registration.h"

namespace {

// The registry in construction order: its head is the creator made last.
std::vector<const CxxDynamic*> RegisteredInOrder() {
  // GetNext leads from the newest creator to the oldest, so the collected list is reversed: a
  // chain C, B, A becomes A, B, C.
  std::vector<const CxxDynamic*> creators;
  for (const CxxDynamic* c = CxxDynamic::GetHead(); c; c = c->GetNext()) creators.push_back(c);
  std::reverse(creators.begin(), creators.end());
  return creators;
}

std::vector<std::string> Names(const std::vector<const CxxDynamic*>& creators) {
  std::vector<std::string> names;
  for (const CxxDynamic* c : creators) names.emplace_back(c->GetName());
  return names;
}

class Registered : public ::testing::Test {
 protected:
  void SetUp() override { KorvaneRegisterPersistentClasses(); }
  // Without this the creators would remain in the shared list for the next test.
  void TearDown() override { CxxUnregisterPersistentClasses(); }
};

}  // namespace

// The fixed order may name classes that are not registered here; these are left out of the
// expected list and of the schema check. A registered class that the order does not name makes the
// two lists differ and fails the test.
TEST_F(Registered, NamesAppearInTheFixedOrderWithTheirSchemas) {
  std::vector<const CxxDynamic*> creators = RegisteredInOrder();
  std::vector<std::string> expected;
  for (const auto& r : CxxClassRegistrationOrder())
    if (CxxDynamic::FindByName(r.name)) expected.emplace_back(r.name);
  EXPECT_EQ(Names(creators), expected);
  for (const auto& r : CxxClassRegistrationOrder()) {
    const CxxDynamic* c = CxxDynamic::FindByName(r.name);
    if (!c) continue;
    EXPECT_EQ(c->GetSchema(), r.schema) << r.name;
    EXPECT_EQ(c->GetMinSchema(), r.minSchema) << r.name;
  }
}

TEST_F(Registered, EveryLibrarysClassesAreThere) {
  // One or more names of each library's offer, so that a hook left out shows.
  const char* const names[] = {
      "CxObject",      "CxObArray",      "CxxFontSpec",     "CxxFileSpec",  // base
      "CsoCaption",    "CsoImage",       "CsdTimer",        "CsdOutPort",   // scene internals
      "CsmLink",       "CsdSwitch",      "CsdBuggy",        "CsdMRadioTX",  // scene devices
      "CsmCondition",  "CsmBiCondition",                                    // conditions
      "CsmLine",       "CsmLineArray",   "CsmLineRepeet",                   // sentences
      "CsmModule",     "CsmWorkspace",                                      // modules
      "CaaMedia",      "CxsWAV",         "CaaMediaManager",                 // media
      "CaaThumb",      "CaaMFPicICO",                                       // media pictures
      "CsvDevice",     "CsvRoot",                                           // visuals
      "CcdOptionData",                                                      // shell
      "CaaGraphScaleMinMax", "CaaMFCBar",   "CaaWins",                       // uikit records
  };
  for (const char* name : names) EXPECT_NE(CxxDynamic::FindByName(name), nullptr) << name;
}

// SetUp has registered once already, so this is a second call without unregistering. Duplicates or
// a changed order would show in the names.
TEST_F(Registered, RegisteringAgainBuildsTheSameRegistry) {
  std::vector<std::string> first = Names(RegisteredInOrder());
  KorvaneRegisterPersistentClasses();
  EXPECT_EQ(Names(RegisteredInOrder()), first);
}

TEST_F(Registered, EachClassRoundTripsByName) {
  std::set<std::string> typesDone;
  for (const CxxDynamic* creator : RegisteredInOrder()) {
    SCOPED_TRACE(creator->GetName());
    // Fails when two creators carry the same name, because the lookup would find just one of them.
    EXPECT_EQ(CxxDynamic::FindByName(creator->GetName()), creator);
    // Names that share one class (the older media names) are written under the one
    // found first for the class; each class is written once.
    if (!typesDone.insert(creator->GetTypeName()).second) continue;
    void* object = creator->CreateObject();
    ASSERT_NE(object, nullptr);

    CxxMemoryArchive out;
    bool written = false;
    // The exception is swallowed so that the object is deleted before ASSERT_TRUE leaves the test;
    // written then stays false.
    try {
      written = out.WriteObject(object, creator->GetTypeName());
    } catch (const CxxArchiveException&) {
    }
    creator->DeleteObject(object);
    ASSERT_TRUE(written);

    CxxMemoryArchive in(out.GetBytes());
    void* read = nullptr;
    bool loaded = false;
    try {
      loaded = in.ReadObject(read);
    } catch (const CxxArchiveException&) {
    }
    ASSERT_TRUE(loaded);
    ASSERT_NE(read, nullptr);
    // Reading used the creator found for the type, which may be registered under another name than
    // this one, so that creator also converts and deletes the result.
    const CxxDynamic* writer = CxxDynamic::FindByTypeName(creator->GetTypeName());
    ASSERT_NE(writer, nullptr);
    // For a class that has no CxObject base the answer is null and the type comparison is skipped.
    if (CxObject* root = writer->ToCxObject(read)) {
      EXPECT_STREQ(CxxTypeNameOf(*root), creator->GetTypeName());
    }
    // Bytes left over would be taken for the start of the next record in a longer file.
    EXPECT_EQ(in.GetPosition(), out.GetBytes().size()) << "the whole record is read";
    writer->DeleteObject(read);
  }
}
