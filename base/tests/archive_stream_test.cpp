// The archive over standard streams, and the answering forms of the length prefix.
#include "base/persist/stream_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "base/persist/class_registry.h"
#include "base/persist/memory_archive.h"
#include "base/persist/object_array.h"
#include "base/text/tstring.h"

namespace {

// Stores its text and then its links, and must read them back in that order because the stream
// carries no field marks. The array runs both directions through its own Serialize and does not
// own what it points at, so tests may add stack objects to it.
class StreamItem : public CxObject {
 public:
  CxxTString text;
  CxObArray links;
  void Serialize(CxxArchive& ar) override {
    if (ar.IsStoring())
      ar << text;
    else
      ar >> text;
    links.Serialize(ar);
  }
};

// Frees what a read made by walking the load table, where an object has one entry however many
// back-references led to it. Class entries and empty ones are skipped. Call it once, last, while
// the archive and the creators still live: pointers into the loaded graph dangle afterwards.
void FreeLoaded(const CxxArchive& ar) {
  if (!ar.GetLoadTable()) return;
  for (const auto& e : *ar.GetLoadTable())
    if (e.object && !e.isClass) e.creator->DeleteObject(e.object);
}

// Hands out its bytes without seeking, as a pipe would.
class PipeBuffer : public std::streambuf {
 public:
  explicit PipeBuffer(std::string bytes) : m_bytes(std::move(bytes)) {
    // The get area points straight into the member, so it is set up after the move. No seek
    // function is overridden, and the base class versions answer failure, which is what makes the
    // stream unseekable.
    setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
  }

 private:
  std::string m_bytes;
};

class StreamArchive : public ::testing::Test {
 protected:
  // Has to outlive the loaded objects, since FreeLoaded deletes them through the creator kept in
  // their table entries.
  CxxDynamicCreator<StreamItem> creator{"StreamItem", 1, 1};
};

// Two items that link to each other: a is stored, b inside it, and b's link to a becomes a
// back-reference, so the write ends instead of recursing forever.
TEST_F(StreamArchive, RoundTripThroughAStringStream) {
  StreamItem a, b;
  a.text = u"first";
  b.text = u"second";
  a.links.Add(&b);
  b.links.Add(&a);
  std::stringstream stream;
  {
    // The inner scope makes the archive go, and so hand over its gathered bytes, before the
    // stream's contents are read. The cast picks the constructor, because a stringstream is both
    // an input and an output stream.
    CxxStreamArchive out(static_cast<std::ostream&>(stream));
    EXPECT_TRUE(out.IsStoring());
    EXPECT_TRUE(out.WriteCxObject(&a));
  }
  const std::string bytes = stream.str();
  CxxMemoryArchive same;
  same.WriteCxObject(&a);
  // Both archives must produce the same bytes, so a document written through one can be read
  // through the other.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), same.GetBytes());

  CxxStreamArchive in(static_cast<std::istream&>(stream));
  EXPECT_FALSE(in.IsStoring());
  EXPECT_EQ(in.BytesLeft(), bytes.size());
  StreamItem* back = nullptr;
  ASSERT_TRUE(in.ReadObjectAs(back));
  EXPECT_EQ(back->text.Std(), u"first");
  auto* second = static_cast<StreamItem*>(back->links[0]);
  EXPECT_EQ(second->text.Std(), u"second");
  // The cycle closes on the very object being returned, not on a second copy of it.
  EXPECT_EQ(second->links[0], back);
  EXPECT_EQ(in.BytesLeft(), 0u);
  FreeLoaded(in);
}

// Values that straddle the archive's read-ahead blocks, a string longer than a block, and a
// last element cut short arrive as written.
TEST_F(StreamArchive, ReadsAcrossItsReadAheadBlocksAsWritten) {
  constexpr size_t kBlock = CxxStreamArchive::kReadAhead;
  CxxMemoryArchive source;
  source.PutByte(7);  // every later value off the block's word boundaries
  // That many four-byte values take a little more than one block, so the reads have to refill on
  // the way. With the leading single byte they start at offsets 1, 5, 9 and so on.
  const int32_t count = static_cast<int32_t>(kBlock / 4 + 3);
  for (int32_t i = 0; i < count; ++i) source.PutInt(i * 7919);
  // One unit per byte of the block makes the text twice a block long, so no single refill can
  // satisfy it.
  const std::u16string longText(kBlock, u'k');
  source << CxxTString(longText);
  for (int32_t i = 0; i < 3; ++i) source.PutInt(-i);
  source.PutByte(0xAB);
  source.PutByte(0xCD);
  const auto& b = source.GetBytes();
  std::istringstream stream(std::string(b.begin(), b.end()));
  CxxStreamArchive in(stream);
  uint8_t byte = 0;
  in.GetByte(byte);
  EXPECT_EQ(byte, 7);
  for (int32_t i = 0; i < count; ++i) {
    int32_t v = 0;
    in.GetInt(v);
    ASSERT_EQ(v, i * 7919) << i;
  }
  CxxTString text;
  in >> text;
  EXPECT_TRUE(text.Std() == longText);
  for (int32_t i = 0; i < 3; ++i) {
    int32_t v = 1;
    in.GetInt(v);
    EXPECT_EQ(v, -i);
  }
  // Bytes already read ahead but not yet handed out must count as left, or this would be too
  // small.
  EXPECT_EQ(in.BytesLeft(), 2u);
  // Two bytes left: no whole four-byte element, but the bytes are taken, as from a file.
  uint8_t last[4] = {};
  // The answer counts whole elements, so two bytes of a four-byte element give 0 although both
  // were copied and used up.
  EXPECT_EQ(in.TryRead(last, 4, 1), 0u);
  EXPECT_EQ(last[0], 0xAB);
  EXPECT_EQ(last[1], 0xCD);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(in.TryRead(last, 1, 1), 0u);
}

TEST_F(StreamArchive, ShortStreamRaisesTheFileException) {
  // The explicit length keeps the zero byte, at which a plain C string would end. Two bytes are
  // then too few for the four of an int.
  std::istringstream stream(std::string("\x01\x00", 2));
  CxxStreamArchive in(stream);
  in.SetFileName(u"short.wqs");
  int32_t v = 0;
  try {
    in.GetInt(v);
    // Reached only if GetInt returned, which would mean the short read went unnoticed.
    ADD_FAILURE();
  } catch (const CxxArchiveException& e) {
    EXPECT_EQ(e.GetKind(), CxxArchiveException::kFile);
    EXPECT_EQ(e.GetFileName(), u"short.wqs");
  }
}

TEST_F(StreamArchive, RefusedWritesFailTheSave) {
  std::ostream broken(nullptr);  // no buffer: every write fails
  CxxStreamArchive out(broken);
  // The stream is bad before the first byte, so both calls must report it at once, without waiting
  // for a flush: the Try form by its count, the Put form by throwing.
  EXPECT_EQ(out.TryWrite("ab", 1, 2), 0u);
  EXPECT_THROW(out.PutInt(int32_t{1}), CxxArchiveException);
}

// Takes `room` bytes, then refuses, as a disk that fills up.
class FillingBuffer : public std::streambuf {
 public:
  explicit FillingBuffer(size_t room) : m_room(room) {}
  std::string taken;

 protected:
  // Takes what still fits and answers that count; an ostream treats a short count as failure. With
  // 10 bytes of room a write of 16 keeps the first 10 and returns 10.
  std::streamsize xsputn(const char* p, std::streamsize n) override {
    const auto fits = std::min<std::streamsize>(n, static_cast<std::streamsize>(m_room));
    taken.append(p, static_cast<size_t>(fits));
    m_room -= static_cast<size_t>(fits);
    return fits;
  }
  // Single characters arrive here because the buffer has no put area. They go through xsputn so
  // that the room is counted in one place; an end-of-file argument carries no character and
  // succeeds.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  size_t m_room;
};

// Values gathered into blocks reach the stream as written, whether small, across a block's
// end or larger than a block; a stream that refuses part of them fails the save at the
// latest when the archive is flushed.
TEST_F(StreamArchive, GatheredWritesArriveAsWrittenAndRefusalsFail) {
  constexpr size_t kBlock = CxxStreamArchive::kWriteBlock;
  // One function fills each archive, so their bytes can be compared. The ints alone pass the end
  // of a block, and the text is two blocks long.
  const auto fill = [](CxxArchive& ar) {
    ar.PutByte(3);
    for (int32_t i = 0; i < static_cast<int32_t>(kBlock / 4 + 5); ++i) ar.PutInt(i * 31);
    ar << CxxTString(std::u16string(kBlock, u'w'));
    ar.PutDouble(2.5);
  };
  CxxMemoryArchive same;
  fill(same);
  const std::string want(same.GetBytes().begin(), same.GetBytes().end());
  std::ostringstream stream;
  CxxStreamArchive out(stream);
  fill(out);
  EXPECT_LT(stream.str().size(), want.size());  // the last values are still gathered
  out.Flush();
  EXPECT_EQ(stream.str(), want);

  // The rooms stop at the first byte, inside the third int (1 + 4 + 4 bytes precede it), just
  // short of a full block, and at the very last byte, which is still gathered after the fill and
  // is refused only by the flush.
  for (size_t room : {size_t{0}, size_t{10}, kBlock - 1, want.size() - 1}) {
    // Buffer, stream and archive are declared in this order so that the archive goes first, while
    // what it writes to still exists.
    FillingBuffer disk(room);
    std::ostream full(&disk);
    CxxStreamArchive refused(full);
    EXPECT_THROW(
        {
          fill(refused);
          refused.Flush();
        },
        CxxArchiveException)
        << room;
    // What the disk took must be an exact prefix: nothing skipped, repeated or out of order before
    // the refusal.
    EXPECT_EQ(disk.taken, want.substr(0, room)) << room;
  }
  // Room for exactly the whole output must succeed, the other side of the one-byte-short case
  // above.
  FillingBuffer roomy(want.size());
  std::ostream enough(&roomy);
  CxxStreamArchive fits(enough);
  fill(fits);
  EXPECT_NO_THROW(fits.Flush());
  EXPECT_EQ(roomy.taken, want);
}

// An archive that goes without a flush still hands its last values over.
TEST_F(StreamArchive, GoingFlushesWhatIsGathered) {
  std::ostringstream stream;
  {
    CxxStreamArchive out(stream);
    out.PutInt(int32_t{0x01020304});
  }
  EXPECT_EQ(stream.str(), std::string("\x04\x03\x02\x01", 4));
}

TEST_F(StreamArchive, UnseekableStreamsStillRead) {
  CxxMemoryArchive source;
  source << CxxTString(u"piped");
  const auto& b = source.GetBytes();
  PipeBuffer pipe(std::string(b.begin(), b.end()));
  std::istream stream(&pipe);
  CxxStreamArchive in(stream);
  // An unknown size is reported as such, and the read below must work without relying on it.
  EXPECT_EQ(in.BytesLeft(), CxxArchive::kUnknownSize);
  CxxTString text;
  in >> text;
  EXPECT_EQ(text.Std(), u"piped");
}

TEST(StringLengthPrefix, AnsweringFormsMatchTheFailingOnes) {
  struct Case {
    uint32_t length;
    bool wide;
  };
  // The wide lengths cover the one-byte, 16-bit and 32-bit forms of the prefix; the others ask for
  // an 8-bit string.
  const Case cases[] = {{3, true}, {300, true}, {70000, true}, {5, false}, {0xFFFE, false}};
  for (const auto& c : cases) {
    CxxMemoryArchive failing, answering;
    failing.WriteStringLength(c.length, c.wide);
    EXPECT_TRUE(answering.TryWriteStringLength(c.length, c.wide));
    EXPECT_EQ(failing.GetBytes(), answering.GetBytes()) << c.length;
    CxxMemoryArchive in(answering.GetBytes());
    uint32_t length = 0;
    // Starts as the opposite of the expected answer, so the check below proves the reader set it.
    bool wide = !c.wide;
    EXPECT_TRUE(in.TryReadStringLength(length, wide));
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(wide, c.wide);
    // Cut short, the answering reader says so and raises nothing.
    std::vector<uint8_t> cut(answering.GetBytes().begin(), answering.GetBytes().end() - 1);
    CxxMemoryArchive shortIn(cut);
    EXPECT_FALSE(shortIn.TryReadStringLength(length, wide)) << c.length;
  }
}

TEST(SwappedTransfers, ReverseEachElementWhateverTheSwapFlag) {
  for (bool swapping : {false, true}) {
    CxxMemoryArchive out;
    out.SetSwapping(swapping);
    // Lies in little-endian memory as 02 01 and must come out as 01 02 with the flag on or off. If
    // the flag were applied too, one of the two passes would undo the reversal.
    const uint16_t value = 0x0102;
    EXPECT_EQ(out.WriteSwappedTry(&value, 2, 1), 1u);
    out.WriteSwapped(&value, 2, 1);
    EXPECT_EQ(out.GetBytes(), (std::vector<uint8_t>{1, 2, 1, 2})) << swapping;
    CxxMemoryArchive in(out.GetBytes());
    in.SetSwapping(swapping);
    uint16_t back[2] = {0, 0};
    EXPECT_EQ(in.ReadSwappedTry(&back[0], 2, 1), 1u);
    in.ReadSwapped(&back[1], 2, 1);
    EXPECT_EQ(back[0], value) << swapping;
    EXPECT_EQ(back[1], value) << swapping;
  }
}

TEST(SwappedTransfers, StopAtTheFirstShortElement) {
  CxxMemoryArchive out;
  const uint32_t values[2] = {0x01020304u, 0x0A0B0C0Du};
  EXPECT_EQ(out.WriteSwappedTry(values, 4, 2), 2u);
  EXPECT_EQ(out.GetBytes(), (std::vector<uint8_t>{1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D}));
  // Six bytes hold one whole element and half of the next, so the reader answers 1. The second
  // slot is left unchecked.
  std::vector<uint8_t> cut(out.GetBytes().begin(), out.GetBytes().begin() + 6);
  CxxMemoryArchive in(cut);
  uint32_t back[2] = {0, 0};
  EXPECT_EQ(in.ReadSwappedTry(back, 4, 2), 1u);
  EXPECT_EQ(back[0], 0x01020304u);
}

}  // namespace
