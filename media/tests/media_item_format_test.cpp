// The format base: alternative extensions, the shared memory file, the stream form and saving.
#include <gtest/gtest.h>

#include "base/files/mem_file.h"
#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/tests/media_test_support.h"

using namespace media_test;

namespace {

// A format of the bitmap kind whose stream form is its bytes as read.
class BytesFormat : public CaaMediaFormat {
 public:
  // The file tests below ask for a .bmp name and expect a .dib file to be found, so the bitmap
  // kind matters here.
  BytesFormat() : CaaMediaFormat(kCaaKindDIB) {}
  std::vector<uint8_t> bytes;
  bool failSave = false;
  int decodes = 0;
  // Copies `size` bytes from the file's current position without a bounds check, so the caller
  // must have made sure that many are left. It accepts data whose first byte is 'B': {'B', 'M', 1}
  // passes, an empty read fails.
  bool LoadFromMemFile(CxxMemFile& file, uint32_t size) override {
    ++decodes;
    bytes.assign(file.Data() + file.Position(), file.Data() + file.Position() + size);
    return !bytes.empty() && bytes[0] == 'B';
  }
  bool SaveToMemFile(CxxMemFile& file) override {
    if (failSave) return false;
    // With no bytes to write the save succeeds without calling Write, which gives an empty format
    // the data size 0.
    return bytes.empty() || file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) ==
                                bytes.size();
  }
};

class MediaFormat : public Classes {
 protected:
  Folder folder;
};

TEST_F(MediaFormat, AMissingFileIsFoundUnderAnAlternativeExtension) {
  folder.Write("pic.dib", {'B', 'M', 1});
  BytesFormat format;
  CxxMemFile shared;
  CxxFileSpec spec = folder.Spec("pic.bmp");
  ASSERT_TRUE(format.LoadFromFile(spec, shared));
  EXPECT_EQ(std::u16string(spec.Path()), folder.System("pic.dib")) << "the caller learns the path";
  EXPECT_EQ(format.bytes.size(), 3u);

  // A second, empty memory file is needed: one that already holds bytes would be decoded without a
  // look at the path.
  CxxMemFile empty;
  CxxFileSpec none = folder.Spec("none.bmp");
  EXPECT_FALSE(format.LoadFromFile(none, empty));
  EXPECT_EQ(std::u16string(none.Path()), folder.System("none.bmp")) << "unchanged on failure";
}

TEST_F(MediaFormat, BytesAlreadyReadAreDecodedWithoutReadingTheFileAgain) {
  CxxMemFile shared;
  const uint8_t held[] = {'B', 'X'};
  shared.Write(held, 2);
  BytesFormat first, second;
  // No file has this name, so a successful load can come only from the two bytes held in memory.
  CxxFileSpec spec = folder.Spec("does-not-exist.bmp");
  ASSERT_TRUE(first.LoadFromFile(spec, shared));
  ASSERT_TRUE(second.LoadFromFile(spec, shared));
  EXPECT_EQ(second.bytes, (std::vector<uint8_t>{'B', 'X'}));
}

TEST_F(MediaFormat, AnEmptyStreamFormTravelsAsSizeZero) {
  BytesFormat format;
  EXPECT_EQ(format.GetDataSize(), 0u);
  format.bytes = {'B', 1, 2};
  EXPECT_EQ(format.GetDataSize(), 3u);
  CxxMemoryArchive out;
  out.SetStoring(true);
  ASSERT_TRUE(format.WriteTo(out));
  BytesFormat back;
  CxxMemoryArchive in(out.GetBytes());
  // WriteTo puts out the bare data with no size in front, so the reader has to pass the size: 3
  // here.
  ASSERT_TRUE(back.ReadFrom(in, 3));
  EXPECT_EQ(back.bytes, format.bytes);
  CxxMemoryArchive shortIn(out.GetBytes());
  EXPECT_FALSE(back.ReadFrom(shortIn, 4)) << "fewer bytes than the size: nothing decoded";
}

TEST_F(MediaFormat, AFailedSaveKeepsTheUsersFile) {
  folder.Write("keep.bmp", {'o', 'l', 'd'});
  BytesFormat format;
  format.bytes = {'B', 'n', 'e', 'w'};
  // SaveToMemFile now returns false before it writes a byte, and the three old bytes on disk must
  // survive that.
  format.failSave = true;
  EXPECT_FALSE(format.SaveToFile(folder.Spec("keep.bmp")));
  EXPECT_EQ(folder.Read("keep.bmp"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  format.failSave = false;
  ASSERT_TRUE(format.SaveToFile(folder.Spec("keep.bmp")));
  EXPECT_EQ(folder.Read("keep.bmp"), format.bytes);
}

TEST_F(MediaFormat, TheOwnersNameAndPaletteReachTheFormat) {
  BytesFormat format;
  CxxTString name = u"x";
  format.GetDisplayName(name);
  // Without an owner the name is emptied, not left at the "x" it came in with.
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(format.GetPalette(), nullptr);
  CaaMedia media;
  media.SetResourceId(17);
  // From here the name comes from the owning item, which has no file and the id 17.
  format.SetOwner(&media);
  format.GetDisplayName(name);
  EXPECT_EQ(name, CxxTString(u"ID17"));
}

}  // namespace
