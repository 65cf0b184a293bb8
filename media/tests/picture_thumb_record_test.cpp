/*
 * Stores thumbnails in a memory archive and reads them back, including streams edited into an
 * older schema or cut short. Picture supplies a small rendered image, Write turns a thumbnail
 * holding it into bytes, and a second thumbnail is loaded from them. The tests follow the picture
 * and the custom flag, which depends on the schema. A last test does the same for a picture icon,
 * stored as an object of its registered class.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>
#include <vector>

#include "base/persist/archive_error.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "media/picture/picture_icon.h"
#include "media/picture/picture_jpg.h"
#include "media/picture/thumb_record.h"

namespace {

// The class lists are registered around each test because the pictures inside a thumbnail are
// stored as objects and need their classes to be read.
class PictureThumbRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    CxxRegisterPersistentClasses({&CaaOfferMediaClasses, &CaaOfferPictureClasses});
  }
  void TearDown() override { CxxUnregisterPersistentClasses(); }

  // A generated thumbnail (a plain white picture), embedded as documents keep it.
  static CaaMedia* Picture() {
    CaaMediaThumbRenderer renderer;
    CaaMedia blank;
    CaaMedia* out = nullptr;
    EXPECT_TRUE(renderer.Render(out, 8, 4, &blank));
    // A failed EXPECT does not stop the function, so the pointer is checked before it is used.
    if (out) out->SetSource(kCaaSourceEmbedded);
    return out;
  }

  static std::vector<uint8_t> Write(CaaThumb& thumb) {
    CxxMemoryArchive out;
    thumb.Serialize(out);
    return out.GetBytes();
  }
};

TEST_F(PictureThumbRecord, SchemaTwoKeepsTheStoredCustomFlag) {
  // Both values are tried with a picture present, so the flag must come from the stream and not
  // from the mere presence of a picture.
  for (bool custom : {false, true}) {
    CaaThumb thumb;
    thumb.SetMedia(Picture());
    thumb.SetCustom(custom);
    const std::vector<uint8_t> bytes = Write(thumb);
    CxxMemoryArchive in(bytes);
    CaaThumb back;
    back.Serialize(in);
    ASSERT_NE(back.GetMedia(), nullptr);
    EXPECT_EQ(back.GetMedia()->GetKind(), kCaaKindJPG);
    EXPECT_EQ(back.IsCustom(), custom);
    auto* a = dynamic_cast<CaaMFPicJPG*>(thumb.GetMedia()->GetFormat());
    auto* b = dynamic_cast<CaaMFPicJPG*>(back.GetMedia()->GetFormat());
    // Both casts must succeed before the sizes are compared, since a failed cast gives null.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetSize(), b->GetSize());
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

TEST_F(PictureThumbRecord, SchemaOneWithAPictureReadsAsCustom) {
  CaaThumb thumb;
  thumb.SetMedia(Picture());
  std::vector<uint8_t> bytes = Write(thumb);
  // Class record: 16-bit schema, 16-bit name length, the name; then the flag byte.
  ASSERT_EQ(bytes[0], 2);
  ASSERT_EQ(bytes[2], 8);
  ASSERT_EQ(std::memcmp(bytes.data() + 4, "CaaThumb", 8), 0);
  // The schema is stored low byte first, so changing the first byte turns 2 into 1.
  bytes[0] = 1;
  // The flag byte sits at 2 + 2 + 8 = 12. Schema 1 has no such byte, and left in place it would be
  // read as part of the picture.
  bytes.erase(bytes.begin() + 12);
  CxxMemoryArchive in(bytes);
  CaaThumb back;
  back.Serialize(in);
  ASSERT_NE(back.GetMedia(), nullptr);
  // SetCustom was not called here, so the flag follows from schema 1 together with a picture.
  EXPECT_TRUE(back.IsCustom());
}

TEST_F(PictureThumbRecord, AnUnreadablePictureFailsTheArchiveWithReadError) {
  CaaThumb thumb;
  thumb.SetMedia(Picture());
  std::vector<uint8_t> bytes = Write(thumb);
  bytes.resize(bytes.size() - 20);  // the picture's bytes end early
  CxxMemoryArchive in(bytes);
  CaaThumb back;
  // The target holds a picture before the load, so the null check at the end shows that a failed
  // read leaves neither the old picture nor a partial new one.
  back.SetMedia(Picture());
  try {
    back.Serialize(in);
    ADD_FAILURE() << "no failure";
  } catch (const CxxArchiveException& e) {
    EXPECT_EQ(e.GetError(), kArchiveTransfer);
  }
  EXPECT_EQ(back.GetMedia(), nullptr);
}

}  // namespace

namespace {

TEST_F(PictureThumbRecord, PictureIconsKeepTheirFlagsAndPictureAndRenderAfterLoading) {
  CaaMedia* media = Picture();
  CaaPicIcon icon;
  icon.SetMedia(media);
  icon.m_ghosted = true;
  icon.m_keepAspect = false;
  icon.m_tolerant = true;
  CxxMemoryArchive out;
  // The object is passed without its static type, so the type name tells the archive which
  // registered class to write.
  ASSERT_TRUE(out.WriteObject(&icon, typeid(CaaPicIcon).name()));
  CxxMemoryArchive in(out.GetBytes());
  void* read = nullptr;
  ASSERT_TRUE(in.ReadObject(read));
  // ReadObject returns an untyped pointer; the cast is right only because a CaaPicIcon was written
  // just above.
  auto* back = static_cast<CaaPicIcon*>(read);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->m_ghosted);
  EXPECT_FALSE(back->m_keepAspect);
  EXPECT_TRUE(back->m_tolerant);
  ASSERT_NE(back->GetMedia(), nullptr);
  EXPECT_EQ(back->GetMedia()->GetKind(), kCaaKindJPG);
  // The rendered cache is not part of the stored icon, so a loaded one starts dirty and has to
  // render before it can draw from its cache.
  EXPECT_FALSE(back->IsCacheValid());
  EXPECT_TRUE(back->IsDirty());
  // Loading created a second media object beside the original. The icon does not delete its media,
  // so both are deleted here.
  delete back->GetMedia();
  delete back;
  delete media;
}

}  // namespace
