/*
 * Checks CxxMemFile, a growing block of bytes with a position, and CxxFileLink, which passes reads
 * and writes on to a stream, an archive or such a block. The file tests go from writes and seeks
 * to loads from disk, messages, resources and a URL fetcher, then to the archive form. Where a
 * call fails they often look at what is left in the block as well as at the result. The heap and
 * the fetcher are hooks outside the file objects, so a test that sets one takes it off again.
 */
#include "base/files/mem_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/app/global.h"
#include "base/files/file_link.h"
#include "base/files/file_spec.h"
#include "base/persist/archive_error.h"
#include "base/persist/class_registry.h"
#include "base/persist/memory_archive.h"
#include "base/routines/memory_reserve.h"
#include "base/tests/test_folder.h"
#include "base/tests/test_string_table.h"

namespace {

CxxFileSpec SpecOf(const std::u16string& path) {
  CxxFileSpec spec;
  spec.SetPath(path.c_str());
  return spec;
}

std::string Bytes(const CxxMemFile& file) {
  return std::string(reinterpret_cast<const char*>(file.Data()), file.Length());
}

// A heap that refuses blocks above a size, for the allocation failures.
int gRefuseAbove = -1;
// A negative gRefuseAbove turns the refusal off; otherwise a larger request gets null, as from a
// heap that is used up.
void* RefusingAllocate(int bytes) {
  return gRefuseAbove >= 0 && bytes > gRefuseAbove ? nullptr : std::malloc(bytes);
}
void Release(void* p) {
  std::free(p);
}
const AaHeap kRefusingHeap = {RefusingAllocate, Release};

}  // namespace

TEST(MemFile, WritesGrowTheBlockToExactlyTheData) {
  CxxMemFile file;
  const char ten[] = "0123456789";
  EXPECT_EQ(file.Write(ten, 10), 10u);
  EXPECT_EQ(file.Capacity(), 10u);
  EXPECT_EQ(file.Length(), 10u);
  EXPECT_EQ(file.Position(), 10u);
  EXPECT_EQ(file.Write("abcde", 5), 5u);
  // Capacity follows the data exactly, 10 + 5 = 15, with no spare room. The write at 3 below lies
  // inside the data, so it replaces two bytes and the length stays 15.
  EXPECT_EQ(file.Capacity(), 15u);
  EXPECT_EQ(Bytes(file), "0123456789abcde");
  file.Seek(3);
  EXPECT_EQ(file.Write("XY", 2), 2u);
  EXPECT_EQ(Bytes(file), "012XY56789abcde");
  EXPECT_EQ(file.Length(), 15u);
}

TEST(MemFile, SeekAndReadStopAtTheLength) {
  CxxMemFile file;
  file.Write("hello", 5);
  // A position past the end is brought back to the length, 5, where a read gives 0. From 1 a read
  // of 8 gets the 4 bytes that are left.
  file.Seek(100);
  EXPECT_EQ(file.Position(), 5u);
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 8), 0u);
  file.Seek(1);
  EXPECT_EQ(file.Read(buffer, 8), 4u);
  EXPECT_EQ(std::string(buffer, 4), "ello");
}

TEST(MemFile, LengthAndCapacityChangesKeepTheCountsConsistent) {
  CxxMemFile file;
  file.Write("abcdefgh", 8);
  EXPECT_TRUE(file.SetLength(4));
  EXPECT_EQ(file.Position(), 4u);  // below the old position
  EXPECT_EQ(file.Capacity(), 8u);
  // Reserve can also shrink: the data is cut with the block, and length and position go from 4 to
  // 2. EnsureCapacity does not shrink, so asking for 1 keeps 2, and SetLength(0) gives the block
  // up.
  EXPECT_TRUE(file.Reserve(2));
  EXPECT_EQ(file.Length(), 2u);
  EXPECT_EQ(file.Position(), 2u);
  EXPECT_EQ(Bytes(file), "ab");
  EXPECT_TRUE(file.EnsureCapacity(1));
  EXPECT_EQ(file.Capacity(), 2u);
  EXPECT_TRUE(file.SetLength(0));
  EXPECT_EQ(file.Data(), nullptr);
  EXPECT_EQ(file.Capacity(), 0u);

  CxxMemFile other;
  other.Write("xyz", 3);
  file.Swap(other);
  EXPECT_EQ(Bytes(file), "xyz");
  EXPECT_EQ(other.Length(), 0u);
  file.Clear();
  EXPECT_EQ(file.Length(), 0u);
}

TEST(MemFile, RefusedAllocationKeepsTheOldBlock) {
  AaSetHeapForTesting(&kRefusingHeap);
  CxxMemFile file;
  gRefuseAbove = 16;
  EXPECT_EQ(file.Write("12345678", 8), 8u);
  // 8 + 21 = 29 bytes is above the limit of 16, so the larger block is refused. The write then
  // takes nothing, not even a part, and the first 8 bytes stay.
  EXPECT_EQ(file.Write("too much for the heap", 21), 0u);
  EXPECT_EQ(Bytes(file), "12345678");
  EXPECT_FALSE(file.SetLength(100));
  EXPECT_EQ(file.Length(), 8u);
  gRefuseAbove = -1;
  AaSetHeapForTesting(nullptr);
}

TEST(MemFile, FilesLoadWholeOrLeaveTheFileEmpty) {
  TestFolder folder;
  // The length is given because the data holds a zero byte, where a plain C string would end.
  folder.Write("data.bin", std::string("a\0b\xff", 4));
  folder.Write("empty.bin", "");
  folder.MakeFolder("dir");
  struct Case {
    const char* name;
    bool result;
    std::string bytes;
  };
  const Case cases[] = {{"data.bin", true, std::string("a\0b\xff", 4)},
                        {"empty.bin", true, ""},
                        {"missing.bin", false, ""},
                        {"dir", false, ""}};
  for (const auto& c : cases) {
    CxxMemFile file;
    // Old contents show that a failed load empties the file instead of leaving it as it was.
    file.Write("old", 3);
    EXPECT_EQ(file.LoadFromFile(SpecOf(folder.System(c.name))), c.result) << c.name;
    EXPECT_EQ(Bytes(file), c.bytes);
    EXPECT_EQ(file.Position(), 0u);
  }
}

TEST(MemFile, SavingWritesTheLengthBytesAndReportsFailures) {
  TestFolder folder;
  CxxMemFile file;
  file.Write("saved bytes", 11);
  EXPECT_TRUE(file.SaveToFile(SpecOf(folder.System("out.bin"))));
  EXPECT_EQ(folder.ReadBytes("out.bin"), "saved bytes");
  // Here the open fails for want of the folder; the target after it can be opened and fails only
  // when written to.
  EXPECT_FALSE(file.SaveToFile(SpecOf(folder.System("no/such/folder/out.bin"))));
  EXPECT_FALSE(file.SaveToFile(SpecOf(u"\\dev\\full")));  // every write fails there
}

TEST(MemFile, MessagePathAndResourceLoads) {
  TestFolder folder;
  folder.Write("Sounds/bell.wav", "RIFF");
  TestStringTable table({{27500, u"Sounds\\bell.wav"}});
  CxxGlobal global;
  CxxMemFile file;
  EXPECT_TRUE(file.LoadFromMsgPath(27500));
  EXPECT_EQ(Bytes(file), "RIFF");
  EXPECT_FALSE(file.LoadFromMsgPath2(27501));

  // The resource is put on the table's module and loaded below with a null module, so null has to
  // lead to that module.
  AaModuleSetResource(table.Module(), u"TUNE", u"WAV", {1, 2, 3});
  EXPECT_TRUE(file.LoadFromResource(nullptr, u"TUNE", u"WAV"));
  EXPECT_EQ(Bytes(file), std::string("\1\2\3", 3));
  EXPECT_EQ(CxxMemFileSizeofResource(table.Module(), u"TUNE", u"WAV"), 3);
  // Starting values other than null and 0 show that a resource not found resets both outputs.
  HGLOBAL handle = reinterpret_cast<HGLOBAL>(1);
  int32_t size = 7;
  EXPECT_EQ(CxxMemFileLoadResourceData(nullptr, u"NONE", u"WAV", &handle, &size), nullptr);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(file.LoadFromResource(nullptr, u"NONE", u"WAV"));
}

TEST(MemFile, UrlLoadsGoThroughTheInstalledFetcher) {
  CxxMemFile file;
  // No fetcher is installed yet, so there is nothing to load with and the call fails.
  EXPECT_FALSE(file.LoadFromUrl(u"https://example.invalid/x"));
  CxxMemFileSetUrlFetcher([](const char16_t*, CxxMemFile& target, CxxCancelFlag) {
    return target.Write("page", 4) == 4;
  });
  EXPECT_TRUE(file.LoadFromUrl(u"https://example.invalid/x"));
  EXPECT_EQ(Bytes(file), "page");
  CxxMemFileSetUrlFetcher(nullptr);
}

TEST(MemFile, ArchiveFormIsLengthAndBytes) {
  CxxDynamicCreator<CxxMemFile> creator("CxxMemFile", 1, 1);
  CxxMemFile empty;
  CxxMemFile full;
  full.Write("abc", 3);
  CxxMemoryArchive out;
  empty.Serialize(out);
  full.Serialize(out);
  // The 14-byte class record comes once although two files are stored. Then follow 4 bytes for the
  // length 0, 4 for the length 3 and the 3 data bytes, 25 in all.
  std::vector<uint8_t> expected = {1,   0, 10, 0, 'C', 'x', 'x', 'M', 'e', 'm', 'F', 'i', 'l',
                                   'e', 0, 0,  0, 0,   3,   0,   0,   0,   'a', 'b', 'c'};
  EXPECT_EQ(out.GetBytes(), expected);
  CxxMemoryArchive in(out.GetBytes());
  CxxMemFile a;
  a.Write("old", 3);
  CxxMemFile b;
  a.Serialize(in);
  b.Serialize(in);
  EXPECT_EQ(a.Length(), 0u);
  EXPECT_EQ(Bytes(b), "abc");
  EXPECT_EQ(b.Position(), 0u);
}

TEST(MemFile, ArchivedLengthBeyondTheStreamFailsWithTransferError) {
  CxxDynamicCreator<CxxMemFile> creator("CxxMemFile", 1, 1);
  struct Case {
    std::vector<uint8_t> body;
  };
  const Case cases[] = {{{0xFF, 0xFF, 0xFF, 0x7F, 'a'}},  // 2 GB claimed, one byte there
                        {{5, 0, 0, 0, 'a', 'b'}},         // short by three
                        {{0xFE, 0xFF, 0xFF, 0xFF}}};      // negative
  for (const auto& c : cases) {
    CxxMemoryArchive out;
    // The real class record goes first, so that the load gets as far as the made-up length behind
    // it.
    CxxMemFile::VersionRecord(out);
    std::vector<uint8_t> bytes = out.GetBytes();
    bytes.insert(bytes.end(), c.body.begin(), c.body.end());
    CxxMemoryArchive in(bytes);
    CxxMemFile file;
    try {
      file.Serialize(in);
      ADD_FAILURE() << "a short body loaded";
    } catch (const CxxArchiveException& e) {
      EXPECT_EQ(e.GetError(), kArchiveTransfer);
    }
    // The error is both thrown and left in the archive, and the file ends up empty, not partly
    // filled.
    EXPECT_EQ(file.Length(), 0u);
    EXPECT_EQ(in.GetError(), kArchiveTransfer);
  }
}

// ---- the file link

TEST(FileLink, TransfersGoToWhatIsAttached) {
  std::ostringstream out;
  CxxFileLink toStream;
  toStream.Output = &out;
  EXPECT_EQ(toStream.Write("abc", 3), 3);
  EXPECT_EQ(out.str(), "abc");

  std::istringstream in("xyz");
  CxxFileLink fromStream;
  fromStream.Input = &in;
  char buffer[8] = {};
  EXPECT_EQ(fromStream.Read(buffer, 8), 3);
  EXPECT_EQ(std::string(buffer, 3), "xyz");

  CxxMemFile file;
  CxxFileLink toFile;
  toFile.MemFile = &file;
  EXPECT_EQ(toFile.Write("12345", 5), 5);
  // Reads and writes share the file's one position, now 5; without the seek the read would find
  // nothing.
  file.Seek(0);
  EXPECT_EQ(toFile.Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), "12");

  CxxMemoryArchive archiveOut;
  CxxFileLink toArchive;
  toArchive.Archive = &archiveOut;
  EXPECT_EQ(toArchive.Write("ar", 2), 2);
  EXPECT_EQ(archiveOut.GetBytes(), (std::vector<uint8_t>{'a', 'r'}));
}

TEST(FileLink, NothingAttachedDropsWritesAndReadsNothing) {
  CxxFileLink link;
  // With no target a write still reports its full size, so the caller cannot tell that the bytes
  // went nowhere. A read gives 0 and leaves the buffer alone.
  EXPECT_EQ(link.Write("abc", 3), 3);
  char buffer[4] = {'k', 'e', 'e', 'p'};
  EXPECT_EQ(link.Read(buffer, 4), 0);
  EXPECT_EQ(std::string(buffer, 4), "keep");
}

TEST(FileLink, ShortArchiveReadSetsTheTransferError) {
  CxxMemoryArchive in(std::vector<uint8_t>{1, 2});
  CxxFileLink link;
  link.Archive = &in;
  char buffer[4];
  // Two of the four bytes are there, yet the result is 0 and not 2.
  EXPECT_EQ(link.Read(buffer, 4), 0);  // the archive's failure is caught inside
  EXPECT_EQ(in.GetError(), kArchiveTransfer);
}

TEST(FileLink, FailedOutputStreamWritesNothing) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  CxxFileLink link;
  link.Output = &out;
  EXPECT_EQ(link.Write("abc", 3), 0);
}

TEST(FileLink, CallbacksAndGlobalBlocksGoThroughTheLink) {
  CxxMemFile file;
  CxxFileLink link;
  link.MemFile = &file;
  DibStream stream;
  // Ties the stream's callbacks to the link, so code that knows only a DibStream writes into the
  // memory file.
  link.GetStreamCallbacks(stream);
  EXPECT_EQ(StreamWrite(&stream, "dib!", 4), 4);

  HGLOBAL block = AaGlobalFromBytes("more", 4);
  EXPECT_TRUE(AaGlobalWriteToLink(link, block, 4));
  // A null block or a size of 0 counts as done with nothing written, and the refused 5 bytes leave
  // no part behind, so the file holds 4 + 4 = 8 bytes.
  EXPECT_TRUE(AaGlobalWriteToLink(link, nullptr, 4));
  EXPECT_TRUE(AaGlobalWriteToLink(link, block, 0));
  EXPECT_FALSE(AaGlobalWriteToLink(link, block, 5));  // more than the block holds
  EXPECT_EQ(Bytes(file), "dib!more");
  AaGlobalUnlockFree(block);

  file.Seek(0);
  HGLOBAL read = nullptr;
  EXPECT_TRUE(AaGlobalReadFromLink(link, &read, 0));
  EXPECT_EQ(read, nullptr);
  EXPECT_TRUE(AaGlobalReadFromLink(link, &read, 6));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(AaGlobalSize(read), 6u);
  EXPECT_EQ(std::memcmp(GlobalLock(read), "dib!mo", 6), 0);
  AaGlobalUnlockFree(read);

  HGLOBAL shortRead = nullptr;
  // 8 - 6 = 2 bytes cannot fill a block of 10. The caller gets no handle, so there is nothing to
  // free.
  EXPECT_FALSE(AaGlobalReadFromLink(link, &shortRead, 10));  // two bytes are left
  EXPECT_EQ(shortRead, nullptr);
}

namespace {

// Takes the first `room` bytes and refuses the rest, as a full disk does.
class FullArchive final : public CxxArchive {
 public:
  explicit FullArchive(size_t room) : room_(room) { SetStoring(true); }
  // Counts whole elements, as fwrite does: room_ / size rounds down, and size must not be 0. With
  // 5 bytes of room, ten elements of 1 byte give 5 and leave no room. The data itself is not kept.
  size_t TryWrite(const void* p, size_t size, size_t count) override {
    size_t fits = std::min(count, room_ / size);
    room_ -= fits * size;
    return fits;
  }
  void Write(const void* p, size_t size, size_t count) override {
    if (TryWrite(p, size, count) != count) SetError(kArchiveTransfer);
  }
  // Notes the code and returns, so the test can see how often a failure was reported.
  void Fail(int32_t code) override { failures.push_back(code); }
  std::vector<int32_t> failures;

 private:
  size_t room_;
};

}  // namespace

TEST(MemFile, BodyThatDoesNotGoOutWholeFailsTheStore) {
  CxxDynamicCreator<CxxMemFile> creator("CxxMemFile", 1, 1);
  CxxMemFile file;
  file.Write("0123456789", 10);
  FullArchive archive(14 + 4 + 5);  // the class record, the length and half the bytes
  file.Serialize(archive);
  // Only 5 of the 10 body bytes fit, so the store has to notice the short count. The error stays
  // set in the archive and Fail is reached exactly once.
  EXPECT_EQ(archive.GetError(), kArchiveTransfer);
  EXPECT_EQ(archive.failures, (std::vector<int32_t>{kArchiveTransfer}));
}
