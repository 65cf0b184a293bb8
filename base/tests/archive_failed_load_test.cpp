// A load that fails frees what it made exactly once: objects whose body ended the load,
// records refused for their class, and never an object somebody else already holds.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "base/persist/archive.h"
#include "base/persist/archive_error.h"
#include "base/persist/class_registry.h"
#include "base/persist/memory_archive.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Dword(uint32_t v) {
  return B({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}
Bytes NewClass(const std::string& name) {
  uint16_t n = static_cast<uint16_t>(name.size());
  return B({0xFF, 0xFF, 1, 0, n & 0xFF, n >> 8}) + Bytes(name.begin(), name.end());
}

int g_live = 0;

class FlCounted : public CxObject {
 public:
  FlCounted() { ++g_live; }
  ~FlCounted() { --g_live; }
  int32_t value = 0;
  void Serialize(CxxArchive& ar) override {
    if (ar.IsStoring())
      ar.PutInt(value);
    else
      ar.GetInt(value);
  }
};

// Owns the child it reads, then reads a number of its own.
class FlHolder : public CxObject {
 public:
  FlHolder() { ++g_live; }
  ~FlHolder() {
    delete child;
    --g_live;
  }
  FlCounted* child = nullptr;
  int32_t value = 0;
  void Serialize(CxxArchive& ar) override {
    if (!ar.ReadObjectAs(child)) ar.Fail(ar.GetError());
    ar.GetInt(value);
  }
};

class ArchiveFailedLoad : public ::testing::Test {
 protected:
  void SetUp() override { g_live = 0; }
  CxxDynamicCreator<FlCounted> counted{"FlCounted", 1, 1};
  CxxDynamicCreator<FlHolder> holder{"FlHolder", 1, 1};
};

bool EntryCleared(const CxxArchive& ar, size_t index) {
  const auto* table = ar.GetLoadTable();
  return table && index < table->size() && (*table)[index].object == nullptr;
}

TEST_F(ArchiveFailedLoad, ObjectWhoseBodyEndsTheLoadIsFreedOnce) {
  struct Case {
    const char* what;
    Bytes stream;
    size_t failedEntry;
  };
  const Case cases[] = {
      {"body cut short", NewClass("FlCounted") + B({9, 0}), 2},
      // The child came back to its holder, which frees it; the table frees the holder.
      {"holder cut after its child", NewClass("FlHolder") + NewClass("FlCounted") + Dword(5), 2},
      {"child cut short inside its holder", NewClass("FlHolder") + NewClass("FlCounted") + B({5}),
       4},
  };
  for (const auto& c : cases) {
    {
      CxxMemoryArchive in(c.stream);
      CxObject* p = nullptr;
      EXPECT_THROW(in.ReadCxObject(p), CxxArchiveException) << c.what;
      EXPECT_EQ(p, nullptr) << c.what;
      EXPECT_EQ(g_live, 0) << c.what;
      EXPECT_TRUE(EntryCleared(in, c.failedEntry)) << c.what;
    }
    EXPECT_EQ(g_live, 0) << c.what;
  }
}

TEST_F(ArchiveFailedLoad, RecordRefusedForItsClassIsFreedAndNotReachedAgain) {
  // The refused object is freed before its body would be read, so the back-reference
  // follows the class record directly.
  Bytes stream = NewClass("FlCounted") + B({0x02, 0x00});
  CxxMemoryArchive in(stream);
  FlHolder* wrong = nullptr;
  EXPECT_FALSE(in.ReadObjectAs(wrong));
  EXPECT_EQ(wrong, nullptr);
  EXPECT_EQ(in.GetError(), kArchiveBadClass);
  EXPECT_EQ(g_live, 0);
  // A later back-reference to it finds an empty entry, not a freed object.
  CxObject* again = nullptr;
  EXPECT_FALSE(in.ReadCxObject(again));
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(in.GetError(), kArchiveEmptyObject);
}

TEST_F(ArchiveFailedLoad, BackReferenceRefusedForItsClassLeavesTheObjectToItsHolder) {
  Bytes stream = NewClass("FlCounted") + Dword(7) + B({0x02, 0x00});
  CxxMemoryArchive in(stream);
  FlCounted* first = nullptr;
  ASSERT_TRUE(in.ReadObjectAs(first));
  ASSERT_NE(first, nullptr);
  FlHolder* wrong = nullptr;
  EXPECT_FALSE(in.ReadObjectAs(wrong));
  EXPECT_EQ(in.GetError(), kArchiveBadClass);
  EXPECT_EQ(g_live, 1);
  EXPECT_EQ(first->value, 7);
  delete first;
}

// Classes outside the CxObject root are checked by their run-time type name.
TEST_F(ArchiveFailedLoad, RecordOfAnotherTypeNameIsFreedAndABackReferenceIsLeftToItsHolder) {
  Bytes stream = NewClass("FlCounted") + Dword(7) + B({0x02, 0x00}) + B({0x01, 0x80}) + Dword(8);
  CxxMemoryArchive in(stream);
  void* first = nullptr;
  ASSERT_TRUE(in.ReadObjectOfType(first, typeid(FlCounted).name()));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<FlCounted*>(first)->value, 7);

  void* again = nullptr;
  EXPECT_FALSE(in.ReadObjectOfType(again, typeid(FlHolder).name()));
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(in.GetError(), kArchiveBadClass);
  EXPECT_EQ(g_live, 1);

  void* fresh = nullptr;
  EXPECT_FALSE(in.ReadObjectOfType(fresh, typeid(FlHolder).name()));
  EXPECT_EQ(fresh, nullptr);
  EXPECT_EQ(in.GetError(), kArchiveBadClass);
  EXPECT_EQ(g_live, 1);
  EXPECT_TRUE(EntryCleared(in, in.GetLoadTable()->size() - 1));
  delete static_cast<FlCounted*>(first);
}

}  // namespace
