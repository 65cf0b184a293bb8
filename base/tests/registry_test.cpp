// The class registry, the start-up registration order and the start-up texts.
#include "base/persist/class_registry.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <stdexcept>
#include <string>

#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "base/persist/object_array.h"
#include "base/persist/object_list.h"
#include "base/persist/startup_texts.h"

namespace {

// Derives from CxObject, so a creator's ToCxObject can hand it back as a CxObject pointer. The
// class beneath it does not, and its creator returns null there.
class FakeMedia : public CxObject {};
// Has no CxObject base. The archive code reaches it through the CxxArchiveOperation specialization
// below, and `ran` records that the call arrived.
class FakeDocument {
 public:
  int ran = 0;
  void SerializeContents(CxxArchive&) { ++ran; }
};

const char* const kMediaNames[] = {"CaaMedia",  "CxiAFF",    "CxiDIB",    "CxiJPG",    "CxiWMF",
                                   "CxiEMF",    "CaaPicAFF", "CaaPicDIB", "CaaPicJPG", "CaaPicWMF",
                                   "CaaPicEMF", "CaaPicSVG", "CxsWAV"};

// The start index 12 is the last of the thirteen names, so it has to change together with the
// length of kMediaNames. All the names share one C++ type, which makes lookups by type ambiguous
// and lookups by name exact.
void OfferFakeMedia(CxxClassOffers& offers) {
  // Offered out of order on purpose: the table decides the order.
  for (int i = 12; i >= 0; --i) offers.Offer<FakeMedia>(kMediaNames[i]);
}

}  // namespace

// A specialization has to be declared in the namespace of its primary template, so the anonymous
// namespace is closed above and reopened below. It also has to come before the first use that
// would instantiate it for FakeDocument, which the offer below may do.
template <>
struct CxxArchiveOperation<FakeDocument> {
  static void Run(CxxArchive& ar, FakeDocument& doc) { doc.SerializeContents(ar); }
};

namespace {

void OfferFakeDocument(CxxClassOffers& offers) {
  offers.Offer<FakeDocument>("CWrenDoc");
}

// Registers before each test and unregisters after it, so no creator from one test is still linked
// when the next one starts.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override { CxxRegisterPersistentClasses({&OfferFakeMedia, &OfferFakeDocument}); }
  void TearDown() override { CxxUnregisterPersistentClasses(); }
};

TEST_F(Registry, MediaItemsAreFoundUnderThirteenNames) {
  CxxDynamic* wav = CxxDynamic::FindByName("CxsWAV");
  ASSERT_NE(wav, nullptr);
  EXPECT_EQ(wav->GetSchema(), 1u);
  // The object comes back as an untyped pointer. ToCxObject restores the type, and DeleteObject
  // must be called on the same creator, because a void pointer gives delete no destructor to run.
  void* made = wav->CreateObject();
  EXPECT_NE(dynamic_cast<FakeMedia*>(wav->ToCxObject(made)), nullptr);
  wav->DeleteObject(made);
  ASSERT_NE(CxxDynamic::FindByName("CaaMedia"), nullptr);
  EXPECT_EQ(CxxDynamic::FindByName("CaaMedia")->GetSchema(), 5u);
  // Thirteen creators match this type name. The search starts at the head of the list, where the
  // latest registration sits, so CxsWAV wins over CaaMedia.
  EXPECT_STREQ(CxxDynamic::FindByTypeName(typeid(FakeMedia).name())->GetName(), "CxsWAV");
}

TEST_F(Registry, MediaItemIsWrittenUnderTheLastRegisteredName) {
  FakeMedia m;
  CxxMemoryArchive out;
  out.WriteCxObject(&m);
  // After the two FF bytes come schema 1 and name length 6, each as 16 bits with the low byte
  // first, then the six letters without a terminator. The object is found by its type, hence
  // CxsWAV and not one of the other twelve names.
  const std::vector<uint8_t> want = {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00,
                                     'C',  'x',  's',  'W',  'A',  'V'};
  EXPECT_EQ(out.GetBytes(), want);
}

TEST_F(Registry, LookupsAreExactAndFindTheLastFirst) {
  // Differs from the registered name in letter case alone, so a lookup that ignored case would
  // fail here.
  EXPECT_EQ(CxxDynamic::FindByName("cxobject"), nullptr);
  EXPECT_NE(CxxDynamic::FindByName("CxObject"), nullptr);
  EXPECT_EQ(CxxDynamic::CreateByTypeName("no such type"), nullptr);
  EXPECT_EQ(CxxDynamic::FindByName(nullptr), nullptr);
  // From the head: the reverse of the registration order.
  std::vector<std::string> seen;
  for (CxxDynamic* c = CxxDynamic::GetHead(); c; c = c->GetNext()) seen.push_back(c->GetName());
  std::vector<std::string> expected;
  for (const auto& r : CxxClassRegistrationOrder()) {
    std::string n = r.name;
    // CWrenDoc comes from OfferFakeDocument. The other seven names are offered by neither function
    // above, yet registration puts them in the list as well.
    bool offered = n == "CWrenDoc" || n == "CxObject" || n == "CxObList" || n == "CxObArray" ||
                   n == "CxxFontSpec" || n == "CxxTStringVector" || n == "CxxFileSpec" ||
                   n == "CxxMemFile";
    for (const char* m : kMediaNames) offered = offered || n == m;
    // Inserting at the front turns table order into list order: a table of A, B, C gives C, B, A,
    // which is what a walk from the head meets.
    if (offered) expected.insert(expected.begin(), n);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(seen.back(), "CWrenDoc");
}

TEST_F(Registry, DocumentCreatorRunsTheDocumentBody) {
  CxxDynamic* doc = CxxDynamic::FindByName("CWrenDoc");
  ASSERT_NE(doc, nullptr);
  void* made = doc->CreateObject();
  EXPECT_EQ(doc->ToCxObject(made), nullptr);  // not a CxObject
  doc->DeleteObject(made);
  FakeDocument d;
  CxxMemoryArchive ar;
  // The creator takes the object as an untyped pointer and passes it on through
  // CxxArchiveOperation to SerializeContents, so one call raises `ran` from 0 to 1.
  doc->SerializeObject(ar, &d);
  EXPECT_EQ(d.ran, 1);
}

TEST_F(Registry, ContainerCreatorsMakeContainers) {
  CxxDynamic* array = CxxDynamic::FindByTypeName(typeid(CxObArray).name());
  ASSERT_NE(array, nullptr);
  EXPECT_STREQ(array->GetName(), "CxObArray");
  // CreateByTypeName returns an untyped object that the caller owns. It is given back through the
  // creator of the same class, found here by its registered name.
  void* made = CxxDynamic::CreateByTypeName(typeid(CxObList).name());
  ASSERT_NE(made, nullptr);
  CxxDynamic::FindByName("CxObList")->DeleteObject(made);
}

// Type names are remembered by address: the same buffer holding another name, a creator
// registered later under a name already found, and a creator gone are all seen afresh.
TEST_F(Registry, TypeNameLookupsFollowTheNameAndTheList) {
  // One buffer serves three names, so its address stays the same while the text changes. A cache
  // that compared addresses alone would still answer CxObArray for the second name.
  char name[64] = {};
  std::snprintf(name, sizeof name, "%s", typeid(CxObArray).name());
  ASSERT_NE(CxxDynamic::FindByTypeName(name), nullptr);
  EXPECT_STREQ(CxxDynamic::FindByTypeName(name)->GetName(), "CxObArray");
  std::snprintf(name, sizeof name, "%s", typeid(CxObList).name());
  EXPECT_STREQ(CxxDynamic::FindByTypeName(name)->GetName(), "CxObList");
  std::snprintf(name, sizeof name, "%s", "no such type");
  EXPECT_EQ(CxxDynamic::FindByTypeName(name), nullptr);
  const char* list = typeid(CxObList).name();
  {
    // Constructing a creator links it at the head, so it takes over a type name that was already
    // looked up. The inner braces end its life, and the lookup after them must fall back to
    // CxObList instead of returning the dead object.
    CxxDynamicCreator<CxObList> later{"LaterList", 1, 1};
    EXPECT_EQ(CxxDynamic::FindByTypeName(list), &later);
  }
  ASSERT_NE(CxxDynamic::FindByTypeName(list), nullptr);
  EXPECT_STREQ(CxxDynamic::FindByTypeName(list)->GetName(), "CxObList");
}

TEST_F(Registry, TakingDownEmptiesTheRegistry) {
  // TearDown unregisters once more after this, so a second call on an empty registry has to be
  // harmless.
  CxxUnregisterPersistentClasses();
  EXPECT_EQ(CxxDynamic::FindByName("CxObject"), nullptr);
  EXPECT_EQ(CxxDynamic::GetHead(), nullptr);
}

TEST(RegistrationOrder, TheFullTable) {
  auto order = CxxClassRegistrationOrder();
  ASSERT_EQ(order.size(), 158u);
  EXPECT_STREQ(order.front().name, "CWrenDoc");
  EXPECT_STREQ(order.back().name, "CqtaDocFace");
  size_t longest = 0;
  std::string longestName;
  for (const auto& r : order) {
    EXPECT_EQ(r.minSchema, 1u) << r.name;
    // The strict comparison keeps the first of several names of equal length.
    if (std::strlen(r.name) > longest) {
      longest = std::strlen(r.name);
      longestName = r.name;
    }
  }
  EXPECT_EQ(longest, 19u);
  EXPECT_EQ(longestName, "CaaGraphScaleMinMax");
  struct Case {
    const char* name;
    uint32_t schema;
  };
  const Case schemas[] = {
      {"CaaToneSGFunction", 3}, {"CcdEntity", 2},    {"CsdAcceleration", 2}, {"CaaPicIcon", 3},
      {"CaaMedia", 5},          {"CxiAFF", 1},       {"CxsWAV", 1},          {"CaaThumb", 2},
      {"CaaWins", 3},           {"CqtaFaceSpec", 2}, {"CscSystem", 1},       {"CxObject", 1}};
  for (const auto& c : schemas) {
    // Without this flag a name absent from the table would pass unnoticed, since the schema check
    // runs just on a match.
    bool found = false;
    for (const auto& r : order)
      if (std::string(r.name) == c.name) {
        found = true;
        EXPECT_EQ(r.schema, c.schema) << c.name;
      }
    EXPECT_TRUE(found) << c.name;
  }
  size_t nonOne = 0;
  // Each comparison adds 0 or 1. The total of 8 equals the number of entries above with a schema
  // other than 1, so those are the whole set.
  for (const auto& r : order) nonOne += r.schema != 1;
  EXPECT_EQ(nonOne, 8u);
}

TEST(RegistrationOrder, OffersOutsideTheTableOrOfTwoClassesAreRefused) {
  CxxClassOffers offers;
  EXPECT_THROW(offers.Offer<FakeMedia>("CxxSomethingNew"), std::logic_error);
  offers.Offer<FakeMedia>("CaaMedia");
  offers.Offer<FakeMedia>("CaaMedia");  // the same class again: nothing changes
  EXPECT_THROW(offers.Offer<FakeDocument>("CaaMedia"), std::logic_error);
  // Refused offers and the repeated one leave no trace: four calls, one entry.
  EXPECT_EQ(offers.GetCount(), 1u);
}

TEST(RegistryLinks, UnlinkingTwiceChangesNothing) {
  CxxDynamicCreator<FakeMedia> a("LinkA", 1, 1);
  {
    CxxDynamicCreator<FakeMedia> b("LinkB", 1, 1);
    EXPECT_EQ(CxxDynamic::GetHead(), &b);
    EXPECT_EQ(CxxDynamic::FindByTypeName(typeid(FakeMedia).name()), &b);
    b.Unlink();
    // The second call must leave `a` at the head, and so must the destructor of `b` at the closing
    // brace, which comes after both.
    b.Unlink();
    EXPECT_EQ(CxxDynamic::GetHead(), &a);
    EXPECT_EQ(CxxDynamic::FindByName("LinkB"), nullptr);
  }
  EXPECT_EQ(CxxDynamic::GetHead(), &a);
  EXPECT_NE(CxxDynamic::FindByName("LinkA"), nullptr);
}

TEST(StartupTexts, ConstantsOfDocumentAndTunes) {
  EXPECT_EQ(CxxDocumentSignature().Std(), u"WREN");
  const CxxTString& letters = CxxTuneNoteLetters();
  // Twelve entries, with C at both 0 and 1: the index counts semitones, and a raised note repeats
  // the letter of the note below it.
  ASSERT_EQ(letters.GetLength(), 12u);
  EXPECT_EQ(letters[0], u'C');
  EXPECT_EQ(letters[1], u'C');
  EXPECT_EQ(letters[10], u'A');
  EXPECT_EQ(letters[11], u'B');
  ASSERT_EQ(CxxTuneSubscriptDigits().GetLength(), 10u);
  // The index is the digit itself, so entry 4 is the subscript four.
  EXPECT_EQ(CxxTuneSubscriptDigits()[4], u'\u2084');
  EXPECT_EQ(CxxTuneFlat().Std(), u"\u266D");
  EXPECT_EQ(CxxTuneLineEnd().Std(), u"\r\n");
  EXPECT_EQ(CxxTuneTwoSpaces().GetLength(), 2u);
  EXPECT_EQ(CxxTuneSharp().Std(), u"#");
  EXPECT_EQ(CxxTuneRest().Std(), u"R");
  EXPECT_EQ(CxxTuneSpace().Std(), u" ");
}

TEST(ObjectContainers, DestroyingAContainerLeavesTheObjects) {
  auto* a = new FakeMedia;
  auto* b = new FakeMedia;
  {
    // Both containers store plain pointers and own nothing. `a` sits in both at once, which would
    // be a double delete if they destroyed their elements.
    CxObArray array;
    array.Add(a);
    CxObList list;
    list.AddTail(b);
    list.AddHead(a);
    EXPECT_EQ(array.Find(a), 0);
    EXPECT_EQ(array.Find(b), -1);
    EXPECT_TRUE(list.Remove(a));
    EXPECT_FALSE(list.Remove(a));
  }
  // Still alive: the sanitizer would report a use after free here.
  CxxArchive base;
  a->Serialize(base);
  b->Serialize(base);
  delete a;
  delete b;
}

TEST(ObjectContainers, DiscardAndRethrowDeletesAndPassesTheException) {
  CxObArray array;
  CxObject* p = new FakeMedia;
  bool caught = false;
  try {
    try {
      throw std::runtime_error("load failed");
    } catch (...) {
      // Has to run inside a handler, because it passes on the exception being handled. It takes
      // the pointer by reference and clears it, so the caller is not left holding a deleted
      // object.
      array.DiscardAndRethrow(p);
    }
  } catch (const std::runtime_error& e) {
    caught = std::string(e.what()) == "load failed";
  }
  EXPECT_TRUE(caught);
  EXPECT_EQ(p, nullptr);  // and deleted: the leak check at exit would see it otherwise
}

}  // namespace
