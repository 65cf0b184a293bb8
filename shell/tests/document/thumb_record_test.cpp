/*
 * Checks how a thumbnail is written into a document and read back, both alone and from a whole
 * file. The record is a four-byte flag word, a type byte and the picture's body. Files before
 * schema 121 lack the flag word, those before 122 hold the JPEG in an older form, and those before
 * 119 have no thumbnail. Several tests put one more byte after the record or count the bytes left,
 * because a document's next field follows directly and reading too far or too little would shift
 * everything after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "media/picture/picture_jpg.h"
#include "shell/document/thumb.h"
#include "shell/tests/document/document_test_support.h"

namespace {

using document_test::Folder;
using document_test::JpegPicture;
using document_test::WriteHeader;

// The media classes are registered around each test so that pictures can be read from an archive.
// The schema switches are globals that a test may set, so TearDown clears them to keep them from
// reaching the next one.
class ThumbRecord : public ::testing::Test {
 protected:
  void SetUp() override { CxxRegisterPersistentClasses({&CaaOfferMediaClasses}); }
  void TearDown() override {
    CxxUnregisterPersistentClasses();
    ArchiveSchemaBefore122 = ArchiveSchemaIs122 = false;
  }

  // Gives 0 for null and for media whose format is not a JPEG, so callers can pass the result of a
  // read directly.
  static size_t JpegSize(const CaaMedia* media) {
    auto* jpg = media ? dynamic_cast<CaaMFPicJPG*>(media->GetFormat()) : nullptr;
    return jpg ? jpg->GetSize() : 0;
  }
};

TEST_F(ThumbRecord, TypeFollowsTheKindTag) {
  struct Case {
    CaaMediaKind kind;
    uint8_t type;
  };
  const Case cases[] = {{kCaaKindDIB, 1}, {kCaaKindWMF, 2}, {kCaaKindJPG, 3}, {kCaaKindAFF, 4},
                        {kCaaKindSVG, 5}, {kCaaKindICO, 0}, {kCaaKindWAV, 0}, {kCaaKindNone, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CcdThumb::TypeOfKind(c.kind), c.type);
    // Several kinds share type 0, so the way back to a kind is only checked for types above 0.
    if (c.type) {
      EXPECT_EQ(CcdThumb::KindOfType(c.type), c.kind);
    }
  }
  EXPECT_EQ(CcdThumb::KindOfType(6), kCaaKindNone);
}

TEST_F(ThumbRecord, UserPictureRoundTripsWithItsFlag) {
  for (bool user : {false, true}) {
    CcdThumb thumb;
    thumb.SetPicture(JpegPicture());
    thumb.SetUserChosen(user);
    EXPECT_EQ(thumb.GetType(), CcdThumb::kTypeJPG);
    CxxMemoryArchive out;
    thumb.Write(out);
    const std::vector<uint8_t>& bytes = out.GetBytes();
    ASSERT_GE(bytes.size(), 5u);
    // The flag word is stored low byte first, so its value is in byte 0 and the type comes after
    // it in byte 4.
    EXPECT_EQ(bytes[0], user ? 1 : 0);
    EXPECT_EQ(bytes[4], CcdThumb::kTypeJPG);

    CxxMemoryArchive in(bytes);
    CcdThumb back;
    back.Read(in, 143);
    ASSERT_NE(back.GetPicture(), nullptr);
    EXPECT_EQ(back.GetType(), CcdThumb::kTypeJPG);
    EXPECT_EQ(back.IsUserChosen(), user);
    EXPECT_EQ(JpegSize(back.GetPicture()), JpegSize(thumb.GetPicture()));
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

TEST_F(ThumbRecord, EmptyThumbnailIsAFlagWordAndAZeroType) {
  CcdThumb thumb;
  thumb.SetUserChosen(true);
  CxxMemoryArchive out;
  thumb.Write(out);
  // The flag was set, yet 0 is written: without a picture there is nothing the user could have
  // chosen.
  EXPECT_EQ(out.GetBytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
}

TEST_F(ThumbRecord, SchemasBefore121HoldTheTypeByteAloneAndReadAsUserChosen) {
  for (int32_t schema : {119, 120}) {
    CxxMemoryArchive out;
    std::unique_ptr<CaaMedia> picture(JpegPicture());
    out.PutByte(CcdThumb::kTypeJPG);
    document_test::WriteLegacyJpegBody(out, picture.get());
    out.PutByte(0x5A);  // the next field of the file, which must stay unread
    CxxMemoryArchive in(out.GetBytes());
    // Read is given the schema as a number, and this global is set besides it, as the body above
    // is in the older form.
    ArchiveSchemaBefore122 = true;
    CcdThumb back;
    back.Read(in, schema);
    ASSERT_NE(back.GetPicture(), nullptr) << schema;
    EXPECT_TRUE(back.IsUserChosen());
    EXPECT_EQ(in.BytesLeft(), 1u);

    // Type 0 and then the next field. Without a picture the old record does not count as user
    // chosen, unlike the one above.
    CxxMemoryArchive none(std::vector<uint8_t>{0, 0x5A});
    CcdThumb empty;
    empty.Read(none, schema);
    EXPECT_EQ(empty.GetPicture(), nullptr);
    EXPECT_FALSE(empty.IsUserChosen());
    EXPECT_EQ(none.BytesLeft(), 1u);
  }
}

TEST_F(ThumbRecord, UnknownTypeByteEndsTheRecordWithoutAPicture) {
  // Flag word 1, the unknown type 9 and one byte of the next field. The picture set beforehand
  // must go, and the flag that was read must not stay set without one.
  CxxMemoryArchive in(std::vector<uint8_t>{1, 0, 0, 0, 9, 0x5A});
  CcdThumb thumb;
  thumb.SetPicture(JpegPicture());
  thumb.Read(in, 143);
  EXPECT_EQ(thumb.GetPicture(), nullptr);
  EXPECT_EQ(thumb.GetType(), CcdThumb::kTypeNone);
  EXPECT_FALSE(thumb.IsUserChosen());
  EXPECT_EQ(in.BytesLeft(), 1u);
}

TEST_F(ThumbRecord, TruncatedPictureRaisesAndKeepsNothingHalfRead) {
  CcdThumb thumb;
  thumb.SetPicture(JpegPicture());
  thumb.SetUserChosen(true);
  CxxMemoryArchive out;
  thumb.Write(out);
  const std::vector<uint8_t>& bytes = out.GetBytes();
  // The cuts fall before the flag word, between flag word and type, one byte into the body,
  // halfway, and just before the last byte.
  for (size_t n : {size_t{0}, size_t{4}, size_t{6}, bytes.size() / 2, bytes.size() - 1}) {
    CxxMemoryArchive in(bytes.data(), n);
    CcdThumb back;
    EXPECT_ANY_THROW(back.Read(in, 143)) << n;
    EXPECT_EQ(back.GetPicture(), nullptr);
  }
}

TEST_F(ThumbRecord, ForgettingThePictureEmptiesTheThumbnail) {
  CcdThumb thumb;
  thumb.SetPicture(JpegPicture());
  CaaMedia other;
  EXPECT_FALSE(thumb.UsesMedia(&other));
  EXPECT_FALSE(thumb.UsesMedia(nullptr));
  // Forgetting a picture that the thumbnail does not hold must leave its own in place.
  thumb.ForgetMedia(&other);
  ASSERT_NE(thumb.GetPicture(), nullptr);
  EXPECT_TRUE(thumb.UsesMedia(thumb.GetPicture()));
  thumb.ForgetMedia(thumb.GetPicture());
  EXPECT_EQ(thumb.GetPicture(), nullptr);
  EXPECT_EQ(thumb.GetType(), CcdThumb::kTypeNone);
}

TEST_F(ThumbRecord, ReadsTheThumbnailOfAFileWithoutTheDocument) {
  Folder folder;
  std::unique_ptr<CaaMedia> picture(JpegPicture(12, 6));
  // Builds a file as its schema lays it out: 143 has flag word, type and serialized picture, 120
  // has type and older body, 118 has no thumbnail. The user argument has no effect below 121.
  auto file = [&](int32_t schema, bool user) {
    CxxMemoryArchive out;
    WriteHeader(out, schema);
    if (schema >= 121) out.PutInt(user ? 1 : 0);
    if (schema >= 119) {
      out.PutByte(CcdThumb::kTypeJPG);
      if (schema < 122)
        document_test::WriteLegacyJpegBody(out, picture.get());
      else
        picture->Serialize(out);
    }
    out.PutInt(0);  // the rest of a body
    return out.GetBytes();
  };
  folder.Write("user.wqs", file(143, true));
  folder.Write("rendered.wqs", file(143, false));
  folder.Write("s120.wqs", file(120, false));
  folder.Write("s118.wqs", file(118, false));
  folder.Write("empty.wqs", {});
  std::vector<uint8_t> cut = file(143, true);
  cut.resize(cut.size() / 2);
  folder.Write("cut.wqs", cut);

  struct Case {
    const char* name;
    bool ok;
    bool user;
  };
  // s120.wqs is made with user false but expected as true, since its schema stores no flag. No
  // schema global is set here, so the reader must take the picture's form from the file's header.
  const Case cases[] = {{"user.wqs", true, true},     {"rendered.wqs", true, false},
                        {"s120.wqs", true, true},     {"s118.wqs", false, false},
                        {"empty.wqs", false, false},  {"cut.wqs", false, false},
                        {"missing.wqs", false, false}};
  for (const Case& c : cases) {
    CaaMedia* got = nullptr;
    // Starts as the opposite of the expected value, so a flag that the call leaves untouched is
    // noticed.
    bool user = !c.user;
    EXPECT_EQ(CcdThumb::ReadFileThumbnail(folder.System(c.name), got, user), c.ok) << c.name;
    // Takes ownership before the checks, so a failing ASSERT that returns early does not leak the
    // picture.
    std::unique_ptr<CaaMedia> owned(got);
    if (c.ok) {
      ASSERT_NE(got, nullptr) << c.name;
      EXPECT_EQ(got->GetKind(), kCaaKindJPG);
      EXPECT_EQ(JpegSize(got), JpegSize(picture.get()));
      EXPECT_EQ(user, c.user) << c.name;
    } else {
      EXPECT_EQ(got, nullptr) << c.name;
    }
  }
}

}  // namespace
