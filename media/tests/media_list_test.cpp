// Media arrays, lists and the manager: sharing by use count, merging and the archive forms.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/persist/memory_archive.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "media/sound/wav_format.h"
#include "media/tests/media_test_support.h"

using namespace media_test;

namespace {

class MediaList : public Classes {
 protected:
  Folder folder;
  // Writes a small WAV and loads it as a sound. Calls with the same `first` give files with equal
  // bytes under different names, which the manager should merge; another value gives different
  // data. The new item belongs to the caller until a manager takes it.
  CaaMedia* Sound(const std::string& name, uint8_t first = 1) {
    WavParts parts;
    parts.samples[0] = first;
    folder.Write(name, MakeWav(parts));
    return CaaMedia::NewFromFile(folder.Spec(name), false, true);
  }
};

// A manager whose model still uses the items it is told about.
class Keeping : public CaaMediaManager {
 public:
  CaaMedia* kept = nullptr;
  // Stands in for a search of the model: a single item, `kept`, is reported as still referred to,
  // whatever its use count.
  bool IsMediaUsed(CaaMedia* item, bool) override { return item == kept; }
  // Frees what the manager still lists, so items attached to a Keeping must come from `new`, never
  // from the stack.
  ~Keeping() override { DeleteAll(); }
};

TEST_F(MediaList, AddingEqualDataReturnsTheListedItem) {
  Keeping manager;
  CaaMedia* a = manager.AddMedia(Sound("a.wav"));
  ASSERT_NE(a, nullptr);
  // Emptied so that the next merge has a path to fill in.
  a->GetFile().Clear();
  // AddMedia may give back another item than the one passed in, so callers have to go on with the
  // returned pointer.
  CaaMedia* b = manager.AddMedia(Sound("b.wav"));
  EXPECT_EQ(b, a) << "the new item was merged into the listed one";
  EXPECT_EQ(manager.GetCount(), 1u);
  EXPECT_FALSE(a->GetFile().IsEmpty()) << "an empty file takes the new one";
  // The path now comes from b.wav; merging c.wav must not replace it, since only an empty one is
  // filled.
  CxxFileSpec keep = a->GetFile();
  EXPECT_EQ(manager.AddMedia(Sound("c.wav")), a);
  EXPECT_EQ(std::u16string(a->GetFile().Path()), std::u16string(keep.Path()));
  // A first sample byte of 9 instead of 1 makes the data differ, so this sound gets its own entry.
  CaaMedia* d = manager.AddMedia(Sound("d.wav", 9));
  EXPECT_NE(d, a);
  EXPECT_EQ(manager.GetCount(), 2u);
  EXPECT_EQ(d->GetManager(), &manager);
  EXPECT_EQ(manager.AddUnique(d), d) << "a listed pointer comes back unchanged";
  EXPECT_EQ(manager.AddUnique(nullptr), nullptr);
}

TEST_F(MediaList, ReleasingMarksTheManagerOnlyForUnusedDocumentData) {
  struct Case {
    int32_t uses;
    CaaMediaSource source;
    bool marked;
  };
  // With one use before the release the manager stays unmarked. With none, sources 2 and 5 mark it
  // while 1 and 6 do not.
  const Case cases[] = {{1, 2, false}, {0, 2, true}, {0, 5, true}, {0, 1, false}, {0, 6, false}};
  for (const Case& c : cases) {
    CaaMediaManager manager;
    // The item lives on the stack, so ReleaseMedia must clear the holder without deleting the
    // item.
    CaaMedia item;
    item.SetSource(c.source);
    for (int i = 0; i < c.uses; ++i) item.AddUse();
    CaaMedia* holder = &item;
    manager.ReleaseMedia(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(manager.IsModified(), c.marked) << c.uses << " " << c.source;
  }
}

TEST_F(MediaList, PurgingKeepsItemsInUseOrStillReferred) {
  Keeping manager;
  // The three sounds differ in their first sample, otherwise AddMedia would merge them into one.
  CaaMedia* used = manager.AddMedia(Sound("a.wav", 1));
  CaaMedia* referred = manager.AddMedia(Sound("b.wav", 2));
  manager.AddMedia(Sound("c.wav", 3));
  used->AddUse();
  // `referred` has a use count of 0 and survives the purge only because IsMediaUsed reports it.
  // The third sound has neither protection and is deleted.
  manager.kept = referred;
  manager.SetModified(true);
  manager.PurgeUnused();
  EXPECT_EQ(manager.GetCount(), 2u);
  EXPECT_FALSE(manager.IsModified());
  EXPECT_TRUE(manager.Contains(used));
  EXPECT_TRUE(manager.Contains(referred));
  used->RemoveUse();
  used->RemoveUse();
  EXPECT_EQ(used->GetUseCount(), 0) << "never below 0";
  // DeleteUnused goes by the use count alone: it also deletes `referred`, which the manager still
  // reports as used. Both pointers are dead after this.
  manager.DeleteUnused();
  EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(MediaList, ArraysKeepPointersAndCountUsesInARange) {
  CaaMedia a, b;
  // The array holds bare pointers and does not own them, so items on the stack are fine here.
  CaaMediaArray array;
  EXPECT_EQ(array.Add(&a), 0);
  EXPECT_EQ(array.AddUnique(&a), 0);
  EXPECT_EQ(array.Add(nullptr), 1);
  // The null entry at index 1 is filled instead of the array growing.
  EXPECT_EQ(array.AddToFreeSlot(&b), 1);
  // Positions count from 1, so index 1 is position 2; position 3 lies past the end and gives null.
  EXPECT_EQ(array.Position(&b), 2);
  EXPECT_EQ(array.GetAtPosition(3), nullptr);
  array.Add(&a);
  EXPECT_EQ(array.LastIndexOf(&a), 2);
  // A negative start is taken as 0.
  EXPECT_EQ(array.IndexOfFrom(&a, -5), 0);
  // The range is cut to entries 0 and 1. Had it reached index 2, where `a` stands again, its count
  // would be 2.
  array.AddUse(-3, 2);
  EXPECT_EQ(a.GetUseCount(), 1);
  EXPECT_EQ(b.GetUseCount(), 1);
  // An end beyond the array is cut too: entries 1 and 2 are `b` and `a`, and both drop to 0.
  array.RemoveUse(1, 100);
  EXPECT_EQ(a.GetUseCount(), 0);
  EXPECT_EQ(b.GetUseCount(), 0);
  EXPECT_EQ(array.ClearEntry(&b), 1);
  array.Remove(&a);
  EXPECT_EQ(array.GetSize(), 1);
}

TEST_F(MediaList, TransientItemsAreNeverStored) {
  Keeping manager;
  auto* kept = new CaaMedia;
  kept->SetResourceId(4);
  auto* unused = new CaaMedia;
  unused->SetResourceId(5);
  auto* transient = new CaaMedia;
  transient->SetSource(kCaaSourceTransient);
  manager.Attach(kept);
  manager.Attach(unused);
  manager.Attach(transient);
  manager.kept = kept;
  CxxMemoryArchive out;
  out.SetStoring(true);
  // The full form stores the unused item as well and leaves out just the transient one, hence two
  // items on reading.
  manager.Serialize(out);
  CxxMemoryArchive in(out.GetBytes());
  Keeping read;
  read.Serialize(in);
  ASSERT_EQ(read.GetCount(), 2u);
  // The reading manager enters itself as the owner of what it loads.
  EXPECT_EQ(read.Items().front()->GetManager(), &read);

  // The compact form holds only what the model uses.
  CxxMemoryArchive out2;
  out2.SetStoring(true);
  manager.SerializeUsed(out2);
  CxxMemoryArchive in2(out2.GetBytes());
  CaaMediaList compact;
  // The same call reads or writes, depending on the archive's direction.
  compact.SerializeUsed(in2);
  ASSERT_EQ(compact.GetCount(), 1u);
  EXPECT_EQ(compact.Items().front()->GetResourceId(), 4u);
  compact.DeleteAll();
}

// A list naming one item twice would delete it twice: the read ends there.
TEST_F(MediaList, AListThatNamesAnItemTwiceEndsTheRead) {
  auto* item = new CaaMedia;
  item->SetResourceId(3);
  CaaMediaList twice;
  // Filled through Items() directly, because adding in the usual way could refuse the duplicate.
  twice.Items().push_back(item);
  twice.Items().push_back(item);
  CxxMemoryArchive out;
  out.SetStoring(true);
  twice.SerializeUsed(out);
  // One of the two pointers has to go first, or DeleteAll would delete the item twice.
  twice.Items().pop_back();
  twice.DeleteAll();
  CxxMemoryArchive in(out.GetBytes());
  CaaMediaList read;
  EXPECT_THROW(read.SerializeUsed(in), CxxArchiveException);
  // The first entry was listed before the read threw, so the list still owns an item that must be
  // freed.
  ASSERT_EQ(read.GetCount(), 1u);
  read.DeleteAll();
}

TEST_F(MediaList, ACompactReaderDeletesTransientItemsItMeets) {
  CaaMedia transient;
  transient.SetSource(kCaaSourceTransient);
  CaaMedia plain;
  CxxMemoryArchive out;
  out.SetStoring(true);
  // Written by hand because the list's own writer would leave out the transient item: a count of
  // 3, then the three references.
  out.WriteCount(3);
  out.WriteCxObject(&transient);
  out.WriteCxObject(nullptr);
  out.WriteCxObject(&plain);
  CxxMemoryArchive in(out.GetBytes());
  CaaMediaList list;
  list.SerializeUsed(in);
  ASSERT_EQ(list.GetCount(), 1u) << "the null entry and the transient item are gone";
  EXPECT_EQ(list.Items().front()->GetSource(), kCaaSourceNone);
  list.DeleteAll();
}

TEST_F(MediaList, AnArrayTravelsWithItsNullEntries) {
  CaaMediaArray array;
  auto* item = new CaaMedia;
  item->SetResourceId(0);
  array.Add(item);
  array.Add(nullptr);
  array.Add(item);
  CxxMemoryArchive out;
  out.SetStoring(true);
  array.Serialize(out);
  CxxMemoryArchive in(out.GetBytes());
  CaaMediaArray read;
  read.Serialize(in);
  ASSERT_EQ(read.GetSize(), 3);
  EXPECT_EQ(read.GetAt(1), nullptr);
  EXPECT_EQ(read.GetAt(0), read.GetAt(2)) << "the second is a back-reference";
  // Entries 0 and 2 are the same object, so it is deleted once; the array itself frees nothing.
  delete read.GetAt(0);
  delete item;
}

TEST_F(MediaList, ArrayHintsBeyondTheBytesLeftAndEntriesBeyondTheSizeEndTheRead) {
  // The header both streams share: schema 1, the name length 13, then the name, without a
  // new-class tag.
  std::vector<uint8_t> bytes;
  Put16(bytes, 1);
  Put16(bytes, 13);
  const char* name = "CaaMediaArray";
  bytes.insert(bytes.end(), name, name + 13);
  std::vector<uint8_t> huge = bytes;
  Put32(huge, 0x7FFFFFFF);  // capacity hint
  Put32(huge, 0x7FFFFFFF);  // size
  // No entries follow, so the failure has to come from the huge numbers and not from a missing
  // object.
  Put32(huge, 0);
  CxxMemoryArchive in(huge);
  CaaMediaArray array;
  EXPECT_THROW(array.Serialize(in), CxxArchiveException);

  std::vector<uint8_t> beyond = bytes;
  // A modest capacity hint of 1, so this stream gets past the check that stops the first one.
  Put32(beyond, 1);
  Put32(beyond, 0);  // size 0
  Put32(beyond, 1);  // but one object
  Put16(beyond, 0);  // a null reference
  CxxMemoryArchive in2(beyond);
  CaaMediaArray array2;
  // An entry outside the size is expected as std::out_of_range, not as the archive exception of
  // the case above.
  EXPECT_THROW(array2.Serialize(in2), std::out_of_range);
}

TEST_F(MediaList, TheOpenFilterListsWhatIsAllowed) {
  CxxTString filter;
  // The two flags allow pictures and sounds, in that order.
  CaaMediaBuildOpenFilter(filter, false, true);
  EXPECT_EQ(filter, CxxTString(u"Audio (*.wav)|*.wav|All Files (*.*)|*.*||"));
  CaaMediaBuildOpenFilter(filter, true, false);
  // Checks the tail alone: the bitmap entry is the last picture type before the catch-all.
  EXPECT_TRUE(filter.Contains(u"Bitmap (*.bmp)|*.bmp|All Files"));
}

}  // namespace
