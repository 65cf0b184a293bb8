// DIB and BMP routines: reading and writing packed DIBs through byte streams and files,
// refusing truncated or impossible files, colour counts and palettes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/routines/dib.h"
#include "base/routines/global_memory.h"
#include "base/routines/native_path.h"
#include "platform/folders.h"
#include "platform/gdi/gdi.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A byte stream over memory; writes stop at `writeLimit`.
struct MemoryStream {
  Bytes data;
  size_t pos = 0;
  size_t writeLimit = SIZE_MAX;
  DibStream stream;

  // The context holds the address of this object, so a copied or moved MemoryStream would still
  // read and write through the old one. The tests therefore construct each stream in place. The
  // callbacks capture nothing and find their object through the context.
  MemoryStream() {
    stream.context = reinterpret_cast<intptr_t>(this);
    stream.read = [](intptr_t c, void* buf, int n) {
      auto* s = reinterpret_cast<MemoryStream*>(c);
      // Hands out what is left and returns that count, 0 at the end. `pos` cannot pass the size,
      // so the subtraction does not wrap.
      const size_t take = std::min<size_t>(n, s->data.size() - s->pos);
      if (take > 0) std::memcpy(buf, s->data.data() + s->pos, take);
      s->pos += take;
      return static_cast<int>(take);
    };
    stream.write = [](intptr_t c, const void* buf, int n) {
      auto* s = reinterpret_cast<MemoryStream*>(c);
      // A limit at or below the current size gives no room instead of wrapping to a huge unsigned
      // value. With a limit of 10, a 14-byte write to an empty stream stores 10 bytes and returns
      // 10.
      const size_t room = s->writeLimit > s->data.size() ? s->writeLimit - s->data.size() : 0;
      const size_t put = std::min<size_t>(n, room);
      const auto* p = static_cast<const uint8_t*>(buf);
      s->data.insert(s->data.end(), p, p + put);
      return static_cast<int>(put);
    };
  }
  // Delegates first, so the callbacks and the context are in place before the data is moved in.
  explicit MemoryStream(Bytes bytes) : MemoryStream() { data = std::move(bytes); }
};

// Low byte first, as the BMP format stores its numbers, whatever the byte order of the host.
void Put16(Bytes& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

// Writes the fields in the order of BITMAPINFOHEADER, with one plane and no compression. A
// negative height, which marks rows stored top-down, goes through as its two's complement: -3
// becomes FFFFFFFD.
Bytes InfoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t colours,
                 uint32_t headerSize = 40, uint32_t imageSize = 0) {
  Bytes b;
  Put32(b, headerSize);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, 0);
  Put32(b, imageSize);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, colours);
  Put32(b, 0);
  // The fields fill 40 bytes. A larger stated size is padded with zeros, a smaller one cuts the
  // header short, and 0 leaves nothing at all.
  b.resize(headerSize, 0);
  return b;
}

// Makes 14 bytes: the two letters and three 32-bit values. The pixel offset counts from the start
// of the file, so it includes these 14.
Bytes FileHeader(uint32_t fileSize, uint32_t pixelOffset) {
  Bytes b{'B', 'M'};
  Put32(b, fileSize);
  Put32(b, 0);
  Put32(b, pixelOffset);
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A 5 x 3 8-bit image with 256 colours: the packed DIB bytes.
Bytes PackedDib8() {
  Bytes table;
  for (int i = 0; i < 256; ++i)
    table.insert(table.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
  // Rows are padded to a multiple of 4 bytes, so 5 pixels at 8 bits take 8 bytes and three rows
  // take 24.
  Bytes pixels(8 * 3);
  // The largest value is 23 * 11 = 253, so none wraps. All 24 bytes differ, and a shifted or
  // swapped row cannot pass for the right one.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 11);
  // The colour count of 0 stands for the full 256 at 8 bits. The whole comes to 40 + 1024 + 24 =
  // 1088 bytes.
  return Concat({InfoHeader(5, 3, 8, 0, 40, 24), table, pixels});
}

// The caller owns the block and releases it with GlobalFree.
HGLOBAL Block(const Bytes& b) {
  return AaGlobalFromBytes(b.data(), static_cast<int>(b.size()));
}

// Copies the full GlobalSize, so comparing two results compares the block sizes too.
Bytes BlockBytes(HGLOBAL h) {
  const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
  Bytes b(p, p + GlobalSize(h));
  GlobalUnlock(h);
  return b;
}

// Needs a block of at least 40 bytes; the size is not checked here.
BITMAPINFOHEADER HeaderOf(HGLOBAL h) {
  BITMAPINFOHEADER info;
  std::memcpy(&info, GlobalLock(h), sizeof info);
  GlobalUnlock(h);
  return info;
}

TEST(RoutinesDib, WrittenStreamReadsBackAsTheSameHeaderColoursAndRows) {
  const Bytes packed = PackedDib8();
  HGLOBAL dib = Block(packed);
  MemoryStream out;
  ASSERT_TRUE(WriteDibStream(&out.stream, dib));
  ASSERT_EQ(out.data.size(), packed.size() + 14);
  EXPECT_EQ(out.data[0], 'B');
  EXPECT_EQ(out.data[1], 'M');
  uint32_t fileSize, offset;
  // Copied out byte by byte because offsets 2 and 10 are not aligned for a 32-bit read.
  std::memcpy(&fileSize, &out.data[2], 4);
  std::memcpy(&offset, &out.data[10], 4);
  EXPECT_EQ(fileSize, packed.size() + 14);
  // The offset of 1078 counts 256 colours of 4 bytes although the header states 0, so the writer
  // has to resolve the count before it places the rows.
  EXPECT_EQ(offset, 14u + 40u + 1024u);

  MemoryStream in(out.data);
  HGLOBAL back = ReadDibStream(&in.stream);
  ASSERT_NE(back, nullptr);
  BITMAPINFOHEADER expect = HeaderOf(dib);
  expect.biClrUsed = 256;  // a colour count of 0 is filled in
  Bytes expected = packed;
  std::memcpy(expected.data(), &expect, sizeof expect);
  EXPECT_EQ(BlockBytes(back), expected);
  GlobalFree(dib);
  GlobalFree(back);
}

// The 12-byte core header has 16-bit width and height and three-byte colours. Reading has to widen
// both, so the block ends up larger than the file's own header and table.
TEST(RoutinesDib, CoreHeaderBecomesAnInfoHeaderWithFourByteColours) {
  Bytes core;
  Put32(core, 12);
  Put16(core, 4);
  Put16(core, 2);
  Put16(core, 1);
  Put16(core, 8);
  Bytes table;
  for (int i = 0; i < 256; ++i)
    table.insert(table.end(), {uint8_t(i), uint8_t(i ^ 0x55), uint8_t(255 - i)});
  const Bytes pixels{1, 2, 3, 4, 5, 6, 7, 8};
  // The table takes 256 * 3 = 768 bytes, which puts the pixels at 794 and the end of the file at
  // 802.
  MemoryStream in(Concat({FileHeader(14 + 12 + 768 + 8, 14 + 12 + 768), core, table, pixels}));
  HGLOBAL dib = ReadDibStream(&in.stream);
  ASSERT_NE(dib, nullptr);
  const BITMAPINFOHEADER h = HeaderOf(dib);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 4);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biClrUsed, 256u);
  EXPECT_EQ(h.biSizeImage, 8u);
  const Bytes b = BlockBytes(dib);
  ASSERT_EQ(b.size(), 40u + 1024u + 8u);
  // Entry i moves from 3 * i in the file to 40 + 4 * i in the block, with a zero as its fourth
  // byte. Entry 2 goes from byte 6 to byte 48.
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(b[40 + 4 * i], table[3 * i]) << i;
    ASSERT_EQ(b[40 + 4 * i + 1], table[3 * i + 1]) << i;
    ASSERT_EQ(b[40 + 4 * i + 2], table[3 * i + 2]) << i;
    ASSERT_EQ(b[40 + 4 * i + 3], 0) << i;
  }
  EXPECT_EQ(Bytes(b.end() - 8, b.end()), pixels);
  GlobalFree(dib);
}

TEST(RoutinesDib, StreamWithoutFileHeaderIsReadFromTheBitmapHeaderOn) {
  const Bytes packed = PackedDib8();
  MemoryStream in(packed);
  HGLOBAL dib = ReadDibStream(&in.stream);
  ASSERT_NE(dib, nullptr);
  const Bytes b = BlockBytes(dib);
  EXPECT_EQ(b.size(), packed.size());
  // The first 40 bytes are left out of the comparison because the reader fills in the colour count
  // there.
  EXPECT_EQ(Bytes(b.begin() + 40, b.end()), Bytes(packed.begin() + 40, packed.end()));
  GlobalFree(dib);
}

TEST(RoutinesDib, PixelOffsetDecidesWhatIsSkippedBeforeTheRows) {
  // Four pixels of 3 bytes make a row of 12, which needs no padding, and 24 bits bring no colour
  // table. The rows therefore start right at byte 40 of the block.
  const Bytes header = InfoHeader(4, 1, 24, 0);
  const Bytes pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // An offset inside the headers skips nothing.
  MemoryStream early(Concat({FileHeader(66, 20), header, pixels}));
  // The offset of 20 points into the bitmap header, which ends at 14 + 40 = 54. Taken literally it
  // would mean going backwards, which the read callback cannot do.
  HGLOBAL a = ReadDibStream(&early.stream);
  ASSERT_NE(a, nullptr);
  const Bytes ab = BlockBytes(a);
  EXPECT_EQ(Bytes(ab.begin() + 40, ab.end()), pixels);
  // An offset past them skips the gap (bit-field masks, say).
  MemoryStream late(Concat({FileHeader(78, 66), header, Bytes(12, 0xEE), pixels}));
  // Here the offset is 66, 12 bytes past the headers. The EE filler would show up in the rows if
  // the gap were not skipped.
  HGLOBAL b = ReadDibStream(&late.stream);
  ASSERT_NE(b, nullptr);
  const Bytes bb = BlockBytes(b);
  EXPECT_EQ(Bytes(bb.begin() + 40, bb.end()), pixels);
  GlobalFree(a);
  GlobalFree(b);
}

TEST(RoutinesDib, HeadersOtherThanCoreAndInfoAreRefused) {
  // The 1500 bytes behind the header would cover the 1024 bytes of colours and 16 of pixels that
  // such an image needs. The refusal is thus due to the header size and not to missing data.
  for (uint32_t size : {0u, 16u, 64u, 108u, 124u}) {
    MemoryStream in(
        Concat({FileHeader(2000, 14 + size), InfoHeader(4, 4, 8, 0, size), Bytes(1500, 0)}));
    EXPECT_EQ(ReadDibStream(&in.stream), nullptr) << size;
  }
}

TEST(RoutinesDib, ImpossibleSizesAreRefusedBeforeAllocating) {
  struct Case {
    int32_t width, height;
    uint16_t bits;
    uint32_t colours;
  };
  // The first case needs 9,000,000 bytes a row for 2,000,000 rows, far beyond 32 bits, and the
  // second 8 bytes a row for over two billion rows. The others have a negative width, a bit depth
  // of 30000, more colours than 8 bits can index, and a depth of 3.
  const Case cases[] = {
      {3000000, 2000000, 24, 0}, {6, 2147483647, 8, 6}, {-5, 4, 8, 0},
      {127, 64, 30000, 2},       {4, 4, 8, 100000},     {4, 4, 3, 0},
  };
  for (const auto& c : cases) {
    // No file header is put in front, so the reader takes these bytes as the bitmap header at
    // once.
    MemoryStream in(Concat({InfoHeader(c.width, c.height, c.bits, c.colours), Bytes(64, 0)}));
    EXPECT_EQ(ReadDibStream(&in.stream), nullptr) << c.width << "x" << c.height << " " << c.bits;
  }
}

TEST(RoutinesDib, EveryTruncationOfAFileIsRefused) {
  const Bytes packed = PackedDib8();
  HGLOBAL dib = Block(packed);
  MemoryStream out;
  ASSERT_TRUE(WriteDibStream(&out.stream, dib));
  GlobalFree(dib);
  // The file is 1102 bytes long, so the cuts run from an empty stream to one lacking just the last
  // pixel byte. They fall inside the file header, the bitmap header, the colours and the rows in
  // turn.
  for (size_t cut = 0; cut < out.data.size(); ++cut) {
    MemoryStream in(Bytes(out.data.begin(), out.data.begin() + cut));
    HGLOBAL got = ReadDibStream(&in.stream);
    EXPECT_EQ(got, nullptr) << "cut at " << cut;
    GlobalFree(got);
  }
}

TEST(RoutinesDib, StatedImageSizeBelowTheRowsOfAnUncompressedImageIsRaised) {
  // 4 x 2 at 24 bits needs 24 bytes whatever the header says.
  MemoryStream in(Concat({InfoHeader(4, 2, 24, 0, 40, 5), Bytes(24, 7)}));
  HGLOBAL dib = ReadDibStream(&in.stream);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(HeaderOf(dib).biSizeImage, 24u);
  // The block is sized from the raised value. With the stated 5 bytes it would end inside the
  // first row.
  EXPECT_EQ(GlobalSize(dib), 40u + 24u);
  GlobalFree(dib);
}

TEST(RoutinesDib, ShortWritesAreReportedAsFailure) {
  const Bytes packed = PackedDib8();
  HGLOBAL dib = Block(packed);
  // The limits stop the writer at once, inside the file header, right after it, and 14 bytes
  // before the end, since the complete output is packed.size() + 14.
  for (size_t limit : {size_t{0}, size_t{10}, size_t{14}, packed.size()}) {
    MemoryStream out;
    out.writeLimit = limit;
    EXPECT_FALSE(WriteDibStream(&out.stream, dib)) << limit;
  }
  MemoryStream out;
  EXPECT_FALSE(WriteDibStream(&out.stream, nullptr));
  // Six bytes whose first field claims a header of 99, a size the writer does not know and the
  // block could not hold.
  HGLOBAL junk = Block({99, 0, 0, 0, 1, 2});
  EXPECT_FALSE(WriteDibStream(&out.stream, junk));
  GlobalFree(junk);
  GlobalFree(dib);
}

class RoutinesDibFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's directory.
    dir_ = PlatTempDir() + "/routines_dib_" + std::to_string(::getpid());
    PlatMakeDirs(dir_);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::u16string Path(const char* name) { return AaSystemPath(dir_ + "/" + name); }
  // The environment variable names the root of the test images. Without it the path is relative,
  // so the tests then depend on the directory they are started from.
  static std::u16string TestData(const char* relative) {
    const char* root = std::getenv("KORVANE_TESTDATA");
    return AaSystemPath(std::string(root ? root : "../../testdata") + "/media/bmp/" + relative);
  }
  std::string dir_;
};

TEST_F(RoutinesDibFiles, SavedFileOpensAsTheSameDib) {
  // The block is made by the reader and not by Block, so its colour count is already 256. Saving
  // and reopening can then give identical bytes, header included.
  MemoryStream in(PackedDib8());
  HGLOBAL dib = ReadDibStream(&in.stream);
  ASSERT_NE(dib, nullptr);
  const std::u16string path = Path("saved.bmp");
  ASSERT_TRUE(SaveDibFile(path.c_str(), dib));
  ASSERT_TRUE(SaveDibFile(path.c_str(), dib));  // replaces the file
  HGLOBAL back = OpenDibFile(path.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(BlockBytes(back), BlockBytes(dib));
  // Saving does not create missing directories; it fails.
  EXPECT_FALSE(SaveDibFile(Path("no/such/dir/x.bmp").c_str(), dib));
  EXPECT_FALSE(SaveDibFile(path.c_str(), nullptr));
  EXPECT_EQ(OpenDibFile(Path("missing.bmp").c_str()), nullptr);
  GlobalFree(dib);
  GlobalFree(back);
}

TEST_F(RoutinesDibFiles, SuiteImagesDecodeAndRoundTrip) {
  struct Case {
    const char* file;
    int32_t width, height;
    int bits, colours;
    uint32_t compression, imageBytes;
  };
  // The image bytes of the uncompressed files follow from the padded rows: 127 pixels at 4 bits
  // are 508 bits, or 64 bytes, and 64 rows make 4096. The run-length files have sizes that cannot
  // be derived this way. The negative height has to survive reading as it is.
  const Case cases[] = {
      {"bmpsuite/g/pal1.bmp", 127, 64, 1, 2, 0, 1024},
      {"bmpsuite/g/pal4.bmp", 127, 64, 4, 12, 0, 4096},
      {"bmpsuite/g/pal4rle.bmp", 127, 64, 4, 12, 2, 3734},
      {"bmpsuite/g/pal8.bmp", 127, 64, 8, 252, 0, 8192},
      {"bmpsuite/g/pal8os2.bmp", 127, 64, 8, 256, 0, 8192},
      {"bmpsuite/g/pal8rle.bmp", 127, 64, 8, 252, 1, 7726},
      {"bmpsuite/g/pal8topdown.bmp", 127, -64, 8, 252, 0, 8192},
      {"bmpsuite/g/rgb16-565.bmp", 127, 64, 16, 0, 3, 16384},
      {"bmpsuite/g/rgb24.bmp", 127, 64, 24, 0, 0, 24576},
      {"bmpsuite/g/rgb32bf.bmp", 127, 64, 32, 0, 3, 32512},
  };
  for (const auto& c : cases) {
    HGLOBAL dib = OpenDibFile(TestData(c.file).c_str());
    ASSERT_NE(dib, nullptr) << c.file;
    const BITMAPINFOHEADER h = HeaderOf(dib);
    EXPECT_EQ(h.biWidth, c.width) << c.file;
    EXPECT_EQ(h.biHeight, c.height) << c.file;
    EXPECT_EQ(h.biBitCount, c.bits) << c.file;
    EXPECT_EQ(h.biClrUsed, static_cast<uint32_t>(c.colours)) << c.file;
    EXPECT_EQ(h.biCompression, c.compression) << c.file;
    EXPECT_EQ(h.biSizeImage, c.imageBytes) << c.file;
    // Header, four bytes a colour, image, and nothing more. For pal4 that is 40 + 48 + 4096 =
    // 4184.
    EXPECT_EQ(GlobalSize(dib), 40u + 4u * c.colours + c.imageBytes) << c.file;

    // Every round writes to the same name, so each save after the first replaces the file of the
    // round before.
    const std::u16string copy = Path("copy.bmp");
    ASSERT_TRUE(SaveDibFile(copy.c_str(), dib)) << c.file;
    HGLOBAL again = OpenDibFile(copy.c_str());
    ASSERT_NE(again, nullptr) << c.file;
    EXPECT_EQ(BlockBytes(again), BlockBytes(dib)) << c.file;
    GlobalFree(again);
    GlobalFree(dib);
  }
}

TEST_F(RoutinesDibFiles, DamagedAndUnsupportedSuiteFilesAreRefused) {
  for (const char* file :
       {"bmpsuite/b/shortfile.bmp", "bmpsuite/b/reallybig.bmp", "bmpsuite/b/badbitcount.bmp",
        "image-rs/Bad_height.bmp", "bmpsuite/g/pal8v5.bmp", "bmpsuite/q/pal8os2v2.bmp",
        "image-rs/windows_dibv5_dump.bin"}) {
    HGLOBAL dib = OpenDibFile(TestData(file).c_str());
    EXPECT_EQ(dib, nullptr) << file;
    // A refused file leaves null here; the call matters when the check above fails, so that the
    // block is not leaked as well.
    GlobalFree(dib);
  }
  // Lenient ones may load; they must not crash or read past their data.
  for (const char* file : {"bmpsuite/b/badrle.bmp", "bmpsuite/q/rgb24png.bmp"})
    GlobalFree(OpenDibFile(TestData(file).c_str()));
}

TEST(RoutinesDibColours, ColourCountsFollowTheHeader) {
  struct Case {
    Bytes header;
    int colours, tableBytes;
  };
  // A core header of 12 bytes: 8 x 8 pixels, one plane, 1 bit.
  Bytes core1;
  Put32(core1, 12);
  Put16(core1, 8);
  Put16(core1, 8);
  Put16(core1, 1);
  Put16(core1, 1);
  // The core header has three-byte colours, so 2 of them take 6 bytes, while 16 in an info header
  // take 64. A stated count of 5 wins over the 256 that 8 bits would allow. At 16 and 24 bits a
  // count of 0 means that there is no table.
  const Case cases[] = {
      {core1, 2, 6},
      {InfoHeader(4, 4, 4, 0), 16, 64},
      {InfoHeader(4, 4, 8, 5), 5, 20},
      {InfoHeader(4, 4, 24, 0), 0, 0},
      {InfoHeader(4, 4, 16, 0), 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DibNumColors(c.header.data()), c.colours);
    EXPECT_EQ(DibColorTableBytes(c.header.data()), c.tableBytes);
  }
}

TEST(RoutinesDibColours, InfoFillsImageSizeAndColourCount) {
  // Five pixels at 4 bits are 20 bits, padded to 4 bytes, and three rows make 12. The row count
  // has to come from the absolute height, as it is given as -3. The 64 bytes in front hold the 16
  // colours.
  HGLOBAL dib = Block(Concat({InfoHeader(5, -3, 4, 0), Bytes(64 + 12, 0)}));
  BITMAPINFOHEADER info;
  ASSERT_TRUE(DibInfo(dib, &info));
  EXPECT_EQ(info.biSizeImage, 12u);
  EXPECT_EQ(info.biClrUsed, 16u);
  // States a 40-byte header but holds 4 bytes, so the block size has to be checked before the
  // fields are read.
  HGLOBAL tiny = Block({40, 0, 0, 0});
  EXPECT_FALSE(DibInfo(tiny, &info));
  EXPECT_FALSE(DibInfo(nullptr, &info));
  GlobalFree(dib);
  GlobalFree(tiny);
}

// The first call passes no buffer and returns the number of entries, the second fills a vector of
// that size. A palette without entries skips the second call.
std::vector<PALETTEENTRY> Entries(HPALETTE pal) {
  std::vector<PALETTEENTRY> e(GetPaletteEntries(pal, 0, 0, nullptr));
  if (!e.empty()) GetPaletteEntries(pal, 0, static_cast<UINT>(e.size()), e.data());
  return e;
}

TEST(RoutinesDibColours, PaletteComesFromTheTableOrTheColourCube) {
  HGLOBAL dib = Block(PackedDib8());
  HPALETTE pal = DibBlockPalette(dib);
  ASSERT_NE(pal, nullptr);
  const auto entries = Entries(pal);
  ASSERT_EQ(entries.size(), 256u);
  // The table stores blue, green, red. Entry 10 holds 10, 245, 5, which gives red 5 and blue 10.
  EXPECT_EQ(entries[10].peRed, 5);
  EXPECT_EQ(entries[10].peGreen, 245);
  EXPECT_EQ(entries[10].peBlue, 10);
  EXPECT_EQ(entries[10].peFlags, 0);
  DeleteObject(pal);
  for (HPALETTE p : {DibPaletteFromBlock(dib), DibBlockCreatePalette(dib)}) {
    EXPECT_EQ(Entries(p).size(), 256u);
    DeleteObject(p);
  }
  GlobalFree(dib);

  // A 24-bit header has no colour table, so the palette is built from the index: the low three
  // bits give red in steps of 32, the next three green in steps of 32, the top two blue in steps
  // of 64. Index 9 is 1 + 8, hence red 32 and green 32; index 255 gives 224, 224, 192.
  const Bytes truecolour = InfoHeader(2, 2, 24, 0);
  HPALETTE cube = DibCreatePalette(reinterpret_cast<const BITMAPINFOHEADER*>(truecolour.data()));
  ASSERT_NE(cube, nullptr);
  const auto cubeEntries = Entries(cube);
  ASSERT_EQ(cubeEntries.size(), 256u);
  struct Entry {
    int i, r, g, b;
  };
  for (const Entry e :
       {Entry{0, 0, 0, 0}, Entry{9, 32, 32, 0}, Entry{255, 224, 224, 192}, Entry{64, 0, 0, 64}}) {
    EXPECT_EQ(cubeEntries[e.i].peRed, e.r) << e.i;
    EXPECT_EQ(cubeEntries[e.i].peGreen, e.g) << e.i;
    EXPECT_EQ(cubeEntries[e.i].peBlue, e.b) << e.i;
  }
  DeleteObject(cube);

  // Unlike DibCreatePalette, this function has no colour cube to fall back on, so an image without
  // a table yields null.
  const Bytes highcolour = InfoHeader(2, 2, 16, 0);
  EXPECT_EQ(
      DibCreatePaletteFromHeader(reinterpret_cast<const BITMAPINFOHEADER*>(highcolour.data())),
      nullptr);
  // A block too short for the colour table its header claims gives no palette.
  HGLOBAL shortTable = Block(Concat({InfoHeader(2, 2, 8, 0), Bytes(16, 0)}));
  // Eight bits with a count of 0 claim 1024 bytes of colours, and 16 follow the header.
  EXPECT_EQ(DibBlockPalette(shortTable), nullptr);
  EXPECT_EQ(DibBlockPalette(nullptr), nullptr);
  GlobalFree(shortTable);
}

// A 2 x 2 24-bit DIB, bottom-up: red, green on the bottom row; blue, white on the top.
Bytes Dib24() {
  // Pixels are stored blue, green, red, so 0, 0, 255 is red. Two pixels take 6 bytes and two zeros
  // pad the row.
  const Bytes rows{0,   0, 255, 0,   255, 0,   0, 0,  // bottom row, padded to 8 bytes
                   255, 0, 0,   255, 255, 255, 0, 0};
  return Concat({InfoHeader(2, 2, 24, 0, 40, 16), rows});
}

class RoutinesDibDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen_);
    target_ = CreateCompatibleBitmap(screen_, 4, 4);
    // The previous bitmap is kept because a bitmap cannot be deleted properly while it is
    // selected. TearDown therefore puts the old one back first, then deletes the target and the
    // device context, and releases the screen last.
    old_ = SelectObject(dc_, target_);
    // Gives every pixel a known value, so a test can tell an untouched pixel from a painted one.
    PatBlt(dc_, 0, 0, 4, 4, BLACKNESS);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(target_);
    DeleteDC(dc_);
    ReleaseDC(nullptr, screen_);
  }
  COLORREF Pixel(int x, int y) { return GdiGetDevicePixel(dc_, x, y); }
  HDC screen_ = nullptr, dc_ = nullptr;
  HBITMAP target_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(RoutinesDibDevice, DibPaintsItsRowsTopRowFirst) {
  HGLOBAL dib = Block(Dib24());
  EXPECT_TRUE(DibBlt(dc_, 1, 1, 2, 2, dib, 0, 0, SRCCOPY));
  // The DIB stores its bottom row first, so the second stored row, blue and white, appears at y =
  // 1 and the red and green one below it. Pixel (0, 0) lies outside the target rectangle and stays
  // black.
  EXPECT_EQ(Pixel(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(2, 1), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(1, 2), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(2, 2), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(0, 0), RGB(0, 0, 0));
  EXPECT_NE(StretchDibBlt(dc_, 0, 0, 4, 4, dib, 0, 0, 2, 2, SRCCOPY), 0);
  // At double size each source pixel covers a 2 x 2 square, so (3, 3) falls into the bottom right
  // one, which is green.
  EXPECT_EQ(Pixel(3, 3), RGB(0, 255, 0));
  // Without a DIB the rectangle takes the raster operation alone.
  EXPECT_TRUE(DibBlt(dc_, 0, 0, 4, 4, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(Pixel(2, 2), RGB(255, 255, 255));
  GlobalFree(dib);
}

TEST_F(RoutinesDibDevice, BlocksShorterThanTheirRowsAreNotPainted) {
  Bytes cut = Dib24();
  // Leaves 12 of the 16 bytes of rows while the header still states 16. Painting by the header
  // alone would read past the block.
  cut.resize(cut.size() - 4);
  HGLOBAL dib = Block(cut);
  EXPECT_EQ(StretchDibBlt(dc_, 0, 0, 2, 2, dib, 0, 0, 2, 2, SRCCOPY), 0);
  EXPECT_EQ(Pixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(BitmapFromDib(nullptr, dib, nullptr), nullptr);
  GlobalFree(dib);
}

TEST_F(RoutinesDibDevice, BitmapAndDibConvertBothWays) {
  HGLOBAL dib = Block(Dib24());
  HBITMAP bitmap = BitmapFromDib(nullptr, dib, nullptr);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(DrawBitmap(dc_, bitmap, SRCCOPY));
  EXPECT_EQ(Pixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(1, 1), RGB(0, 255, 0));
  EXPECT_FALSE(DrawBitmap(nullptr, bitmap, SRCCOPY));
  EXPECT_FALSE(DrawBitmap(dc_, nullptr, SRCCOPY));

  // The result is a new block the caller frees. Rows come back bottom-up with a positive height,
  // so they can be compared with the original in storage order.
  HGLOBAL back = DibFromBitmap(bitmap, 0, 24, nullptr);
  ASSERT_NE(back, nullptr);
  const BITMAPINFOHEADER h = HeaderOf(back);
  EXPECT_EQ(h.biWidth, 2);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biSizeImage, 16u);
  const Bytes b = BlockBytes(back);
  ASSERT_EQ(b.size(), 56u);
  const Bytes original = Dib24();
  // Compares 6 of the 8 bytes in each row. The last two are padding and carry no pixel, so their
  // value is left open.
  for (size_t row = 0; row < 2; ++row)
    EXPECT_EQ(Bytes(b.begin() + 40 + 8 * row, b.begin() + 46 + 8 * row),
              Bytes(original.begin() + 40 + 8 * row, original.begin() + 46 + 8 * row))
        << row;
  EXPECT_EQ(DibFromBitmap(nullptr, 0, 24, nullptr), nullptr);
  DeleteObject(bitmap);
  GlobalFree(dib);
  GlobalFree(back);
}

}  // namespace
