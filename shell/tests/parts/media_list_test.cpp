// The document media list: the standard and per-kind picture tables, the missing picture,
// use questions, Clear, and the archive forms by document schema.
#include <array>
#include <string>
#include <vector>

#include "base/app/global.h"
#include "base/app/ui_services.h"
#include "media/items/media.h"
#include "shell/tests/parts/parts_fixture.h"
#include "shell/tests/parts/program_folder.h"

namespace {

class MediaList : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    // Written after the base set-up and before the test body, so the file is in the folder when a
    // test makes the list fall back on the missing picture.
    folder_.Write("SYSTEM/NONE.AFF", MakeBmp(4, 7));
  }
  // Writes a small bitmap into the program folder and adds it from there. The blue value makes the
  // pictures differ. The result may be null, so callers check it before use.
  CaaMedia* AddPicture(CcdMedia& media, const std::string& name, uint8_t blue) {
    folder_.Write(name, MakeBmp(2, blue));
    return media.AddFromFile(folder_.Spec(name), true, false);
  }

  ProgramFolder folder_;
};

// Counts the message boxes instead of showing them.
class CountedBoxes final : public CxxUiServices {
 public:
  // Installs itself for its own lifetime and remembers the services it replaces. The destructor
  // puts them back, so such objects must end in the reverse order of their creation.
  CountedBoxes() : previous_(CxxSetUiServices(this)) {}
  ~CountedBoxes() override { CxxSetUiServices(previous_); }
  int32_t DoMessageBox(std::u16string_view, std::u16string_view, uint32_t, uint32_t) override {
    ++boxes;
    return 1;
  }
  int32_t boxes = 0;

 private:
  CxxUiServices* previous_;
};

TEST(MediaTables, StandardPictureIdsOutsideTheTableGiveTheFirst) {
  // The ids are not consecutive: index 13 gives 214 but 14 gives 473. Index 16 and -1 are outside
  // and give 201, the id of index 0.
  const std::pair<int32_t, uint32_t> cases[] = {{0, 201}, {13, 214}, {14, 473},
                                                {15, 516}, {16, 201}, {-1, 201}};
  for (auto [index, id] : cases) EXPECT_EQ(CcdMedia::StdPictureId(index), id) << index;
}

TEST(MediaTables, KindRowsCarryTheAnimationWordsAndUpToNinePictures) {
  struct Case {
    int32_t kind;
    // Three animation words and nine picture ids make twelve. Shorter initialisers leave zeros at
    // the end, so the comparison also requires unused picture words to be 0.
    std::array<int32_t, 12> row;
  };
  // Kinds 53 and 76 fill all nine picture places. Kinds 95 and -1 fall back on the row of kind 0.
  const Case cases[] = {
      {0, {500, 0, 2, 300}},
      {8, {100, 1, 1, 330, 331, 332}},
      {11, {300, 2, 1, 345, 346, 347, 348, 349}},
      {40, {300, 2, 1, 345, 346, 347, 348, 349}},
      {53, {300, 2, 1, 457, 458, 476, 477, 478, 479, 480, 481, 482}},
      {75, {500, 0, 2, 350, 351}},
      {76, {500, 0, 0, 543, 524, 525, 526, 527, 528, 529, 530, 531}},
      {85, {500, 1, 1, 580, 581, 582, 583}},
      {94, {500, 0, 2, 552, 553}},
      {95, {500, 0, 2, 300}},
      {-1, {500, 0, 2, 300}},
  };
  for (const Case& c : cases) {
    const CcdMedia::KindRow& row = CcdMedia::KindInfo(c.kind);
    for (size_t i = 0; i < c.row.size(); ++i) EXPECT_EQ(row[i], c.row[i]) << c.kind << " word " << i;
  }
}

TEST(MediaTables, CategoryColoursAreThePaletteRelativeTable) {
  // The high byte 02 is the Windows mark for a palette-relative colour, followed by blue, green
  // and red: 0x02E0BE7F is red 7F, green BE, blue E0. Category -1 gives the same colour as 4.
  const std::pair<int32_t, uint32_t> cases[] = {{0, 0x02E0BE7F}, {1, 0x02A493E8}, {2, 0x02C0DCC0},
                                                {3, 0x02C0C0C0}, {4, 0x0264E6FF}, {-1, 0x0264E6FF}};
  for (auto [n, colour] : cases) EXPECT_EQ(CcdMedia::CategoryColour(n), colour) << n;
}

TEST_F(MediaList, TheMissingPictureIsLoadedOnceCountedOnceAndNeverArchived) {
  CcdMedia& media = document_.media;
  CaaMedia* picture = media.GetDefaultMedia();
  ASSERT_NE(picture, nullptr);
  // The list itself holds this one use. Asking again returns the same item and must not add
  // another, or Clear could not bring the count to zero.
  EXPECT_EQ(picture->GetUseCount(), 1);
  EXPECT_EQ(picture->GetSource(), kCaaSourceTransient);
  EXPECT_EQ(media.GetDefaultMedia(), picture);
  EXPECT_EQ(picture->GetUseCount(), 1);

  CxxMemoryArchive out;
  out.SetStoring(true);
  media.Serialize(out);
  CxxMemoryArchive in(out.GetBytes());
  CcdMedia read;
  read.Serialize(in);
  // A transient item is left out of the archive, so a list holding nothing else reads back empty.
  EXPECT_EQ(read.GetCount(), 0u);

  media.Clear();
  EXPECT_EQ(media.GetCount(), 0u) << "its one use went with Clear";
}

TEST_F(MediaList, ClearDeletesOnlyTheItemsNobodyCounts) {
  CcdMedia& media = document_.media;
  CaaMedia* kept = AddPicture(media, "a.bmp", 1);
  CaaMedia* dropped = AddPicture(media, "b.bmp", 2);
  ASSERT_TRUE(kept && dropped);
  // The added use is what tells the two apart: Clear keeps a counted item in the list, so the list
  // need not be empty afterwards.
  kept->AddUse();
  media.Clear();
  ASSERT_EQ(media.GetCount(), 1u);
  EXPECT_EQ(media.Items().front(), kept);
}

TEST_F(MediaList, AnItemIsUsedByTheThumbnailTheSystemOrForDeepQuestionsASnapshot) {
  CcdMedia& media = document_.media;
  CaaMedia* thumb = AddPicture(media, "t.bmp", 1);
  CaaMedia* background = AddPicture(media, "g.bmp", 2);
  CaaMedia* snapshot = AddPicture(media, "s.bmp", 3);
  CaaMedia* unused = AddPicture(media, "u.bmp", 4);
  // Each of the first three items gets one kind of user: the thumbnail, the snapshot and the
  // scene's background. The fourth has none.
  document_.thumbnail = thumb;
  document_.snapshot = snapshot;
  system_->GetScene().SetBackground(background);

  EXPECT_FALSE(media.IsMediaUsed(nullptr, true));
  EXPECT_TRUE(media.IsMediaUsed(thumb, false));
  EXPECT_TRUE(media.IsMediaUsed(background, false));
  EXPECT_TRUE(media.IsMediaUsed(snapshot, true));
  // The snapshot counts just when the second argument asks the deep question.
  EXPECT_FALSE(media.IsMediaUsed(snapshot, false));
  EXPECT_FALSE(media.IsMediaUsed(unused, true));

  document_.active = nullptr;
  EXPECT_TRUE(media.IsMediaUsed(unused, false)) << "nothing is purged while there is no system";
  // The system is put back so that the deletion notices below have a scene to reach.
  document_.active = system_.get();

  // The notice makes the users drop their pointers to the item: the scene loses its background,
  // and the document its snapshot.
  media.OnMediaDeleting(background, true);
  EXPECT_EQ(system_->GetScene().GetBackground(), nullptr);
  media.OnMediaDeleting(snapshot, true);
  EXPECT_EQ(document_.snapshot, nullptr);
}

TEST_F(MediaList, TheDocumentSchemaChoosesTheCompactOrTheBaseForm) {
  // 106 is the first schema with the compact form and 105 the last with the base form, so the two
  // sides of the limit are both tested.
  for (uint32_t schema : {143u, 106u, 105u}) {
    SCOPED_TRACE(schema);
    // Holds the schema for one pass of the loop, covering writing and reading alike.
    FixedSchema fixed(schema);
    CcdMedia& media = document_.media;
    CaaMedia* background = AddPicture(media, "back.bmp", 9);
    ASSERT_NE(background, nullptr);
    // The compact form writes used items, so the picture needs a user to get into the archive.
    system_->GetScene().SetBackground(background);
    CxxMemoryArchive out;
    out.SetStoring(true);
    out.SetContext(&document_);
    media.Serialize(out);
    // The base form opens with the manager's class record (schema word, name length,
    // name), the compact one with the count of used items.
    const std::vector<uint8_t>& bytes = out.GetBytes();
    ASSERT_GE(bytes.size(), 19u);
    // Two bytes of schema and two of name length come first. The 15 letters of CaaMediaManager
    // then take bytes 4 to 18, which is why at least 19 bytes are required.
    const std::string name(bytes.begin() + 4, bytes.begin() + 19);
    if (schema >= 106)
      EXPECT_NE(name, "CaaMediaManager");
    else
      EXPECT_EQ(name, "CaaMediaManager");

    CxxMemoryArchive in(bytes);
    in.SetContext(&document_);
    CcdMedia read;
    read.Serialize(in);
    ASSERT_EQ(read.GetCount(), 1u);
    CaaMedia* item = read.Items().front();
    // An item that was read must belong to the list that read it, not to the one that wrote it.
    EXPECT_EQ(item->GetManager(), &read);
    // The path is kept relative to the program folder, and the file is still there, so the picture
    // loads again.
    EXPECT_EQ(std::u16string(item->GetFile().Path()), u"back.bmp");
    EXPECT_FALSE(item->IsMissing());
    // The scene lets go first. Clear can then delete the item without leaving a pointer to it, and
    // the next schema starts with an empty list.
    system_->GetScene().SetBackground(nullptr);
    media.Clear();
  }
}

TEST_F(MediaList, AnUnreadableFileKeepsTheDocumentReadableDrawnAsTheMissingPicture) {
  CxxGlobal global;
  CountedBoxes boxes;
  CcdMedia& media = document_.media;
  CaaMedia* cat = AddPicture(media, "Pictures/cat.bmp", 5);
  CaaMedia* dog = AddPicture(media, "Pictures/dog.bmp", 6);
  ASSERT_TRUE(cat && dog);
  ASSERT_EQ(cat->GetSource(), kCaaSourceProgram);
  system_->GetScene().SetBackground(cat);
  // Both are written: the compact form keeps what the system uses, and the dog only
  // through the thumbnail.
  document_.thumbnail = dog;
  CxxMemoryArchive out;
  out.SetStoring(true);
  media.Serialize(out);
  // The files go after writing and before reading, so the archive names two pictures that can no
  // longer be loaded.
  folder_.Remove("Pictures/cat.bmp");
  folder_.Remove("Pictures/dog.bmp");

  CcdMedia read;
  CxxMemoryArchive in(out.GetBytes());
  read.Serialize(in);
  // The two, and the missing picture they draw.
  ASSERT_EQ(read.GetCount(), 3u);
  EXPECT_EQ(read.GetMissingCount(), 2);
  // Two files fail but a single message is shown.
  EXPECT_EQ(boxes.boxes, 1) << "reported once";
  // The first two items are the cat and the dog; the third is the missing picture and is left out
  // of the loop.
  for (CaaMedia* item : {read.Items().front(), *std::next(read.Items().begin())}) {
    EXPECT_TRUE(item->IsMissing());
    // The source stays that of a program file, since a transient item would be dropped the next
    // time the list is written.
    EXPECT_EQ(item->GetSource(), kCaaSourceProgram);
    EXPECT_NE(item->GetFormat(), nullptr) << "it draws the missing picture";
    EXPECT_NE(item->GetFormat()->GetDataSize(), 0u);
  }
  // The path was added with a forward slash and is kept with a backslash.
  EXPECT_EQ(std::u16string(read.Items().front()->GetFile().Path()), u"Pictures\\cat.bmp");
  EXPECT_NE(std::u16string(CaaMediaLastFailedFile.Path()).find(u"cat.bmp"), std::u16string::npos);

  // Written again, the stored paths stay.
  CxxMemoryArchive again;
  again.SetStoring(true);
  read.SetOwner(nullptr);
  read.Serialize(again);
  CcdMedia reread;
  CxxMemoryArchive in2(again.GetBytes());
  reread.Serialize(in2);
  // The cat and the dog are read again and share a newly loaded missing picture, as that one
  // itself is not archived.
  ASSERT_EQ(reread.GetCount(), 3u);
  EXPECT_EQ(std::u16string(reread.Items().front()->GetFile().Path()), u"Pictures\\cat.bmp");

  // A missing picture made again is its own item, not one that stands in for a file.
  CaaMedia* stand = reread.Items().front();
  // The use keeps the cat through Clear. GetDefaultMedia then finds an item that merely draws the
  // missing picture, and must not hand it out as the missing picture itself.
  stand->AddUse();
  reread.Clear();
  CaaMedia* remade = reread.GetDefaultMedia();
  ASSERT_NE(remade, nullptr);
  EXPECT_NE(remade, stand);
  EXPECT_EQ(stand->GetSource(), kCaaSourceProgram);
  document_.thumbnail = nullptr;
  system_->GetScene().SetBackground(nullptr);
}

}  // namespace
