// The archive's stream format, byte for byte, and round trips through it.
#include "base/persist/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/persist/archive_schema.h"
#include "base/persist/class_registry.h"
#include "base/persist/memory_archive.h"
#include "base/persist/object_array.h"
#include "base/persist/object_list.h"
#include "base/text/tstring.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that masks and shifts can stand in the braces without narrowing errors; each value
// is cut to its low eight bits.
Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// The left side is taken by value and extended, so chains of pieces leave the originals unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Leaves out the terminating zero, as names in the stream are delimited by their length alone.
Bytes Text(const char* s) {
  return Bytes(s, s + std::strlen(s));
}

// Spells the value low byte first whatever the host's order, so the expected bytes don't depend on
// the code under test. Dword(70000), which is 0x00011170, gives 70 11 01 00.
Bytes Dword(uint32_t v) {
  return B({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}

// A class record: schema, name length, name.
Bytes Record(uint16_t schema, const char* name) {
  // Both numbers go low byte first: Record(1, "FormatItem") is 01 00 0A 00 and ten letters. The
  // 0xFF 0xFF that opens a new class in an object record is not included, since version records go
  // without it.
  uint16_t n = static_cast<uint16_t>(std::strlen(name));
  return B({schema & 0xFF, schema >> 8, n & 0xFF, n >> 8}) + Text(name);
}

class FormatItem : public CxObject {
 public:
  int32_t value = 0;
  void Serialize(CxxArchive& ar) override {
    if (ar.IsStoring())
      ar.PutInt(value);
    else
      ar.GetInt(value);
  }
};

// Adds no Serialize of its own, so its records carry no body and stream positions are easy to
// count.
class FormatEmpty : public CxObject {};

// Holds a text and an array, to nest records.
class FormatHolder : public CxObject {
 public:
  CxxTString name;
  CxObArray items;
  void Serialize(CxxArchive& ar) override {
    if (ar.IsStoring())
      ar << name;
    else
      ar >> name;
    // The items follow the name in both directions, and each may bring a whole record of its own,
    // including another holder.
    items.Serialize(ar);
  }
};

// Every object that a read made, freed through its creator whatever the read left.
void FreeLoaded(const CxxArchive& ar) {
  // An archive that has read no object may have no table, and then there is nothing to free.
  if (!ar.GetLoadTable()) return;
  for (const auto& e : *ar.GetLoadTable())
    if (e.object && !e.isClass) e.creator->DeleteObject(e.object);
}

// Answers one fixed schema for every archive while it lives. Going out of scope clears the service
// instead of putting an earlier one back, so two scopes must not be nested.
class SchemaScope final : public AppArchiveSchemaService {
 public:
  explicit SchemaScope(uint32_t schema) : m_schema(schema) { AppSetArchiveSchemaService(this); }
  ~SchemaScope() override { AppSetArchiveSchemaService(nullptr); }
  uint32_t GetArchiveSchema(const CxxArchive&) override { return m_schema; }

 private:
  uint32_t m_schema;
};

int g_document = 0;  // any address stands for the archive's document

class ArchiveFormat : public ::testing::Test {
 protected:
  CxxDynamicCreator<FormatItem> item{"FormatItem", 1, 1};
  // Registered under the name CxObject, and that is the name its class record carries.
  CxxDynamicCreator<FormatEmpty> empty{"CxObject", 1, 1};
  CxxDynamicCreator<FormatHolder> holder{"FormatHolder", 1, 1};
};

TEST_F(ArchiveFormat, NullObjectIsTwoZeroBytes) {
  CxxMemoryArchive out;
  EXPECT_TRUE(out.WriteCxObject(nullptr));
  EXPECT_EQ(out.GetBytes(), B({0, 0}));
  CxxMemoryArchive in(out.GetBytes());
  // A live object in the pointer shows that reading null overwrites it. It sits on the stack, so
  // the read must not delete it either.
  FormatEmpty stale;
  CxObject* p = &stale;
  EXPECT_TRUE(in.ReadCxObject(p));
  EXPECT_EQ(p, nullptr);
}

TEST_F(ArchiveFormat, NewClassThenClassTagThenBackReference) {
  FormatItem a, b;
  a.value = 0x11;
  b.value = 0x22;
  CxxMemoryArchive out;
  out.WriteCxObject(&a);
  out.WriteCxObject(&b);
  out.WriteCxObject(&a);
  // Classes and objects share one run of indexes, with 0 for null. 0xFFFF opens a new class, a set
  // high bit marks a known class (0x8001 is class 1, followed by a new object), and a plain index
  // refers back to an object.
  const Bytes want = B({0xFF, 0xFF}) + Record(1, "FormatItem") + Dword(0x11) +  // class 1, A 2
                     B({0x01, 0x80}) + Dword(0x22) +                            // B 3
                     B({0x02, 0x00});                                           // A again
  EXPECT_EQ(out.GetBytes(), want);

  CxxMemoryArchive in(want);
  CxObject *ra = nullptr, *rb = nullptr, *again = nullptr;
  ASSERT_TRUE(in.ReadCxObject(ra));
  ASSERT_TRUE(in.ReadCxObject(rb));
  ASSERT_TRUE(in.ReadCxObject(again));
  EXPECT_EQ(static_cast<FormatItem*>(ra)->value, 0x11);
  EXPECT_EQ(static_cast<FormatItem*>(rb)->value, 0x22);
  EXPECT_EQ(again, ra);
  EXPECT_EQ(in.GetLoadCount(), 4u);  // null, class, A, B
  // After the read the class name stays available, while the current class is cleared.
  EXPECT_EQ(in.GetCurrentClassName(), "FormatItem");
  EXPECT_EQ(in.GetCurrentClass(), nullptr);
  FreeLoaded(in);
}

TEST_F(ArchiveFormat, ClassRecordOfCxObject) {
  FormatEmpty e;
  CxxMemoryArchive out;
  out.WriteCxObject(&e);
  EXPECT_EQ(out.GetBytes(), B({0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}) + Text("CxObject"));
}

TEST_F(ArchiveFormat, IndexesFrom0x7FFFUseTheEscape) {
  // 0x7FFE objects fill the 16-bit indexes 2 .. 0x7FFF; the last of them has 0x7FFF.
  std::vector<FormatEmpty> many(0x7FFE);
  FormatItem late1, late2;
  CxxMemoryArchive out;
  for (auto& e : many) out.WriteCxObject(&e);
  // Only what follows the many objects is compared, so the expected bytes stay short.
  size_t mark = out.GetBytes().size();
  out.WriteCxObject(&many.back());  // object 0x7FFF
  out.WriteCxObject(&late1);        // new class 0x8000, object 0x8001
  out.WriteCxObject(&late2);        // class 0x8000 again, object 0x8002
  out.WriteCxObject(&late1);
  const Bytes& bytes = out.GetBytes();
  Bytes tail(bytes.begin() + mark, bytes.end());
  // 0x7FFF in 16 bits is the escape itself, so even index 0x7FFF needs the long form: FF 7F, then
  // 32 bits. There the class mark moves to the top bit, making class 0x8000 into 0x80008000. A new
  // class still opens with FF FF.
  const Bytes want = B({0xFF, 0x7F}) + Dword(0x7FFF) + B({0xFF, 0xFF}) + Record(1, "FormatItem") +
                     Dword(0) + B({0xFF, 0x7F}) + Dword(0x80008000u) + Dword(0) + B({0xFF, 0x7F}) +
                     Dword(0x8001);
  EXPECT_EQ(tail, want);

  CxxMemoryArchive in(bytes);
  CxObject* p = nullptr;
  for (size_t i = 0; i < many.size(); ++i) ASSERT_TRUE(in.ReadCxObject(p));
  // The last object read has index 0x7FFF, and the escaped back-reference that comes next must
  // lead to it.
  CxObject* lastEmpty = p;
  ASSERT_TRUE(in.ReadCxObject(p));
  EXPECT_EQ(p, lastEmpty);
  CxObject *r1 = nullptr, *r2 = nullptr, *r3 = nullptr;
  ASSERT_TRUE(in.ReadCxObject(r1));
  ASSERT_TRUE(in.ReadCxObject(r2));
  ASSERT_TRUE(in.ReadCxObject(r3));
  EXPECT_NE(dynamic_cast<FormatItem*>(r2), nullptr);
  EXPECT_EQ(r3, r1);
  FreeLoaded(in);
}

TEST_F(ArchiveFormat, StringPrefixes) {
  struct Case {
    size_t units;
    Bytes prefix;
  };
  // Each size sits at an edge. 254 is the last length to fit one byte, as 0xFF announces 16 bits;
  // 0xFFFD is the last to fit 16, as 0xFFFF announces 32; 0xFFFE is therefore the first in the
  // long form.
  const Case cases[] = {
      {0, B({0xFF, 0xFE, 0xFF, 0x00})},
      {3, B({0xFF, 0xFE, 0xFF, 0x03})},
      {254, B({0xFF, 0xFE, 0xFF, 0xFE})},
      {255, B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00})},
      {300, B({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01})},
      {0xFFFD, B({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF})},
      {0xFFFE, B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}) + Dword(0xFFFE)},
      {70000, B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}) + Dword(70000)},
  };
  for (const auto& c : cases) {
    // The two bytes of this unit differ, so a wrong byte order shows.
    std::u16string units(c.units, u'\u0102');
    CxxMemoryArchive out;
    out << CxxTString(units);
    const Bytes& bytes = out.GetBytes();
    // Has to hold before the prefix is cut out, or the slice below could run past the end.
    ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.units) << c.units;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.units;
    if (c.units) {
      EXPECT_EQ(bytes[c.prefix.size()], 0x02);  // little-endian units
    }
    CxxMemoryArchive in(bytes);
    // The old text must go even when the wide string read is empty, unlike the empty 8-bit string
    // in the next test.
    CxxTString back(u"old");
    in >> back;
    EXPECT_EQ(back.Std(), units) << c.units;
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

TEST_F(ArchiveFormat, EightBitStringsOfOlderDocuments) {
  // Older strings begin directly with a length byte, without the FF FE FF mark. Bytes 0xE9 and
  // 0x80 must come back as é and the euro sign, as in Windows code page 1252, not as the units of
  // the same value.
  CxxMemoryArchive in(B({0x03}) + Text("abc") + B({0x02, 0xE9, 0x80}) + B({0x00}));
  CxxTString a, b, c(u"kept");
  in >> a >> b >> c;
  EXPECT_EQ(a.Std(), u"abc");
  EXPECT_EQ(b.Std(), u"\u00E9\u20AC");
  EXPECT_EQ(c.Std(), u"kept");  // an empty 8-bit string leaves the text as it was
}

TEST_F(ArchiveFormat, ContainersStoreA32BitCountAndRecords) {
  FormatItem a;
  a.value = 7;
  CxObArray array;
  // The same object twice with a null between: the first becomes a full record with index 2, the
  // null two zero bytes, and the repeat the back-reference 02 00.
  array.Add(&a);
  array.Add(nullptr);
  array.Add(&a);
  CxxMemoryArchive out;
  array.Serialize(out);
  const Bytes want =
      Dword(3) + B({0xFF, 0xFF}) + Record(1, "FormatItem") + Dword(7) + B({0x00, 0x00, 0x02, 0x00});
  EXPECT_EQ(out.GetBytes(), want);

  FormatItem previous;
  CxObArray loaded;
  // Loading replaces the contents instead of adding to them, and must not delete the element it
  // drops, which lives on the stack.
  loaded.Add(&previous);
  CxxMemoryArchive in(want);
  loaded.Serialize(in);
  ASSERT_EQ(loaded.GetSize(), 3u);
  EXPECT_EQ(loaded[1], nullptr);
  EXPECT_EQ(loaded[0], loaded[2]);  // one shared object
  EXPECT_EQ(static_cast<FormatItem*>(loaded[0])->value, 7);
  previous.value = 1;  // the replaced element is alive
  FreeLoaded(in);
}

TEST_F(ArchiveFormat, EmptyContainersStoreOnlyTheCount) {
  CxObList list;
  CxxMemoryArchive out;
  list.Serialize(out);
  EXPECT_EQ(out.GetBytes(), Dword(0));
  FormatItem stale;
  // Reading a count of zero must still empty the list, without deleting this stack object.
  list.AddTail(&stale);
  CxxMemoryArchive in(out.GetBytes());
  list.Serialize(in);
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ArchiveFormat, ListRoundTripKeepsOrder) {
  FormatItem a, b;
  a.value = 1;
  b.value = 2;
  CxObList list;
  list.AddTail(&a);
  list.AddTail(&b);
  // The first item ends the list too, so the order 1, 2, 1 can only come back if the repeat shares
  // the loaded object.
  list.AddTail(&a);
  CxxMemoryArchive out;
  list.Serialize(out);
  CxObList back;
  CxxMemoryArchive in(out.GetBytes());
  back.Serialize(in);
  ASSERT_EQ(back.GetCount(), 3u);
  std::vector<int32_t> values;
  for (CxObject* p : back) values.push_back(static_cast<FormatItem*>(p)->value);
  EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 1}));
  EXPECT_EQ(back.GetHead(), back.GetTail());
  FreeLoaded(in);
}

TEST_F(ArchiveFormat, OlderDocumentsCountIn16Bits) {
  SchemaScope schema(121);
  struct Case {
    Bytes count;
    uint32_t elements;
  };
  // Under this schema the count has 16 bits, with 0xFFFF announcing a 32-bit one. The last case
  // holds a single byte, too short for any count, and must load as empty without throwing.
  const Case cases[] = {
      {B({0x05, 0x00}), 5},
      {B({0xFF, 0xFF}) + Dword(70000), 70000},
      {B({0x00}), 0},  // a short 16-bit count is no elements
  };
  for (const auto& c : cases) {
    Bytes stream = c.count;
    // Each element is a null record of two zero bytes, so 70000 elements add 140000 bytes.
    stream.resize(stream.size() + 2 * c.elements, 0);
    CxxMemoryArchive in(stream);
    // The service's schema applies only to an archive with a context; without this line the count
    // would be read as 32 bits.
    in.SetContext(&g_document);
    CxObArray array;
    array.Serialize(in);
    EXPECT_EQ(array.GetSize(), c.elements);
  }
  // Written for such a document, the count takes the same form.
  CxObArray five;
  for (int i = 0; i < 5; ++i) five.Add(nullptr);
  CxxMemoryArchive out;
  out.SetContext(&g_document);
  five.Serialize(out);
  EXPECT_EQ(out.GetBytes(), B({0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ArchiveFormat, NoDocumentMeansTheNewestLayout) {
  // Even with a document service that answers an old schema, an archive of no
  // document (an undo copy) reads and writes the newest layout.
  SchemaScope schema(100);
  CxxMemoryArchive probe;
  EXPECT_EQ(AppGetArchiveSchema(probe), kAppArchiveSchemaCurrent);
  probe.SetContext(&g_document);
  EXPECT_EQ(AppGetArchiveSchema(probe), 100u);

  FormatItem a;
  a.value = 42;
  CxObArray array;
  array.Add(&a);
  CxxMemoryArchive out;
  array.Serialize(out);
  // Four bytes of count show the newest layout, although the service in force answers 100.
  EXPECT_EQ(Bytes(out.GetBytes().begin(), out.GetBytes().begin() + 4), Dword(1));
  CxxMemoryArchive in(out.GetBytes());
  CxObArray copy;
  copy.Serialize(in);
  ASSERT_EQ(copy.GetSize(), 1u);
  EXPECT_EQ(static_cast<FormatItem*>(copy[0])->value, 42);
  FreeLoaded(in);
}

// Uses no fixture and no SchemaScope, so it depends on the earlier scopes having cleared the
// service when they went.
TEST(ArchiveSchemaService, DefaultWithoutAService) {
  CxxMemoryArchive a;
  a.SetContext(&g_document);
  EXPECT_EQ(AppGetArchiveSchema(a), 143u);
}

TEST_F(ArchiveFormat, NestedObjectsRoundTrip) {
  FormatHolder outer, inner;
  FormatItem leaf;
  leaf.value = -3;
  outer.name = u"outer";
  inner.name = u"inner \u263A";
  // The leaf is first met inside the inner holder, so its full record is written there and the
  // outer holder's own entry becomes a back-reference. Indexes run: holder class 1, outer 2, inner
  // 3, item class 4, leaf 5.
  outer.items.Add(&inner);
  outer.items.Add(&leaf);
  inner.items.Add(&leaf);
  inner.items.Add(&outer);  // a cycle comes back as a back-reference
  CxxMemoryArchive out;
  out.WriteCxObject(&outer);
  CxxMemoryArchive in(out.GetBytes());
  FormatHolder* back = nullptr;
  ASSERT_TRUE(in.ReadObjectAs(back));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->name.Std(), u"outer");
  auto* backInner = static_cast<FormatHolder*>(back->items[0]);
  EXPECT_EQ(backInner->name.Std(), u"inner \u263A");
  EXPECT_EQ(backInner->items[0], back->items[1]);
  // Works only if an object enters the load table before its body is read, because the outer
  // holder is still being loaded when this reference to it arrives.
  EXPECT_EQ(backInner->items[1], back);
  EXPECT_EQ(static_cast<FormatItem*>(back->items[1])->value, -3);
  EXPECT_EQ(in.BytesLeft(), 0u);
  FreeLoaded(in);
}

TEST_F(ArchiveFormat, ReadObjectAsRefusesAnotherClass) {
  FormatItem a;
  CxxMemoryArchive out;
  out.WriteCxObject(&a);
  CxxMemoryArchive in(out.GetBytes());
  FormatHolder* wrong = nullptr;
  // A wrong class is answered with false and an error, not thrown. The refused object is freed and
  // its table entry emptied, so FreeLoaded below does not free it again.
  EXPECT_FALSE(in.ReadObjectAs(wrong));
  EXPECT_EQ(wrong, nullptr);
  EXPECT_EQ(in.GetError(), kArchiveBadClass);
  FreeLoaded(in);
}

TEST_F(ArchiveFormat, VersionRecordIsWrittenOncePerClass) {
  CxxMemoryArchive out;
  // The first call writes the class record and gives the class index 1; the second finds it known
  // and writes nothing. That is why the object that follows needs only the tag 01 80.
  EXPECT_EQ(out.SerializeVersion(holder), 1u);
  EXPECT_EQ(out.SerializeVersion(holder), 1u);
  FormatHolder h;
  out.WriteCxObject(&h);  // the class is known: a class tag, no record
  EXPECT_EQ(out.GetBytes(),
            Record(1, "FormatHolder") + B({0x01, 0x80}) + B({0xFF, 0xFE, 0xFF, 0x00}) + Dword(0));
  CxxMemoryArchive in(out.GetBytes());
  EXPECT_EQ(in.SerializeVersion(holder), 1u);
  EXPECT_EQ(in.SerializeVersion(holder), 1u);
  CxObject* p = nullptr;
  EXPECT_TRUE(in.ReadCxObject(p));
  EXPECT_NE(dynamic_cast<FormatHolder*>(p), nullptr);
  FreeLoaded(in);
}

TEST_F(ArchiveFormat, VersionAfterAnObjectRecordReadsNothing) {
  FormatItem a;
  CxxMemoryArchive out;
  out.WriteCxObject(&a);
  // The class is already known from the object's record, so no bytes are written and the 99
  // follows directly.
  out.SerializeVersion(item);
  out.PutInt(99);
  CxxMemoryArchive in(out.GetBytes());
  CxObject* p = nullptr;
  ASSERT_TRUE(in.ReadCxObject(p));
  // Must answer without reading, or it would eat into the 99 that the next read expects.
  EXPECT_EQ(in.SerializeVersion(item), 1u);
  int32_t v = 0;
  in.GetInt(v);
  EXPECT_EQ(v, 99);
  FreeLoaded(in);
}

TEST_F(ArchiveFormat, OtherSchemasAreRecordedAndAppliedToTheObject) {
  class Versioned : public CxObject {
   public:
    uint32_t seen = 0;
    // The schema is noted during the call because it holds only while the object is being read;
    // afterwards GetObjectSchema answers kNoSchema.
    void Serialize(CxxArchive& ar) override { seen = ar.GetObjectSchema(); }
  };
  CxxDynamicCreator<Versioned> creator{"Versioned", 3, 1};
  // The record carries schema 2 where the creator has 3. The second object comes through a class
  // tag that names no schema, so its 2 must be remembered from the class record.
  CxxMemoryArchive in(B({0xFF, 0xFF}) + Record(2, "Versioned") + B({0x01, 0x80}));
  CxObject *first = nullptr, *second = nullptr;
  ASSERT_TRUE(in.ReadCxObject(first));
  ASSERT_TRUE(in.ReadCxObject(second));
  EXPECT_EQ(static_cast<Versioned*>(first)->seen, 2u);
  EXPECT_EQ(static_cast<Versioned*>(second)->seen, 2u);
  EXPECT_EQ(in.GetObjectSchema(), CxxArchive::kNoSchema);
  ASSERT_NE(in.GetSchemaMap(), nullptr);
  // The schema is kept per creator.
  EXPECT_EQ(in.GetSchemaMap()->at(&creator), 2u);
  FreeLoaded(in);
}

TEST_F(ArchiveFormat, NamedRecordSearchSkipsToTheRecord) {
  // The search has to pass five bytes that belong to no record. The record it finds becomes class
  // 1, so the tag 01 80 after it can name the class.
  CxxMemoryArchive in(Text("junk!") + Record(1, "FormatItem") + B({0x01, 0x80}) + Dword(5));
  EXPECT_TRUE(in.ReadNamedRecord("FormatItem"));
  CxObject* p = nullptr;
  ASSERT_TRUE(in.ReadCxObject(p));
  EXPECT_EQ(static_cast<FormatItem*>(p)->value, 5);
  // Already loaded: refused.
  EXPECT_FALSE(in.ReadNamedRecord("FormatItem"));
  EXPECT_EQ(in.GetError(), kArchiveBadClass);
  FreeLoaded(in);

  // A search that runs to the end without a match answers false with the same error, and does not
  // throw.
  CxxMemoryArchive none(Text("nothing here at all"));
  EXPECT_FALSE(none.ReadNamedRecord("FormatItem"));
  EXPECT_EQ(none.GetError(), kArchiveBadClass);
}

TEST_F(ArchiveFormat, RectanglesAndPoints) {
  struct Rect {
    int32_t left, top, right, bottom;
  };
  struct Point {
    int32_t x, y;
  };
  struct Size {
    int32_t cx, cy;
  };
  CxxMemoryArchive out;
  CxxArchiveWriteRect(out, Rect{1, 2, 3, 4});
  CxxArchiveWritePoint(out, Point{-1, 5});
  // A size goes through the point calls although its fields are named cx and cy.
  CxxArchiveWritePoint(out, Size{6, 7});
  EXPECT_EQ(out.GetBytes(), Dword(1) + Dword(2) + Dword(3) + Dword(4) + Dword(0xFFFFFFFFu) +
                                Dword(5) + Dword(6) + Dword(7));
  CxxMemoryArchive in(out.GetBytes());
  Rect r{};
  Point p{};
  Size s{};
  CxxArchiveReadRect(in, r);
  CxxArchiveReadPoint(in, p);
  CxxArchiveReadPoint(in, s);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(p.x, -1);
  EXPECT_EQ(s.cy, 7);
}

TEST_F(ArchiveFormat, ValuesAreLittleEndian) {
  CxxMemoryArchive out;
  out.PutByte(0xAB);
  out.PutBool(true);
  // The Write forms return the archive and can be chained. As 32 bits, -2 is stored as FE FF FF
  // FF.
  out.WriteInt(int32_t{-2}).WriteBool(false);
  out.PutDouble(1.0);
  EXPECT_EQ(out.GetBytes(),
            B({0xAB, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}) + B({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  CxxMemoryArchive in(B({0x07}));
  bool b = false;
  in.GetBool(b);
  EXPECT_TRUE(b);  // any non-zero byte is true
}

TEST_F(ArchiveFormat, SwapModeReversesNumbersButNotCharacters) {
  CxxMemoryArchive out;
  out.SetSwapping(true);
  out.PutInt(int32_t{0x01020304});
  out.WriteWord(0x0A0B);
  out.WriteCount(70000);
  out << CxxTString(u"\u0102");
  // The count 70000 is 0x00011170 and appears high byte first after its FF FF escape. In the
  // string's mark the first byte stands alone and only the 16-bit part is turned round, giving FF
  // FF FE; the character keeps its usual order, 02 01.
  EXPECT_EQ(out.GetBytes(), B({1, 2, 3, 4, 0x0A, 0x0B, 0xFF, 0xFF}) + B({0x00, 0x01, 0x11, 0x70}) +
                                B({0xFF, 0xFF, 0xFE, 0x01, 0x02, 0x01}));
  CxxMemoryArchive in(out.GetBytes());
  // Nothing in the stream tells that it was swapped, so the reader must be given the same mode
  // before its first read.
  in.SetSwapping(true);
  int32_t v = 0;
  uint16_t w = 0;
  uint32_t count = 0;
  CxxTString s;
  in.GetInt(v);
  in.ReadWord(w);
  in.ReadCount(count);
  in >> s;
  EXPECT_EQ(v, 0x01020304);
  EXPECT_EQ(w, 0x0A0B);
  EXPECT_EQ(count, 70000u);
  EXPECT_EQ(s.Std(), u"\u0102");
}

TEST_F(ArchiveFormat, ResetForgetsTheTables) {
  FormatItem a;
  CxxMemoryArchive out;
  out.WriteCxObject(&a);
  out.SetError(kArchiveBadClass);
  out.Reset();
  // Even the null entry is gone after a reset; the next write brings it back, which makes the
  // count 3 below: null, class and object. The direction of the archive is kept.
  EXPECT_EQ(out.GetStoreCount(), 0u);
  EXPECT_EQ(out.GetError(), kArchiveOk);
  EXPECT_TRUE(out.IsStoring());
  out.WriteCxObject(&a);  // a fresh class record again
  EXPECT_EQ(out.GetStoreCount(), 3u);
}

TEST(ArchiveBase, BaseTransfersMoveNothingAndAnswerTheCount) {
  CxxArchive base;
  char buffer[4] = {1, 2, 3, 4};
  // The base class claims full success without touching the buffer, so a derived archive has to
  // supply the real transfer.
  EXPECT_EQ(base.TryRead(buffer, 2, 2), 2u);
  EXPECT_EQ(base.TryWrite(buffer, 1, 3), 3u);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(base.GetStatus(), 0);
  base.Fail(kArchiveTransfer);  // returns
  EXPECT_FALSE(base.IsStoring());
  EXPECT_FALSE(base.IsSwapping());
  EXPECT_EQ(CxxArchive::HighWord(0x12345678u), 0x1234);
  uint8_t rev[3];
  const uint8_t src[3] = {1, 2, 3};
  // The destination comes first, and three bytes show that an odd length keeps its middle byte in
  // place.
  CxxArchive::CopyReversed(rev, src, 3);
  EXPECT_EQ(rev[0], 3);
  EXPECT_EQ(rev[2], 1);
}

}  // namespace
