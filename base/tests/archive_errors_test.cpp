// Damaged streams: every error code, how a failing archive raises it, and that no
// stream - short, garbled or lying about its sizes - gets past the reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/persist/archive.h"
#include "base/persist/class_registry.h"
#include "base/persist/memory_archive.h"
#include "base/persist/object_array.h"
#include "base/persist/object_list.h"
#include "base/text/tstring.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that the tables can mix hex values and letters without casts; each is cut to its
// low byte.
Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Low byte first: 0x12345 becomes 45 23 01 00.
Bytes Dword(uint32_t v) {
  return B({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}
// Schema and name length as 16-bit values, low byte first, then the name without a terminator:
// schema 1 of "ErrItem" starts 01 00 07 00. The new-class tag FF FF is not included, because
// version records are built from this too.
Bytes Record(uint16_t schema, const std::string& name) {
  uint16_t n = static_cast<uint16_t>(name.size());
  return B({schema & 0xFF, schema >> 8, n & 0xFF, n >> 8}) + Bytes(name.begin(), name.end());
}

class ErrItem : public CxObject {
 public:
  int32_t value = 0;
  void Serialize(CxxArchive& ar) override {
    if (ar.IsStoring())
      ar.PutInt(value);
    else
      ar.GetInt(value);
  }
};

// Puts a string, an array and a list into one object, so that nested and shared objects can be
// streamed through both containers.
class ErrHolder : public CxObject {
 public:
  CxxTString name;
  CxObArray items;
  CxObList more;
  void Serialize(CxxArchive& ar) override {
    if (ar.IsStoring())
      ar << name;
    else
      ar >> name;
    items.Serialize(ar);
    more.Serialize(ar);
  }
};

class ErrArrayOnly : public CxObject {
 public:
  CxObArray items;
  void Serialize(CxxArchive& ar) override { items.Serialize(ar); }
};

class ErrStrictThing : public CxObject {};

// A creator that refuses any schema but its own, or that makes nothing.
class OddCreator final : public CxxDynamic {
 public:
  // Keeps the pointer to the name, not a copy, so the name must outlive the creator, as the
  // literals used here do.
  OddCreator(const char* name, uint32_t schema, bool makesNothing)
      : m_name(name), m_schema(schema), m_makesNothing(makesNothing) {}
  const char* GetName() const override { return m_name; }
  const char* GetTypeName() const override { return m_name; }
  uint32_t GetSchema() const override { return m_schema; }
  uint32_t GetMinSchema() const override { return 1; }
  // With this false, a record whose schema differs from m_schema is expected to fail with
  // kArchiveBadSchema.
  bool AcceptsOtherSchema() const override { return false; }
  void* CreateObject() const override { return m_makesNothing ? nullptr : new ErrStrictThing; }
  void SerializeObject(CxxArchive&, void*) const override {}
  CxObject* ToCxObject(void* p) const override { return static_cast<ErrStrictThing*>(p); }
  void DeleteObject(void* p) const override { delete static_cast<ErrStrictThing*>(p); }

 private:
  const char* m_name;
  uint32_t m_schema;
  bool m_makesNothing;
};

// Frees what a load created, after success and failure alike. Walking the load table also reaches
// objects that a broken load never handed to the caller. Class entries hold no object to free, and
// each object goes back to the creator that made it.
void FreeLoaded(const CxxArchive& ar) {
  if (!ar.GetLoadTable()) return;
  for (const auto& e : *ar.GetLoadTable())
    if (e.object && !e.isClass) e.creator->DeleteObject(e.object);
}

// gtest builds a fresh fixture for each test, so these creators are made and destroyed around
// every one of them.
class ArchiveErrors : public ::testing::Test {
 protected:
  CxxDynamicCreator<ErrItem> item{"ErrItem", 1, 1};
  CxxDynamicCreator<ErrHolder> holder{"ErrHolder", 1, 1};
  CxxDynamicCreator<ErrArrayOnly> arrayOnly{"ErrArrayOnly", 1, 1};
  OddCreator strict{"ErrStrict", 1, false};
  OddCreator barren{"ErrBarren", 1, true};
};

// Cases that append to this can name index 1 as a class and index 2 as an object, while index 5 is
// beyond the table. It must stay above kBadRecords, whose initializer copies it: globals in one
// source file are set up in order of definition.
const Bytes kItem = B({0xFF, 0xFF}) + Record(1, "ErrItem") + Dword(9);  // class 1, object 2

// The first goodReads reads of the stream must succeed; the next one must fail with error.
struct BadRecord {
  const char* what;
  Bytes stream;
  int goodReads;
  int32_t error;
};

// A tag is 16 bits: FF FF opens a new class record, FF 7F announces a 32-bit tag, a set top bit
// marks a class index and other values are object indexes. So 01 80 means class 1, and 01 00 asks
// for object 1, which after kItem is a class and therefore an error.
const BadRecord kBadRecords[] = {
    {"short tag", B({0x00}), 0, kArchiveTransfer},
    {"short 32-bit tag", B({0xFF, 0x7F, 0x01, 0x00}), 0, kArchiveTransfer},
    {"short class record", B({0xFF, 0xFF, 0x01, 0x00}), 0, kArchiveTransfer},
    {"class record longer than the stream",
     B({0xFF, 0xFF}) + Record(1, "ErrItem") + Dword(9) + B({0xFF, 0xFF, 0x01, 0x00, 0xFF, 0x7F}), 1,
     kArchiveTransfer},
    {"object index beyond the table", B({0x05, 0x00}), 0, kArchiveBadObjectIndex},
    {"big object index beyond the table", B({0xFF, 0x7F}) + Dword(0x12345), 0,
     kArchiveBadObjectIndex},
    {"back-reference to a class", kItem + B({0x01, 0x00}), 1, kArchiveEmptyObject},
    {"class tag 0", B({0x00, 0x80}), 0, kArchiveBadClassTag},
    {"class tag beyond the table", kItem + B({0x05, 0x80}), 1, kArchiveBadClassTag},
    {"big class tag 0", B({0xFF, 0x7F}) + Dword(0x80000000u), 0, kArchiveBadClassTag},
    {"class tag naming an object", kItem + B({0x02, 0x80}), 1, kArchiveEmptyClass},
    {"unregistered class", B({0xFF, 0xFF}) + Record(1, "Unknown"), 0, kArchiveBadClass},
    {"names compare exactly", B({0xFF, 0xFF}) + Record(1, "erritem"), 0, kArchiveBadClass},
    {"zero byte inside a name", B({0xFF, 0xFF}) + Record(1, std::string("ErrItem\0x", 9)), 0,
     kArchiveBadClass},
    {"schema refused", B({0xFF, 0xFF}) + Record(2, "ErrStrict"), 0, kArchiveBadSchema},
};

TEST_F(ArchiveErrors, BadRecordsAnswerFalseWithTheirCode) {
  for (const auto& c : kBadRecords) {
    CxxMemoryArchive in(c.stream);
    CxObject* p = nullptr;
    for (int i = 0; i < c.goodReads; ++i) ASSERT_TRUE(in.ReadCxObject(p)) << c.what;
    ErrItem sentinel;
    // Starts non-null, so the null check below proves that the failing read cleared the pointer.
    p = &sentinel;
    EXPECT_FALSE(in.ReadCxObject(p)) << c.what;
    EXPECT_EQ(p, nullptr) << c.what;
    EXPECT_EQ(in.GetError(), c.error) << c.what;
    FreeLoaded(in);
  }
}

TEST_F(ArchiveErrors, ContainersEndTheLoadAtTheFirstBadRecord) {
  for (const auto& c : kBadRecords) {
    // The count promises one element more than the stream holds in good order: with kItem in front
    // it is 2, and one element must remain in the array when the second fails.
    Bytes stream = Dword(static_cast<uint32_t>(c.goodReads + 1)) + c.stream;
    CxxMemoryArchive in(stream);
    CxObArray array;
    try {
      array.Serialize(in);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const CxxArchiveException& e) {
      EXPECT_EQ(e.GetError(), c.error) << c.what;
    }
    EXPECT_EQ(array.GetSize(), static_cast<size_t>(c.goodReads)) << c.what;
    FreeLoaded(in);
  }
}

// Pairs each code with the exception kind and cause that Fail must raise. 6, 1 and 42 stand in the
// table as bare numbers: 6 shares the cause of the bad-index codes, while 1 and 42 get cause 1.
TEST(ArchiveErrorMapping, EachCodeRaisesItsPlatformException) {
  struct Case {
    int32_t code;
    CxxArchiveException::Kind kind;
    int32_t cause;
  };
  const Case cases[] = {
      {kArchiveNoMemory, CxxArchiveException::kMemory, 1},
      {kArchiveTransfer, CxxArchiveException::kFile, 1},
      {kArchiveBadObjectIndex, CxxArchiveException::kArchive, 5},
      {kArchiveEmptyObject, CxxArchiveException::kArchive, 5},
      {6, CxxArchiveException::kArchive, 5},
      {kArchiveBadClassTag, CxxArchiveException::kArchive, 5},
      {kArchiveEmptyClass, CxxArchiveException::kArchive, 5},
      {kArchiveBadSchema, CxxArchiveException::kArchive, 7},
      {kArchiveBadClass, CxxArchiveException::kArchive, 6},
      {1, CxxArchiveException::kArchive, 1},
      {42, CxxArchiveException::kArchive, 1},
  };
  for (const auto& c : cases) {
    CxxMemoryArchive ar;
    ar.SetFileName(u"doc.wqs");
    try {
      ar.Fail(c.code);
      // Reached only if Fail returns instead of throwing.
      ADD_FAILURE() << "Fail returned for " << c.code;
    } catch (const CxxArchiveException& e) {
      EXPECT_EQ(e.GetError(), c.code);
      EXPECT_EQ(e.GetKind(), c.kind) << c.code;
      EXPECT_EQ(e.GetCause(), c.cause) << c.code;
      EXPECT_EQ(e.GetFileName(), u"doc.wqs");
      if (c.kind == CxxArchiveException::kFile) {
        EXPECT_EQ(e.GetOsError(), -1);
      }
    }
  }
}

TEST_F(ArchiveErrors, ReadPastTheEndRaisesTheFileException) {
  // Two bytes where a 32-bit integer needs four.
  CxxMemoryArchive in(B({1, 2}));
  int32_t v = 0;
  try {
    in.GetInt(v);
    ADD_FAILURE() << "no exception";
  } catch (const CxxArchiveException& e) {
    EXPECT_EQ(e.GetError(), kArchiveTransfer);
    EXPECT_EQ(e.GetKind(), CxxArchiveException::kFile);
  }
}

TEST_F(ArchiveErrors, VersionRecordErrors) {
  struct Case {
    const char* what;
    Bytes stream;
    int32_t error;
  };
  // These streams start directly with the schema, without a class tag. ErrItem has 1 as both its
  // current and its oldest schema, so 2 and 0 fall just outside on either side.
  const Case cases[] = {
      {"schema above the current", Record(2, "ErrItem"), kArchiveBadSchema},
      {"schema below the oldest", Record(0, "ErrItem"), kArchiveBadSchema},
      {"record of another class", Record(1, "ErrHolder"), kArchiveTransfer},
      {"unregistered name", Record(1, "Nobody"), kArchiveBadClass},
      {"short record", B({0x01}), kArchiveTransfer},
  };
  for (const auto& c : cases) {
    CxxMemoryArchive in(c.stream);
    try {
      in.SerializeVersion(item);
      ADD_FAILURE() << c.what;
    } catch (const CxxArchiveException& e) {
      EXPECT_EQ(e.GetError(), c.error) << c.what;
    }
  }
  // The lenient call meets the same bad schema but returns 0 and leaves the code in the archive
  // instead of throwing.
  CxxMemoryArchive lenient(Record(2, "ErrItem"));
  EXPECT_EQ(lenient.SerializeVersionLenient(item), 0u);
  EXPECT_EQ(lenient.GetError(), kArchiveBadSchema);
  CxxArchive base;  // a Fail that returns: the answer is 0
  EXPECT_EQ(base.SerializeVersion(item), 0u);
}

TEST_F(ArchiveErrors, SchemaFFFFIsNeverWritten) {
  OddCreator reserved{"ErrReserved", 0xFFFF, false};
  ErrStrictThing thing;
  CxxMemoryArchive out;
  EXPECT_FALSE(out.WriteObject(&thing, "ErrReserved"));
  EXPECT_EQ(out.GetError(), kArchiveBadSchema);
  // The refusal must come before anything is written, so that no half record stays in the stream.
  EXPECT_TRUE(out.GetBytes().empty());
  try {
    out.SerializeVersion(reserved);
    ADD_FAILURE();
  } catch (const CxxArchiveException& e) {
    EXPECT_EQ(e.GetError(), kArchiveBadSchema);
    EXPECT_EQ(e.GetCause(), CxxArchiveException::kBadSchema);
  }
}

TEST_F(ArchiveErrors, UnregisteredTypeIsNotWrittenSilently) {
  // A local class with no creator, so the archive has no name to write for it.
  class Stranger : public CxObject {};
  Stranger s;
  CxxMemoryArchive out;
  EXPECT_FALSE(out.WriteCxObject(&s));
  EXPECT_EQ(out.GetError(), kArchiveBadClass);
  CxObArray array;
  array.Add(&s);
  // A fresh archive, so the error left by the direct write cannot cause the throw. WriteCxObject
  // answers false, whereas the container has to turn the same failure into an exception.
  CxxMemoryArchive out2;
  EXPECT_THROW(array.Serialize(out2), CxxArchiveException);
}

TEST_F(ArchiveErrors, ACreatorThatMakesNothingEndsTheReadAsOutOfMemory) {
  Bytes stream = B({0xFF, 0xFF}) + Record(1, "ErrBarren");
  CxxMemoryArchive in(stream);
  CxObject* p = nullptr;
  EXPECT_FALSE(in.ReadCxObject(p));
  // The direct read answers false without setting a code; the container read below must still
  // raise a memory exception.
  EXPECT_EQ(in.GetError(), kArchiveOk);
  CxxMemoryArchive again(Dword(1) + stream);
  CxObArray array;
  try {
    array.Serialize(again);
    ADD_FAILURE();
  } catch (const CxxArchiveException& e) {
    EXPECT_EQ(e.GetKind(), CxxArchiveException::kMemory);
  }
}

TEST_F(ArchiveErrors, SizesBeyondTheDataFailBeforeAllocating) {
  struct Case {
    const char* what;
    Bytes stream;
    bool list;
  };
  // An element takes at least a two-byte tag, so 3 elements need 6 bytes and the 4 given in the
  // last case cannot be enough. The first two counts would ask for huge allocations if they were
  // believed.
  const Case cases[] = {
      {"array count", Dword(0xFFFFFFF0u) + B({0, 0, 0, 0}), false},
      {"list count", Dword(0x7FFFFFFFu) + B({0, 0}), true},
      {"array count just too big", Dword(3) + B({0, 0, 0, 0}), false},
  };
  for (const auto& c : cases) {
    CxxMemoryArchive in(c.stream);
    CxObArray array;
    CxObList list;
    try {
      if (c.list)
        list.Serialize(in);
      else
        array.Serialize(in);
      ADD_FAILURE() << c.what;
    } catch (const CxxArchiveException& e) {
      EXPECT_EQ(e.GetError(), kArchiveTransfer) << c.what;
    }
    EXPECT_EQ(in.GetPosition(), 4u) << c.what;  // nothing read past the count
  }
  // FF FE FF introduces wide text. A length byte of FF passes on to a 16-bit length, and FF FF
  // there to a 32-bit one. The first two strings claim enormous lengths that way, one wide and one
  // narrow; the third claims 5 characters and holds 2.
  const Bytes strings[] = {
      B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}) + Dword(0x7FFFFFFF),
      B({0xFF, 0xFF, 0xFF}) + Dword(0xFFFFFFFF),
      B({0xFF, 0xFE, 0xFF, 0x05, 'a', 0, 'b', 0}),
  };
  for (const auto& s : strings) {
    CxxMemoryArchive in(s);
    CxxTString text(u"kept");
    EXPECT_THROW(in >> text, CxxArchiveException);
    // A failed read must leave the old text in place.
    EXPECT_EQ(text.Std(), u"kept");
  }
}

TEST_F(ArchiveErrors, NestingDepthIsBounded) {
  // Each level is an array holding one element, the next level. The first carries the class
  // record, which becomes index 1, and the others refer to it with 01 80, so the loop starts at 1.
  // The closing 00 00 is a null object that fills the innermost array.
  auto nested = [](int levels) {
    Bytes s = B({0xFF, 0xFF}) + Record(1, "ErrArrayOnly") + Dword(1);
    const Bytes level = B({0x01, 0x80}) + Dword(1);
    for (int i = 1; i < levels; ++i) s.insert(s.end(), level.begin(), level.end());
    return s + B({0x00, 0x00});
  };
  {
    CxxMemoryArchive in(nested(900));
    CxObject* p = nullptr;
    EXPECT_TRUE(in.ReadCxObjectOrFail(p));
    EXPECT_EQ(in.BytesLeft(), 0u);
    FreeLoaded(in);
  }
  {
    // Every count here is honest and the data complete, so depth alone can make this read fail.
    // The two cases place the limit somewhere from 900 up to 5000 levels.
    CxxMemoryArchive in(nested(5000));
    CxObject* p = nullptr;
    EXPECT_THROW(in.ReadCxObjectOrFail(p), CxxArchiveException);
    FreeLoaded(in);
  }
}

TEST_F(ArchiveErrors, EveryTruncationOfAValidStreamIsAnError) {
  ErrHolder top, child;
  ErrItem a, b;
  a.value = 1;
  b.value = 2;
  top.name = u"top level with a longer name";
  // Too long for a one-byte length, so cuts also fall inside the longer length form.
  child.name = std::u16string(300, u'x');
  top.items.Add(&a);
  top.items.Add(&child);
  top.items.Add(nullptr);
  top.more.AddTail(&b);
  top.more.AddTail(&a);
  // Closes a cycle, since child is itself an item of top. Together with a and b, which are reached
  // twice, it puts back-references into the stream.
  child.items.Add(&top);
  child.more.AddTail(&b);
  CxxMemoryArchive out;
  out.WriteCxObject(&top);
  const Bytes full = out.GetBytes();
  {
    // The whole stream must load first; otherwise the failures below would prove nothing about the
    // cuts.
    CxxMemoryArchive in(full);
    CxObject* p = nullptr;
    ASSERT_TRUE(in.ReadCxObjectOrFail(p));
    EXPECT_EQ(in.BytesLeft(), 0u);
    FreeLoaded(in);
  }
  // Runs from the empty stream to one byte short of the full one.
  for (size_t n = 0; n < full.size(); ++n) {
    CxxMemoryArchive in(full.data(), n);
    CxObject* p = nullptr;
    EXPECT_THROW(in.ReadCxObjectOrFail(p), CxxArchiveException) << "cut at " << n;
    // A cut load may already have created objects, and p cannot be relied on to reach them.
    FreeLoaded(in);
  }
}

}  // namespace
