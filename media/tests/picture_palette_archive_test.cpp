/*
 * Checks how palette items, colour arrays and palettes are stored in a memory archive and what
 * comes back. Items are written as objects and keep their links to each other, arrays and builders
 * store no colours, and palettes store a count followed by their entries. RecordSize measures the
 * class record in front of such data, so tests can state exact lengths and find the count in the
 * bytes. The class lists must be registered before objects are read.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "base/files/class_version.h"
#include "base/persist/archive_error.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "media/picture/logical_palette.h"
#include "media/picture/thumb_record.h"
#include "platform/gdi/gdi.h"

namespace {

// Registers the class lists for the length of one test, since objects are created from the class
// stored in the stream. The helpers build a palette from a list of colours and read one back.
class PicturePaletteArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    CxxRegisterPersistentClasses({&CaaOfferMediaClasses, &CaaOfferPictureClasses});
  }
  void TearDown() override { CxxUnregisterPersistentClasses(); }

  static HPALETTE MakePalette(const std::vector<PALETTEENTRY>& colours) {
    // LOGPALETTE ends in an entry array of variable length, so the size is the offset of that
    // array plus 4 bytes per colour: three colours take 4 + 12 = 16 bytes.
    std::vector<uint8_t> bytes(offsetof(LOGPALETTE, palPalEntry) +
                               sizeof(PALETTEENTRY) * colours.size());
    auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(colours.size());
    auto* entries =
        reinterpret_cast<PALETTEENTRY*>(bytes.data() + offsetof(LOGPALETTE, palPalEntry));
    for (size_t i = 0; i < colours.size(); ++i) entries[i] = colours[i];
    // The buffer ends with this function, so the palette must hold its own copy of the entries.
    return ::CreatePalette(log);
  }

  static std::vector<PALETTEENTRY> Entries(HPALETTE palette) {
    // Called without a buffer, GetPaletteEntries returns the number of entries, which sizes the
    // vector for the second call.
    std::vector<PALETTEENTRY> out(GetPaletteEntries(palette, 0, 0, nullptr));
    if (!out.empty()) GetPaletteEntries(palette, 0, UINT(out.size()), out.data());
    return out;
  }

  // The bytes of a class record alone.
  static size_t RecordSize(const char* name) {
    CxxMemoryArchive out;
    CxxSerializeClassVersion(out, name);
    return out.GetBytes().size();
  }
};

TEST_F(PicturePaletteArchive, ItemsKeepColourWeightDistanceAndTheirNearest) {
  // Runs in both byte orders; writer and reader must be set alike. The weight 0x01020304 has four
  // different bytes, so a swap done on one side only would come back as 0x04030201.
  for (bool swapping : {false, true}) {
    CaaLPItem a(PALETTEENTRY{10, 20, 30, 0}, 0x01020304u, 77, nullptr);
    CaaLPItem b(PALETTEENTRY{12, 20, 30, 0}, CaaLPItem::kFixed, 4, &a);
    // Closes a loop, a to b and back to a. Writing must recognise a the second time, or it would
    // not end.
    a.m_nearest = &b;
    CxxMemoryArchive out;
    out.SetSwapping(swapping);
    ASSERT_TRUE(out.WriteCxObject(&a));
    CxxMemoryArchive in(out.GetBytes());
    in.SetSwapping(swapping);
    CaaLPItem* back = nullptr;
    ASSERT_TRUE(in.ReadObjectAs(back));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_colour.peRed, 10);
    EXPECT_EQ(back->m_colour.peGreen, 20);
    EXPECT_EQ(back->m_colour.peBlue, 30);
    EXPECT_EQ(back->m_weight, 0x01020304u);
    EXPECT_EQ(back->m_distance, 77u);
    CaaLPItem* nearest = back->m_nearest;
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->m_colour.peRed, 12);
    EXPECT_TRUE(nearest->IsFixed());
    EXPECT_EQ(nearest->m_nearest, back);  // the cycle comes back as a back reference
    EXPECT_EQ(in.BytesLeft(), 0u);
    // The two items point to each other, so they are deleted one by one here and not through their
    // links.
    delete nearest;
    delete back;
  }
}

TEST_F(PicturePaletteArchive, ArraysAndBuildersStoreOnlyTheirClassRecord) {
  CaaLogicalPalette builder;
  // With colours in the builder, a stream no longer than the class record shows that they are not
  // written.
  builder.AddColour(RGB(1, 2, 3), 5);
  ASSERT_GT(builder.GetSize(), 0);
  CxxMemoryArchive out;
  builder.Serialize(out);
  EXPECT_EQ(out.GetBytes().size(), RecordSize("CaaLogicalPalette"));
  CaaLPArray array;
  CxxMemoryArchive out2;
  array.Serialize(out2);
  EXPECT_EQ(out2.GetBytes().size(), RecordSize("CaaLPArray"));

  // As objects the registry makes an empty builder of the stored class.
  CxxMemoryArchive objects;
  ASSERT_TRUE(objects.WriteCxObject(&builder));
  CxxMemoryArchive in(objects.GetBytes());
  // Read through a pointer to the base class; the stored class decides what is created, which the
  // cast below confirms.
  CaaLPArray* back = nullptr;
  ASSERT_TRUE(in.ReadObjectAs(back));
  ASSERT_NE(dynamic_cast<CaaLogicalPalette*>(back), nullptr);
  EXPECT_EQ(back->GetSize(), 0);
  EXPECT_EQ(back->GetSortMode(), 0);
  delete back;
}

TEST_F(PicturePaletteArchive, PalettesKeepTheirEntriesAndReplaceTheOldOne) {
  const std::vector<PALETTEENTRY> colours{{1, 2, 3, 0}, {250, 128, 7, 0}, {0, 0, 0, 0}};
  CaaPalette palette;
  palette.Attach(MakePalette(colours));
  CxxMemoryArchive out;
  palette.Serialize(out);
  // After the class record come a 16-bit count and 4 bytes per entry: 2 + 12 = 14 bytes for three
  // colours.
  EXPECT_EQ(out.GetBytes().size(), RecordSize("CaaPalette") + 2 + 4 * colours.size());
  CaaPalette back;
  // The target already has a one-colour palette, so the comparison below fails if loading keeps it
  // or adds to it.
  back.Attach(MakePalette({{9, 9, 9, 0}}));
  CxxMemoryArchive in(out.GetBytes());
  back.Serialize(in);
  ASSERT_NE(back.GetHandle(), nullptr);
  const std::vector<PALETTEENTRY> got = Entries(back.GetHandle());
  ASSERT_EQ(got.size(), colours.size());
  for (size_t i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(got[i].peRed, colours[i].peRed) << i;
    EXPECT_EQ(got[i].peGreen, colours[i].peGreen) << i;
    EXPECT_EQ(got[i].peBlue, colours[i].peBlue) << i;
  }
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST_F(PicturePaletteArchive, AnEmptyPaletteIsAZeroCountAndLoadsAsNoPalette) {
  CaaPalette empty;
  CxxMemoryArchive out;
  empty.Serialize(out);
  const std::vector<uint8_t>& bytes = out.GetBytes();
  ASSERT_EQ(bytes.size(), RecordSize("CaaPalette") + 2);
  EXPECT_EQ(bytes[bytes.size() - 2], 0);
  EXPECT_EQ(bytes[bytes.size() - 1], 0);
  CaaPalette back;
  // A palette is attached beforehand to show that a zero count removes it rather than leaving it
  // in place.
  back.Attach(MakePalette({{9, 9, 9, 0}}));
  CxxMemoryArchive in(bytes);
  back.Serialize(in);
  EXPECT_EQ(back.GetHandle(), nullptr);
}

TEST_F(PicturePaletteArchive, ACountBeyondTheStoredEntriesEndsTheRead) {
  CaaPalette palette;
  palette.Attach(MakePalette({{1, 2, 3, 0}, {4, 5, 6, 0}}));
  CxxMemoryArchive out;
  palette.Serialize(out);
  std::vector<uint8_t> bytes = out.GetBytes();
  // The count directly follows the class record, low byte first: 0xE8, 0x03 is 0x03E8, or 1000.
  // That would need 4000 bytes of entries where only 8 remain.
  const size_t at = RecordSize("CaaPalette");
  bytes[at] = 0xE8;  // 1000 entries, but only two follow
  bytes[at + 1] = 0x03;
  CxxMemoryArchive in(bytes);
  CaaPalette back;
  EXPECT_THROW(back.Serialize(in), CxxArchiveException);
  // The error comes before a palette is attached, so no partly filled one is left behind.
  EXPECT_EQ(back.GetHandle(), nullptr);
}

}  // namespace
