// Media items: kinds and formats, display names, loading by source and the archive forms.
#include <gtest/gtest.h>

#include <cstring>

#include "base/persist/class_registry.h"

#include "base/files/mem_file.h"
#include "base/persist/memory_archive.h"
#include "base/text/tstring.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/sound/wav_format.h"
#include "media/tests/media_test_support.h"

using namespace media_test;

namespace {

// Bytes of an archive written by hand, in the archive's own little-endian forms.
struct Bytes {
  // The record built so far. The methods append to it and return the object, so a whole record
  // reads as one chain in stream order.
  std::vector<uint8_t> v;
  // Keeps the low 16 bits, low byte first: 0x8001 becomes 01 80.
  Bytes& W16(uint32_t x) {
    Put16(v, x);
    return *this;
  }
  // The 64-bit parameter takes both -1 and unsigned kind values without a narrowing warning at the
  // call; the cast keeps the low 32 bits, so -1 becomes FF FF FF FF.
  Bytes& W32(int64_t x) {
    Put32(v, static_cast<uint32_t>(x));
    return *this;
  }
  // Appends the characters with neither a length nor a closing zero; Class and Version write the
  // length first.
  Bytes& Text(const char* s) {
    v.insert(v.end(), s, s + std::strlen(s));
    return *this;
  }
  // A new class record: tag, schema, name.
  Bytes& Class(const char* name, uint32_t schema) {
    // Class("CxsWAV", 1) gives FF FF, 01 00, 06 00 and the six letters, 12 bytes in all.
    return W16(0xFFFF).W16(schema).W16(static_cast<uint32_t>(std::strlen(name))).Text(name);
  }
  // An untagged class version record.
  Bytes& Version(const char* name, uint32_t schema) {
    // The same as a class record but without the FF FF tag: Version("CaaMedia", 5) gives 05 00, 08
    // 00 and eight letters.
    return W16(schema).W16(static_cast<uint32_t>(std::strlen(name))).Text(name);
  }
  // The archive's Unicode string form.
  Bytes& String(const std::u16string& s) {
    // The form is FF, FE FF, a count of UTF-16 units in one byte, then the units. An empty string
    // takes 4 bytes and "x.wav" takes 4 + 10 = 14. The one-byte count limits this helper to short
    // strings.
    v.push_back(0xFF);
    W16(0xFFFE);
    v.push_back(static_cast<uint8_t>(s.size()));
    for (char16_t c : s) W16(c);
    return *this;
  }
  Bytes& Raw(const std::vector<uint8_t>& b) {
    v.insert(v.end(), b.begin(), b.end());
    return *this;
  }
  // A file specification: its class version, then the path.
  Bytes& File(const std::u16string& path) { return Version("CxxFileSpec", 1).String(path); }
};

class MediaItem : public Classes {
 protected:
  // Reads one object record; the archive's error code, 0 on success.
  int32_t Read(const std::vector<uint8_t>& bytes, CaaMedia*& out) {
    // Cleared first because the tests reuse one pointer, which may still hold an item deleted
    // after an earlier read.
    out = nullptr;
    CxxMemoryArchive in(bytes);
    // A read can fail by returning false or by throwing, and both end as an error code. After a
    // throw the caller gets no item to delete, so the handler walks the load table, passes over
    // its class entries and deletes the objects through their creators.
    try {
      if (!in.ReadObjectAs(out)) return in.GetError();
    } catch (const CxxArchiveException& e) {
      // What the read made before it ended is the reader's to free.
      if (const auto* table = in.GetLoadTable())
        for (const auto& entry : *table)
          if (!entry.isClass && entry.object) entry.creator->DeleteObject(entry.object);
      return e.GetError();
    }
    return 0;
  }
  std::vector<uint8_t> WavStream() {
    // The default WAV is 52 bytes: an 8-byte RIFF header, "WAVE", a 24-byte format chunk and a
    // 16-byte data chunk. With the three words in front the stream is 64 bytes.
    std::vector<uint8_t> file = MakeWav(WavParts{});
    Bytes b;
    b.W32(-1).W32(0).W32(static_cast<int64_t>(file.size())).Raw(file);
    return b.v;
  }
};

TEST_F(MediaItem, SetKindMakesTheKindsFormat) {
  CaaMedia media;
  // Kind 0 is a valid request that succeeds and leaves the item without a format.
  EXPECT_TRUE(media.SetKind(0));
  EXPECT_EQ(media.GetFormat(), nullptr);
  EXPECT_TRUE(media.SetKind(kCaaKindWAV));
  ASSERT_NE(dynamic_cast<CaaMFSoundWAV*>(media.GetFormat()), nullptr);
  EXPECT_EQ(media.GetFormat()->GetOwner(), &media);
  CaaMediaFormat* same = media.GetFormat();
  EXPECT_TRUE(media.SetKind(kCaaKindWAV));
  EXPECT_EQ(media.GetFormat(), same) << "the same kind keeps its format";
  // A refused kind does not leave the old format in place: the WAV format is gone afterwards, so a
  // pointer taken earlier, such as `same`, must not be used any more.
  EXPECT_FALSE(media.SetKind(kCaaKindWMF));
  EXPECT_FALSE(media.SetKind(kCaaKindRTF));
  EXPECT_EQ(media.GetFormat(), nullptr);
}

TEST_F(MediaItem, KindTagsAndTheirLists) {
  // A kind packs a dot and three letters from the high byte down: 2E 41 46 46 is ".AFF".
  EXPECT_EQ(kCaaKindAFF, 0x2E414646u);
  EXPECT_TRUE(CaaMediaFormat::IsPictureTag(kCaaKindSVG));
  EXPECT_TRUE(CaaMediaFormat::IsSoundTag(kCaaKindWAV));
  // 0 stands for no kind, so it must match neither list.
  EXPECT_FALSE(CaaMediaFormat::IsPictureTag(0));
  EXPECT_FALSE(CaaMediaFormat::IsSoundTag(0));
  EXPECT_FALSE(CaaMediaFormat::IsPictureTag(kCaaKindKVO));
  CaaMedia media;
  CxxTString filter;
  // An item without a kind offers just the catch-all entry; once it has a kind, the filter names
  // that kind alone. Label and pattern are parted by '|' and the list ends with "||".
  media.GetSaveFilter(filter);
  EXPECT_EQ(filter, CxxTString(u"All Files (*.*)|*.*||"));
  media.SetKind(kCaaKindWAV);
  media.GetSaveFilter(filter);
  EXPECT_EQ(filter, CxxTString(u"Audio (*.wav)|*.wav||"));
}

TEST_F(MediaItem, AnItemWithoutAFileIsNamedByItsResourceId) {
  CaaMedia media;
  media.SetResourceId(17);
  CxxTString name;
  media.GetDisplayName(name);
  EXPECT_EQ(name, CxxTString(u"ID17"));
}

TEST_F(MediaItem, AFileInsideTheProgramFolderIsStoredRelative) {
  // Folder makes itself the base folder when constructed, so it has to exist before the load that
  // compares paths with the base.
  Folder program;
  program.Write("Sounds/a.wav", MakeWav(WavParts{}));
  CaaMedia inside;
  ASSERT_TRUE(inside.LoadFromFile(program.Spec("Sounds/a.wav"), true, true));
  // The path passed in was absolute; what is kept is the part below the base folder, with a
  // backslash as separator.
  EXPECT_EQ(inside.GetSource(), kCaaSourceProgram);
  EXPECT_EQ(std::u16string(inside.GetFile().Path()), u"Sounds\\a.wav");
  EXPECT_EQ(inside.GetKind(), kCaaKindWAV);

  // The WAV still exists because `program` is alive, but the base has moved, so the same path now
  // counts as outside and its data are embedded. Destruction in reverse order puts the earlier
  // bases back.
  Folder other;  // now the program folder lies elsewhere
  CaaMedia outside;
  ASSERT_TRUE(outside.LoadFromFile(program.Spec("Sounds/a.wav"), true, true));
  EXPECT_EQ(outside.GetSource(), kCaaSourceEmbedded);
}

TEST_F(MediaItem, AFileNoFormatReadsIsRemembered) {
  Folder folder;
  folder.Write("junk.bin", {1, 2, 3});
  // The last failed file is global state, so it is cleared to keep an earlier failure from
  // satisfying the check below.
  CaaMediaLastFailedFile.Clear();
  EXPECT_EQ(CaaMedia::NewFromFile(folder.Spec("junk.bin"), false, true), nullptr);
  EXPECT_EQ(std::u16string(CaaMediaLastFailedFile.Path()), folder.System("junk.bin"));
}

TEST_F(MediaItem, OnlyRegularFilesInsideTheirBaseAreRead) {
  Folder folder;
  folder.Write("dir/x.wav", MakeWav(WavParts{}));
  EXPECT_TRUE(CaaMediaFileAcceptable(folder.Spec("dir/x.wav")));
  EXPECT_FALSE(CaaMediaFileAcceptable(folder.Spec("dir")));
  EXPECT_FALSE(CaaMediaFileAcceptable(folder.Spec("none.wav")));
  CxxFileSpec climbing;
  // One step down and two up ends one level above the base folder, so the path is refused.
  climbing.SetPath(u"dir\\..\\..\\x.wav");
  EXPECT_FALSE(CaaMediaFileAcceptable(climbing));
}

TEST_F(MediaItem, AnItemIsWrittenAsCxsWavWithTheCaaMediaVersionInside) {
  CaaMedia a, b;
  a.SetResourceId(7);
  CxxMemoryArchive out;
  out.SetStoring(true);
  ASSERT_TRUE(out.WriteCxObject(&a));
  // Marks where the first record ends, so that the two records can be checked apart.
  size_t first = out.GetBytes().size();
  ASSERT_TRUE(out.WriteCxObject(&b));
  Bytes expect;
  expect.Class("CxsWAV", 1).Version("CaaMedia", 5);
  // The fields follow in the order kind, source, file, resource id, use count, flags. The id 7 is
  // the one value that is not zero or empty.
  expect.W32(0).W32(0).File(u"").W32(7).W32(0).W32(0);
  const std::vector<uint8_t>& bytes = out.GetBytes();
  ASSERT_EQ(first, expect.v.size());
  EXPECT_TRUE(std::equal(expect.v.begin(), expect.v.end(), bytes.begin()));
  // The second item: a class reference and no class versions.
  Bytes second;
  second.W16(0x8001).W32(0).W32(0).W16(0x8002).String(u"").W32(0).W32(0).W32(0);
  // The file specification's version record was met already, so it is a bare string too.
  std::vector<uint8_t> rest(bytes.begin() + static_cast<long>(first), bytes.end());
  // 26 bytes: a 2-byte class reference, 8 for kind and source, 4 for the empty string, and 12 for
  // id, use count and flags.
  EXPECT_EQ(rest.size(), 2u + 8 + 4 + 12);
  // The class reference 0x8001, low byte first: the high bit marks a class and 1 is its index
  // among what the archive has met.
  EXPECT_EQ(rest[0], 0x01);
  EXPECT_EQ(rest[1], 0x80);
}

TEST_F(MediaItem, TheKindIsStoredSoItsCharactersAppearReversed) {
  CaaMedia media;
  // The kind is ".WAV" from the high byte down, and the archive writes the low byte first, so the
  // stream shows "VAW.".
  media.SetKind(kCaaKindWAV);
  CxxMemoryArchive out;
  out.SetStoring(true);
  ASSERT_TRUE(out.WriteCxObject(&media));
  // Built from a range, not a C string, because the record holds zero bytes that would cut the
  // text short.
  std::string text(out.GetBytes().begin(), out.GetBytes().end());
  EXPECT_NE(text.find("VAW."), std::string::npos);
}

TEST_F(MediaItem, RecordsOfAnyOfTheThirteenNamesReadAsMedia) {
  for (const char* name : {"CaaPicJPG", "CxiDIB", "CxsWAV"}) {
    Bytes b;
    // Use count 2 and flags 9 differ, so a reader that swapped the two fields would be caught.
    b.Class(name, 1).Version("CaaMedia", 5).W32(0).W32(0).File(u"").W32(0).W32(2).W32(9);
    CaaMedia* m = nullptr;
    ASSERT_EQ(Read(b.v, m), 0) << name;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetUseCount(), 2);
    EXPECT_EQ(m->GetFlags(), 9u);
    delete m;
  }
  // A record naming "CaaMedia" is its own class version.
  Bytes own;
  // The schema 4 in the class record serves as the item's version, so no separate version record
  // follows it.
  own.Class("CaaMedia", 4).W32(0).W32(0).File(u"").W32(3).W32(1).W32(0);
  CaaMedia* m = nullptr;
  ASSERT_EQ(Read(own.v, m), 0);
  EXPECT_EQ(m->GetResourceId(), 3u);
  delete m;
}

TEST_F(MediaItem, AnEmbeddedItemCarriesItsDataAndAnUnreadableOneEndsTheRead) {
  Bytes good;
  good.Class("CxsWAV", 1).Version("CaaMedia", 5).W32(kCaaKindWAV).W32(5).File(u"x.wav");
  good.W32(0).W32(1).W32(0);
  std::vector<uint8_t> stream = WavStream();
  // In this layout embedded data come after the flags with their size in front.
  good.W32(static_cast<int64_t>(stream.size())).Raw(stream);
  CaaMedia* m = nullptr;
  ASSERT_EQ(Read(good.v, m), 0);
  auto* wav = dynamic_cast<CaaMFSoundWAV*>(m->GetFormat());
  ASSERT_NE(wav, nullptr);
  // The eight sample bytes that WavParts holds by default.
  EXPECT_EQ(wav->GetSampleSize(), 8u);
  delete m;

  // An inline size beyond the bytes left fails with error 3; a missing program file
  // leaves the item in place, unread, with its stored kind and path.
  Bytes big;
  big.Class("CxsWAV", 1).Version("CaaMedia", 5).W32(kCaaKindWAV).W32(5).File(u"");
  big.W32(0).W32(0).W32(0).W32(0x7FFFFFF0);
  EXPECT_EQ(Read(big.v, m), 3);
  // Gives relative paths an empty temporary base, so "none.wav" cannot be found by chance.
  Folder program;
  Bytes missing;
  missing.Class("CxsWAV", 1).Version("CaaMedia", 5).W32(kCaaKindWAV).W32(2).File(u"none.wav");
  missing.W32(0).W32(0).W32(0);
  // Takes away a failure noted by an earlier read, so the check after this record speaks for this
  // one.
  CaaMediaTakeLoadFailed(false);
  ASSERT_EQ(Read(missing.v, m), 0);
  EXPECT_TRUE(m->IsMissing());
  EXPECT_EQ(m->GetKind(), kCaaKindWAV);
  EXPECT_EQ(std::u16string(m->GetFile().Path()), u"none.wav");
  delete m;
  EXPECT_TRUE(CaaMediaTakeLoadFailed(false));
  Bytes escape;
  // A readable WAV really lies at the climbing path, so the item can be missing only because the
  // path was refused.
  program.Write("../outside.wav", MakeWav(WavParts{}));
  escape.Class("CxsWAV", 1).Version("CaaMedia", 5).W32(kCaaKindWAV).W32(2).File(u"..\\outside.wav");
  escape.W32(0).W32(0).W32(0);
  ASSERT_EQ(Read(escape.v, m), 0);
  EXPECT_TRUE(m->IsMissing()) << "a program-folder path may not climb out";
  delete m;
  // The file lies beside the temporary folder, not in it, so the folder's destructor would leave
  // it behind.
  std::filesystem::remove(program.Native("../outside.wav"));
}

TEST_F(MediaItem, OlderSchemasRewriteLegacyFoldersOfProgramFiles) {
  Folder program;
  program.Write("Resources/a.wav", MakeWav(WavParts{}));
  program.Write("Tamsin/b.wav", MakeWav(WavParts{}));
  struct Case {
    uint32_t schema;
    std::u16string stored;
    std::u16string after;  // empty: no such file, the item stays unread
  };
  // Which leading folder is dropped depends on the schema: 1 drops Tamsin and TamsinJ, 2 drops
  // Pelmora and Quibbj. Schema 3 leaves Quibb, so that item stays missing although Resources\a.wav
  // exists, and schema 5 keeps Tamsin as a real folder. Forward slashes come back as backslashes.
  const Case cases[] = {
      {1, u"Tamsin\\Resources\\a.wav", u"Resources\\a.wav"},
      {1, u"TamsinJ\\Resources\\a.wav", u"Resources\\a.wav"},
      {1, u"Resources/a.wav", u"Resources\\a.wav"},
      {2, u"Pelmora\\Resources\\a.wav", u"Resources\\a.wav"},
      {2, u"Quibbj\\Resources\\a.wav", u"Resources\\a.wav"},
      {3, u"Quibb\\Resources\\a.wav", u""},
      {5, u"Tamsin/b.wav", u"Tamsin\\b.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.schema << " " << CxxTString(c.stored).ToStdStringUtf8());
    Bytes b;
    b.Class("CxsWAV", 1).Version("CaaMedia", c.schema).W32(kCaaKindWAV).W32(2).File(c.stored);
    b.W32(0).W32(1).W32(0);
    CaaMedia* m = nullptr;
    int32_t error = Read(b.v, m);
    // A program file that cannot be found is no archive error: the read gives 0 and an item marked
    // missing, which still has to be deleted.
    if (c.after.empty()) {
      ASSERT_EQ(error, 0);
      EXPECT_TRUE(m->IsMissing());
      delete m;
      continue;
    }
    ASSERT_EQ(error, 0);
    EXPECT_EQ(std::u16string(m->GetFile().Path()), c.after);
    delete m;
  }
}

TEST_F(MediaItem, ASchemaOutsideOneToFiveEndsTheRead) {
  Bytes b;
  // Apart from the schema 6 the record is well formed, so error 9 comes from the schema check.
  b.Class("CxsWAV", 1).Version("CaaMedia", 6).W32(0).W32(0).File(u"").W32(0).W32(0).W32(0);
  CaaMedia* m = nullptr;
  EXPECT_EQ(Read(b.v, m), 9);
}

TEST_F(MediaItem, TheLegacyLayoutTakesTheKindFromTheClassName) {
  // This global flag switches the reader to the legacy layout. The fixture resets it before and
  // after each test, so it cannot leak into the next.
  ArchiveSchemaBefore122 = true;
  // First word -1: source, path, id, use count, flags; source 0 loads nothing.
  Bytes jpg;
  // No CaaMedia version record follows the class here, the source takes 16 bits instead of 32, and
  // the path is a bare string without a file specification version.
  jpg.Class("CaaPicJPG", 1).W32(-1).W16(0).String(u"pic.jpg").W32(0).W32(4).W32(1);
  CaaMedia* m = nullptr;
  ASSERT_EQ(Read(jpg.v, m), 0);
  // The record holds no kind field, so the kind can come only from the name CaaPicJPG.
  EXPECT_EQ(m->GetKind(), kCaaKindJPG);
  EXPECT_EQ(m->GetUseCount(), 4);
  EXPECT_EQ(std::u16string(m->GetFile().Path()), u"pic.jpg");
  delete m;

  // Another first word is the resource id; 0 means embedded data follow.
  Bytes wav;
  // Id 0, use count 2, flags 0, then the stream directly, without the size that the newer layout
  // puts before it.
  wav.Class("CxsWAV", 1).W32(0).W32(2).W32(0).Raw(WavStream());
  ASSERT_EQ(Read(wav.v, m), 0);
  EXPECT_EQ(m->GetSource(), kCaaSourceEmbedded);
  EXPECT_EQ(m->GetKind(), kCaaKindWAV);
  auto* format = dynamic_cast<CaaMFSoundWAV*>(m->GetFormat());
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->GetSampleSize(), 8u);
  delete m;

  // Embedded data without a format, and data that do not read, are error 3.
  Bytes kindless;
  // The name CaaMedia gives no kind, hence no format that could read the embedded data.
  kindless.Class("CaaMedia", 1).W32(0).W32(0).W32(0);
  EXPECT_EQ(Read(kindless.v, m), 3);
  Bytes broken;
  // The stream announces 100 bytes of sound and then ends.
  broken.Class("CxsWAV", 1).W32(0).W32(0).W32(0).W32(-1).W32(0).W32(100);
  EXPECT_EQ(Read(broken.v, m), 3);
}

}  // namespace
