/*
 * Checks which fields of a face choice survive being written to a binary archive or to the
 * profile, and what the missing ones become. Make and ExpectChoice translate between a plain
 * Choice and a full spec, so a test can state its values once and compare after the round trip.
 * The archive tests need the persistent classes registered first, which their fixture does; the
 * profile tests point the shared profile path at a temporary file and put the old path back.
 * Document storage is tested with and without a live interface face, because that decides whose
 * choice is written.
 */
#include "boards/drivers/face_spec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/files/class_version.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "boards/drivers/board_classes.h"
#include "boards/drivers/doc_face.h"
#include "boards/drivers/interface_face.h"
#include "boards/drivers/interface_global.h"
#include "platform/profile.h"

namespace {

// The fields a stored choice keeps.
struct Choice {
  int32_t id;
  int32_t version;
  std::u16string port;
  int32_t type;
  int32_t number;
  bool prompt;
};

// Fields outside Choice, such as the flags and the query, keep the values a new spec starts with.
CqtaFaceSpec Make(const Choice& c) {
  CqtaFaceSpec spec;
  spec.face.faceId = c.id;
  spec.face.version = c.version;
  spec.SetPortName(c.port.c_str());
  spec.port.type = c.type;
  spec.port.number = c.number;
  spec.prompt = c.prompt;
  return spec;
}

// Does not compare flags, face name or query; tests that care about those check them separately.
void ExpectChoice(const CqtaFaceSpec& spec, const Choice& c) {
  EXPECT_EQ(spec.face.faceId, c.id);
  EXPECT_EQ(spec.face.version, c.version);
  EXPECT_EQ(std::u16string(spec.PortName()), c.port);
  EXPECT_EQ(spec.port.type, c.type);
  EXPECT_EQ(spec.port.number, c.number);
  EXPECT_EQ(spec.prompt, c.prompt);
}

class FaceSpecArchive : public ::testing::Test {
 protected:
  // The class registry is shared by the whole process, so TearDown has to empty it again for the
  // next test.
  void SetUp() override { CxxRegisterPersistentClasses({&CqtOfferBoardClasses}); }
  void TearDown() override { CxxUnregisterPersistentClasses(); }

  static CqtaFaceSpec Sample() {
    CqtaFaceSpec spec = Make({101, 3, u"COM4", 2, 9, false});
    // Flags and query are not stored. They are set here so that a reader or writer that did carry
    // them would show up as nonzero values after reading.
    spec.face.flags = 0x10;
    spec.query.words[1] = 5;
    return spec;
  }
};

TEST_F(FaceSpecArchive, IsRegisteredWithItsSchemas) {
  CxxDynamic* spec = CxxDynamic::FindByName("CqtaFaceSpec");
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->GetSchema(), 2u);
  EXPECT_EQ(spec->GetMinSchema(), 1u);
  CxxDynamic* doc = CxxDynamic::FindByName("CqtaDocFace");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetSchema(), 1u);
  EXPECT_EQ(doc->GetMinSchema(), 1u);
}

TEST_F(FaceSpecArchive, SchemaTwoKeepsIdVersionPortAndPromptOnly) {
  CqtaFaceSpec written = Sample();
  CxxMemoryArchive out;
  written.Serialize(out);
  CxxMemoryArchive in(out.GetBytes());
  CqtaFaceSpec read;
  // Cleared by hand, so the zero checked after reading means the archive brought no flags of its
  // own.
  read.face.flags = 0;
  read.Serialize(in);
  // Nothing may be left over: reader and writer have to agree on the length of the record.
  EXPECT_EQ(in.BytesLeft(), 0u);
  ExpectChoice(read, {101, 3, u"COM4", 2, 9, false});
  // Found again by face ID: flags and the query are not stored.
  EXPECT_EQ(read.face.flags, 0);
  EXPECT_EQ(read.query.words[1], 0);
}

TEST_F(FaceSpecArchive, SchemaOneRecordGivesPortTypeOneAndNumberZero) {
  CxxMemoryArchive out;
  // Writes the current schema word, 2, low byte first. Changing the first byte to 1 turns the
  // header into that of an older record.
  CxxSerializeClassVersion(out, "CqtaFaceSpec");
  std::vector<uint8_t> bytes = out.GetBytes();
  // The record begins with its schema word.
  ASSERT_GE(bytes.size(), 2u);
  ASSERT_EQ(bytes[0], 2);
  ASSERT_EQ(bytes[1], 0);
  bytes[0] = 1;
  // The older layout is ID, version, port name and prompt byte, with no port type or number
  // between name and prompt.
  CxxMemoryArchive body;
  body.PutInt(int32_t{55});
  body.PutInt(int32_t{4});
  CxxTString(u"usb").Write(body);
  body.PutByte(0);
  // Begin and end come from two separate GetBytes calls, so this needs GetBytes to return a
  // reference to one and the same vector.
  bytes.insert(bytes.end(), body.GetBytes().begin(), body.GetBytes().end());

  CxxMemoryArchive in(bytes);
  // Starts from type 2 and number 9, so the 1 and 0 expected below must be set by the reader and
  // cannot be leftovers.
  CqtaFaceSpec read = Sample();
  read.Serialize(in);
  EXPECT_EQ(in.BytesLeft(), 0u);
  ExpectChoice(read, {55, 4, u"usb", 1, 0, false});
}

TEST_F(FaceSpecArchive, LongPortNameIsCutTo79Units) {
  CxxMemoryArchive out;
  CxxSerializeClassVersion(out, "CqtaFaceSpec");
  // The current layout in order: ID, version, port name, type, number, prompt. The name has 200
  // units, of which the reader keeps 79 and drops 121.
  out.PutInt(int32_t{1});
  out.PutInt(int32_t{0});
  CxxTString(std::u16string(200, u'p')).Write(out);
  out.PutInt(int32_t{1});
  out.PutInt(int32_t{2});
  out.PutByte(1);
  CxxMemoryArchive in(out.GetBytes());
  CqtaFaceSpec read;
  read.Serialize(in);
  EXPECT_EQ(std::u16string(read.PortName()), std::u16string(79, u'p'));
  EXPECT_TRUE(read.prompt);
}

TEST_F(FaceSpecArchive, DocumentStoresTheCurrentInterfaceFaceChoice) {
  CqtaGlobal global;
  CqtaDocFace doc;
  // Differs from the 101 of the interface face, so the value read back tells whose choice was
  // written.
  doc.spec.face.faceId = 1;
  {
    // Becomes the current face of the global object, which must already exist. Leaving the block
    // destroys it, and the second half relies on that.
    CqtaFace face;
    face.spec = Sample();
    CxxMemoryArchive out;
    doc.Serialize(out);
    CqtaDocFace back;
    CxxMemoryArchive in(out.GetBytes());
    back.Serialize(in);
    EXPECT_EQ(back.spec.face.faceId, 101);
    EXPECT_EQ(std::u16string(back.spec.PortName()), u"COM4");
  }
  // Without an interface face the document keeps its own.
  EXPECT_EQ(global.CurrentFace, nullptr);
  // 12 is used nowhere earlier, so reading it back rules out both the old 1 and the interface
  // face's 101.
  doc.spec.face.faceId = 12;
  CxxMemoryArchive out;
  doc.Serialize(out);
  CqtaDocFace back;
  CxxMemoryArchive in(out.GetBytes());
  back.Serialize(in);
  EXPECT_EQ(back.spec.face.faceId, 12);
}

TEST(FaceSpec, ResetGivesFaceSevenClearedPortAndPrompt) {
  CqtaFaceSpec spec;
  spec.face.faceId = 3;
  spec.face.flags = 1;
  spec.SetPortName(u"x");
  spec.port.number = 4;
  spec.query.words[0] = 9;
  spec.prompt = false;
  // The fields were moved off their defaults above, so the checks see the work of Reset and not of
  // the constructor. Note that the prompt goes back to true, not to false.
  spec.Reset();
  EXPECT_EQ(spec.face.faceId, 7);
  EXPECT_EQ(spec.face.version, 0);
  EXPECT_EQ(spec.face.flags, 0);
  EXPECT_EQ(spec.face.name[0], 0);
  EXPECT_EQ(spec.PortName()[0], 0);
  EXPECT_EQ(spec.port.type, 0);
  EXPECT_EQ(spec.port.number, 0);
  EXPECT_EQ(spec.query.words[0], 0);
  EXPECT_TRUE(spec.prompt);
}

class FaceSpecProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = PlatProfile::Path();
    file_ = std::filesystem::temp_directory_path() /
            ("korvane-facespec-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".ini");
    // A file left by an earlier run would supply values to the test that expects the section to be
    // missing.
    std::filesystem::remove(file_);
    PlatProfile::SetPath(file_.string());
  }
  void TearDown() override {
    PlatProfile::SetPath(before_);
    std::filesystem::remove(file_);
  }
  std::string before_;
  std::filesystem::path file_;
};

TEST_F(FaceSpecProfile, SavedChoiceIsReadBack) {
  const Choice saved = {101, 2, u"/dev/ttyUSB0", 1, 3, false};
  Make(saved).SaveProfile();
  // Reads the key directly to pin its name in the file; -1 would mean it was not written.
  EXPECT_EQ(PlatProfile::GetInt(u"Interface", u"PortNum", -1), 3);
  CqtaFaceSpec read;
  read.LoadProfile();
  ExpectChoice(read, saved);
}

TEST_F(FaceSpecProfile, MissingSectionKeepsEveryFieldButThePortName) {
  CqtaFaceSpec spec = Make({44, 5, u"COM2", 2, 6, false});
  spec.LoadProfile();
  // Numbers and prompt fall back to what the spec already held, while the port name becomes empty:
  // COM2 is lost, but 44, 5, 2, 6 and false stay.
  ExpectChoice(spec, {44, 5, u"", 2, 6, false});
}

}  // namespace
