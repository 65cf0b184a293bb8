/*
 * Saves icon arrays to a memory archive and loads them back, checking both whole streams and
 * streams whose counts were altered. A test fills an array, gets its bytes from Write, may
 * overwrite a count with PutInt at an offset from CountsAt, and then serializes a second array
 * from the result. The class lists have to be registered before that, which the fixture does. One
 * test works without an archive and follows what happens to icons when their picture is forgotten.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "base/files/class_version.h"
#include "base/persist/archive_error.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "media/picture/logical_palette.h"
#include "media/picture/picture_icon.h"
#include "media/picture/thumb_record.h"

namespace {

// Objects in the stream are read back by their stored class, so the class lists are registered
// before a test and removed after it. Without the removal the registrations would carry over into
// the next test.
class PictureIconArray : public ::testing::Test {
 protected:
  void SetUp() override {
    CxxRegisterPersistentClasses({&CaaOfferMediaClasses, &CaaOfferPictureClasses});
  }
  void TearDown() override { CxxUnregisterPersistentClasses(); }

  static std::vector<uint8_t> Write(CaaPicIconArray& array) {
    CxxMemoryArchive out;
    array.Serialize(out);
    return out.GetBytes();
  }

  // Where the three counts start.
  static size_t CountsAt() {
    // The counts directly follow the class record, so the length of a record written alone is
    // their offset: capacity at +0, entries at +4, records at +8.
    CxxMemoryArchive out;
    CxxSerializeClassVersion(out, "CaaPicIconArray");
    return out.GetBytes().size();
  }

  static void PutInt(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    // Low byte first, as the counts are stored: 3 becomes 3, 0, 0, 0.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
};

TEST_F(PictureIconArray, IconsAndNullEntriesComeBackInTheirPlaces) {
  CaaPicIconArray array;
  auto* first = new CaaPicIcon;
  first->m_tolerant = true;
  first->m_ghosted = true;
  auto* third = new CaaPicIcon;
  third->m_masked = false;
  third->m_keepAspect = false;
  array.m_icons = {first, nullptr, third};
  const std::vector<uint8_t> bytes = Write(array);
  CxxMemoryArchive in(bytes);
  CaaPicIconArray back;
  back.m_icons.push_back(new CaaPicIcon);  // replaced by the loaded ones
  back.Serialize(in);
  ASSERT_EQ(back.m_icons.size(), 3u);
  ASSERT_NE(back.m_icons[0], nullptr);
  EXPECT_EQ(back.m_icons[1], nullptr);
  ASSERT_NE(back.m_icons[2], nullptr);
  EXPECT_TRUE(back.m_icons[0]->m_tolerant);
  EXPECT_TRUE(back.m_icons[0]->m_ghosted);
  EXPECT_FALSE(back.m_icons[2]->m_masked);
  EXPECT_FALSE(back.m_icons[2]->m_keepAspect);
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST_F(PictureIconArray, FewerRecordsThanEntriesLeaveNullEntries) {
  CaaPicIconArray array;
  array.m_icons = {new CaaPicIcon};
  std::vector<uint8_t> bytes = Write(array);
  // Raises the entry count from 1 to 3 while the record count stays 1, so only slot 0 gets an icon
  // and slots 1 and 2 stay null.
  PutInt(bytes, CountsAt() + 4, 3);
  CxxMemoryArchive in(bytes);
  CaaPicIconArray back;
  back.Serialize(in);
  ASSERT_EQ(back.m_icons.size(), 3u);
  EXPECT_NE(back.m_icons[0], nullptr);
  EXPECT_EQ(back.m_icons[1], nullptr);
  EXPECT_EQ(back.m_icons[2], nullptr);
}

TEST_F(PictureIconArray, MoreRecordsThanEntriesIsAnOutOfRangeError) {
  CaaPicIconArray array;
  array.m_icons = {new CaaPicIcon, new CaaPicIcon};
  std::vector<uint8_t> bytes = Write(array);
  // One entry but two records: the second record belongs at index 1, which is past the end. The
  // entry made for the first record remains after the error.
  PutInt(bytes, CountsAt() + 4, 1);
  CxxMemoryArchive in(bytes);
  CaaPicIconArray back;
  try {
    back.Serialize(in);
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
  }
  EXPECT_EQ(back.m_icons.size(), 1u);
}

TEST_F(PictureIconArray, CountsTheStreamCannotHoldEndTheRead) {
  struct Case {
    size_t field;  // 0 capacity, 1 entries, 2 records
    uint32_t value;
  };
  // Read as signed 32-bit numbers, 0x7FFFFFFF is the largest value, and 0x80000000 and 0xFFFFFFFF
  // are negative. Each must fail before the array has grown, hence the check for an empty array
  // below.
  for (const Case c :
       {Case{1, 0x7FFFFFFFu}, Case{2, 0x7FFFFFFFu}, Case{1, 0x80000000u}, Case{0, 0xFFFFFFFFu}}) {
    CaaPicIconArray array;
    array.m_icons = {new CaaPicIcon};
    std::vector<uint8_t> bytes = Write(array);
    PutInt(bytes, CountsAt() + 4 * c.field, c.value);
    CxxMemoryArchive in(bytes);
    CaaPicIconArray back;
    EXPECT_THROW(back.Serialize(in), CxxArchiveException) << c.field << " " << c.value;
    EXPECT_TRUE(back.m_icons.empty());
  }
}

TEST_F(PictureIconArray, ForgettingAPictureClearsOnlyTheIconsShowingIt) {
  // The media live on the stack, so neither ForgetMedia nor DeleteAll may delete them. Icon 1
  // still points to kept when the array is emptied.
  CaaMedia gone, kept;
  CaaPicIconArray array;
  for (CaaMedia* m : {&gone, &kept, &gone}) {
    auto* icon = new CaaPicIcon;
    icon->SetMedia(m);
    array.m_icons.push_back(icon);
  }
  // A null entry at the end makes ForgetMedia step over a slot without an icon.
  array.m_icons.push_back(nullptr);
  array.ForgetMedia(nullptr);  // nothing to forget
  EXPECT_EQ(array.m_icons[0]->GetMedia(), &gone);
  array.ForgetMedia(&gone);
  EXPECT_EQ(array.m_icons[0]->GetMedia(), nullptr);
  EXPECT_EQ(array.m_icons[1]->GetMedia(), &kept);
  EXPECT_EQ(array.m_icons[2]->GetMedia(), nullptr);
  EXPECT_TRUE(array.m_icons[2]->IsDirty());
  EXPECT_FALSE(array.m_icons[2]->IsCacheValid());
  array.DeleteAll();
  EXPECT_TRUE(array.m_icons.empty());
}

TEST_F(PictureIconArray, ARecordOfAnotherClassIsRefused) {
  CxxMemoryArchive out;
  CxxSerializeClassVersion(out, "CaaPicIconArray");
  // Capacity, entries and records, 1 each, written by hand so that a palette item can stand where
  // an icon is expected.
  out.PutInt(int32_t{1});
  out.PutInt(int32_t{1});
  out.PutInt(int32_t{1});
  CaaLPItem item(PALETTEENTRY{1, 2, 3, 0}, 1, 0, nullptr);
  ASSERT_TRUE(out.WriteCxObject(&item));
  CxxMemoryArchive in(out.GetBytes());
  CaaPicIconArray back;
  EXPECT_THROW(back.Serialize(in), CxxArchiveException);
  // The array was sized from its entry count before the record was read, so the slot exists but
  // holds nothing.
  ASSERT_EQ(back.m_icons.size(), 1u);
  EXPECT_EQ(back.m_icons[0], nullptr);
}

}  // namespace
