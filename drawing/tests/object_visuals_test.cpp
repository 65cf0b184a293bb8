// Module labels and sentence arrows, picture kinds from names and paths, shared pictures,
// caption sizes and gallery items.
#include <gtest/gtest.h>

#include "drawing/tests/visual_fakes.h"
#include "drawing/visuals/object_visuals.h"
#include "scene/objects/caption.h"
#include "scene/objects/picture.h"

namespace {

// A module stand-in: the visual asks the shell about its sentences.
class ModuleObject final : public CsoObject {
 public:
  ModuleObject() { SetCodes(CsoTypeModule, CsdKindModule); }
  // The object owns and deletes the visuals it is given.
  void Give(CsvRoot* scene, CsvRoot* system) {
    SetSceneVisual(scene);
    SetSystemVisual(system);
  }
};

TEST(ModuleVisual, LabelsFollowTheCurrentSentenceKind) {
  // Kind 3 is listed twice because its fourth label also depends on the link mode: a placeholder
  // in mode 0, "Pulses" in mode 2. Kinds 6 and 15 are the ones without a second label.
  struct Case {
    int32_t kind, linkMode;
    const char16_t* fourth;
    const char16_t* second;
  };
  // Message texts come from the string table; without one they are placeholders.
  const Case cases[] = {
      {0, 0, u"", u"Until"},          {1, 0, u"!126!", u"Until"},    {2, 0, u"!126!", u"Until"},
      {3, 0, u"!126!", u"Until"},     {3, 2, u"Pulses", u"Until"},   {4, 0, u"!117!", u"Until"},
      {5, 0, u"!118!", u"Until"},     {6, 0, u"", u""},              {7, 0, u"", u"Until"},
      {9, 0, u"!120!", u"Until"},     {10, 0, u"!121!", u"Until"},   {13, 0, u"!166!", u"Until"},
      {14, 0, u"!192!", u"Until"},    {15, 0, u"!51182!", u""},
  };
  FakeShell shell;
  ModuleObject module;
  CsvModule v;
  // The base version is named to set the plain link only. The visual is not passed to Give, so the
  // module does not own it and it can live on the stack.
  v.CsvRoot::SetOwner(&module);
  for (const Case& c : cases) {
    // A single sentence at index 0 makes the case's kind the current one.
    shell.lineKinds = {c.kind};
    shell.currentLine = 0;
    shell.linkMode = c.linkMode;
    // Fresh labels for each case, so text left by the case before cannot satisfy a check.
    CsvPortLabels labels;
    v.DefaultPortLabels(labels);
    EXPECT_EQ(labels.text[0].Std(), u"When") << c.kind;
    EXPECT_EQ(labels.text[1].Std(), c.second) << c.kind;
    EXPECT_EQ(labels.text[2].Std(), u"!90!") << c.kind;
    EXPECT_EQ(labels.text[3].Std(), c.fourth) << c.kind << "/" << c.linkMode;
  }
  // No sentence counts as kind 0.
  shell.lineKinds.clear();
  CsvPortLabels labels;
  v.DefaultPortLabels(labels);
  EXPECT_TRUE(labels.text[3].IsEmpty());
  EXPECT_EQ(labels.text[1].Std(), u"Until");
  // PALETTERGB sets a flag in the high byte, so a plain RGB of the same three values would not
  // compare equal.
  EXPECT_EQ(v.GetFaceColour(), PALETTERGB(192, 220, 192));
  v.CsvRoot::SetOwner(nullptr);
}

TEST(ModuleVisual, SentenceArrowsAreHandlesOnlyWhereThereIsASentenceToGoTo) {
  FakeShell shell;
  FakeDrawer drawer;
  ModuleObject module;
  CsvModule v;
  v.CsvRoot::SetOwner(&module);
  v.SetRect({0, 0, 160, 80});
  // m = 20, dx = 10, dy = 10: previous (10,10)-(30,30), next (10,50)-(30,70).
  const RECT previous = v.GetPartRect(16, drawer);
  const RECT next = v.GetPartRect(17, drawer);
  // The number box fills the gap between the arrows. Three boxes of 20 in a height of 80 leave 10
  // above and 10 below.
  const RECT number = v.GetPartRect(18, drawer);
  EXPECT_EQ(previous.left, 10);
  EXPECT_EQ(previous.top, 10);
  EXPECT_EQ(previous.right, 30);
  EXPECT_EQ(next.top, 50);
  EXPECT_EQ(next.bottom, 70);
  EXPECT_EQ(number.top, 30);
  EXPECT_EQ(number.bottom, 50);

  struct Case {
    int32_t lines, current;
    bool previousShown, nextShown;
  };
  // A single sentence has no neighbour, the first has no previous one and the last no next one;
  // only a middle one shows both arrows.
  const Case cases[] = {{1, 0, false, false}, {3, 0, false, true}, {3, 1, true, true},
                        {3, 2, true, false}};
  for (const Case& c : cases) {
    shell.lineKinds.assign(static_cast<size_t>(c.lines), 1);
    shell.currentLine = c.current;
    // The points are the centres of the two arrow boxes and the third argument says that the
    // module is selected. Where an arrow is hidden, any result but its own number passes.
    EXPECT_EQ(v.HitTestHandle(20, 20, 1, drawer) == 16, c.previousShown) << c.lines << "/" << c.current;
    EXPECT_EQ(v.HitTestHandle(20, 60, 1, drawer) == 17, c.nextShown) << c.lines << "/" << c.current;
    // The number box is drawn only, never hit.
    EXPECT_NE(v.HitTestHandle(20, 40, 1, drawer), 18);
  }
  // Unselected: no arrows at all.
  shell.lineKinds = {1, 1, 1};
  // The middle of three sentences would show both arrows if selected, so the missing handle is due
  // to the selection alone.
  shell.currentLine = 1;
  EXPECT_EQ(v.HitTestHandle(20, 20, 0, drawer), 3);
  v.CsvRoot::SetOwner(nullptr);
}

TEST(ModuleVisual, GoneFromTheSceneInARunButNotFromTheSystemView) {
  FakeSystem system;
  FakeShell shell;
  CscSystem scene;
  ModuleObject module;
  // The run mode is set on the scene, so the visuals can learn of it only through the module's
  // owner.
  module.SetOwner(&scene);
  // Both must come from new, because Give passes them to the module, which deletes them.
  auto* inScene = new CsvModule;
  auto* inSystem = new CsvModule;
  inScene->CsvRoot::SetOwner(&module);
  inSystem->CsvRoot::SetOwner(&module);
  // The two visuals are of one class; the slot each is given decides which of them a run hides.
  module.Give(inScene, inSystem);
  scene.runMode = 0;
  EXPECT_TRUE(inScene->IsShown());
  scene.runMode = 1;
  EXPECT_FALSE(inScene->IsShown());
  EXPECT_FALSE(inScene->IsLinkShown());
  EXPECT_TRUE(inSystem->IsShown());
  EXPECT_FALSE(inScene->IsShownInPicture());
  EXPECT_FALSE(inScene->IsCountedInBounds());
  EXPECT_TRUE(inSystem->IsCountedInBounds());
}

class Pictures : public ::testing::Test {
 protected:
  // Done in SetUp rather than in a constructor because ASSERT_NE needs a function it can return
  // from.
  void SetUp() override {
    CsoCreateInfo info;
    info.objectType = CsoTypeImage;
    image.reset(new CsoImage);
    image->Initialise(info);
    visual = dynamic_cast<CsvImage*>(image->GetSceneVisual());
    ASSERT_NE(visual, nullptr);
  }
  CaaMedia* Picture(const char16_t* path) {
    // The vector owns the media through pointers, so a returned address stays valid when later
    // calls make the vector grow.
    media.push_back(std::make_unique<CaaMedia>());
    media.back()->GetFile().SetPath(CxxTString(path));
    return media.back().get();
  }
  FakeSystem system;
  FakeShell shell;
  VisualFactoryInstalled factory;
  // Declared before the image, so the media outlive the image and the visual that points at them.
  std::vector<std::unique_ptr<CaaMedia>> media;
  DevicePtr<CsoImage> image;
  CsvImage* visual = nullptr;
};

TEST_F(Pictures, NotesAndArtByPathIgnoringCase) {
  struct Case {
    const char16_t* path;
    bool note, art;
  };
  // Either slash and any letter case match. Help counts as notes, while another folder under
  // Resources is neither.
  const Case cases[] = {{u"C:\\x\\resources\\notes\\a.png", true, false},
                        {u"x/Resources/Help/b.png", true, false},
                        {u"x/RESOURCES/ART/c.png", false, true},
                        {u"x\\Resources\\Art\\d.png", false, true},
                        {u"x\\Resources\\Other\\e.png", false, false},
                        {u"", false, false}};
  for (const Case& c : cases) {
    CaaMedia* p = Picture(c.path);
    EXPECT_EQ(CsvIsNoteMediaPath(p), c.note) << (const char*)nullptr;
    EXPECT_EQ(CsvIsArtMediaPath(p), c.art);
  }
  EXPECT_FALSE(CsvIsNoteMediaPath(nullptr));
}

TEST_F(Pictures, SetKindFromThePictureKeepsTheKindInTheName) {
  image->SetPictureName(u"Garden");
  visual->SetMedia(Picture(u"C:\\x\\resources\\notes\\a.png"));
  visual->SetKind(kCsvKindFromPicture);
  EXPECT_EQ(image->GetPictureName().Std(), u"Garden~Note");
  // This path says nothing about notes, so the kind must now come from the "~Note" that SetKind
  // wrote into the name.
  visual->SetMedia(Picture(u"C:\\elsewhere\\b.png"));
  EXPECT_TRUE(visual->IsNote());
  EXPECT_EQ(visual->GetKind(), kCsvNote);
  // The new suffix replaces the old one: "Garden~Note" becomes "Garden~Art", not
  // "Garden~Note~Art".
  visual->SetKind(kCsvArt);
  EXPECT_EQ(image->GetPictureName().Std(), u"Garden~Art");
  EXPECT_TRUE(visual->IsArt());
  EXPECT_TRUE(visual->IsNoteOrArt());
  visual->SetKind(kCsvImage);
  EXPECT_EQ(visual->GetKind(), kCsvImage);
}

TEST_F(Pictures, OnlyTheExactKindWordInTheNameCounts) {
  // Unlike the folder names in a path, the suffix is compared with its letter case. The neutral
  // path below makes sure that only the name could make this a note.
  image->SetPictureName(u"Garden~note");
  visual->SetMedia(Picture(u"C:\\elsewhere\\b.png"));
  EXPECT_FALSE(visual->IsNote());
  EXPECT_EQ(visual->GetKind(), kCsvImage);
}

TEST_F(Pictures, SharingAPictureCountsUsesAndReleasing) {
  CaaMedia* p = Picture(u"a.png");
  // The use is counted here by the caller; SetMedia adds none, so the count is still 1 afterwards.
  p->AddUse();
  visual->SetMedia(p);
  EXPECT_EQ(p->GetUseCount(), 1);
  visual->SetMedia(p);  // replacing a picture by itself is safe
  EXPECT_EQ(visual->GetMedia(), p);
  EXPECT_TRUE(visual->UsesMedia(p));
  CsvImage other;
  // Copying settings shares the same picture object and does not duplicate it.
  other.CopySettings(*visual);
  EXPECT_EQ(other.GetMedia(), p);
  other.ReleaseMedia(p);
  EXPECT_EQ(other.GetMedia(), nullptr);
  EXPECT_FALSE(other.UsesMedia(p));
  // With this set in the shell the picture is hidden and left out of the bounds, though it still
  // holds its media.
  shell.notes = true;
  EXPECT_FALSE(visual->IsShown());
  EXPECT_FALSE(visual->IsCountedInBounds());
  visual->ClearContent();
  EXPECT_EQ(visual->GetMedia(), nullptr);
}

TEST(CaptionVisual, DefaultSizeIsAnInchByHalfAnInch) {
  CsvCaption v;
  SIZE s{0, 0};
  // At 120 dpi an inch is 120 pixels and half an inch 60.
  v.GetDefaultSize(s, 120);
  EXPECT_EQ(s.cx, 120);
  EXPECT_EQ(s.cy, 60);
  // A one-pixel rectangle shows that SetDefaultSize replaces the size; it works at 96 dpi, giving
  // 96 by 48.
  v.SetRect({10, 10, 11, 11});
  v.SetDefaultSize();
  EXPECT_EQ(v.GetRect().right - v.GetRect().left, 96);
  EXPECT_EQ(v.GetRect().bottom - v.GetRect().top, 48);
}

TEST(GalleryVisual, TakesTheSceneRectangleAndRemapsItsOwner) {
  FakeSystem system;
  FakeShell shell;
  VisualFactoryInstalled factory;
  CsoCreateInfo info;
  info.objectType = CsoTypeCaption;
  info.sceneFlag = 1;
  DevicePtr<CsoCaption> caption(new CsoCaption);
  caption->Initialise(info);
  CsvVisualOf(caption->GetSceneVisual())->SetRect({30, 40, 130, 90});
  CsvGallery item;
  // The gallery's own SetOwner reads the rectangle of the caption's scene visual, so that one has
  // to be set before this call.
  item.SetOwner(caption.get());
  // The caption has no default size, so the scene rectangle stays.
  EXPECT_EQ(item.GetRect().left, 30);
  EXPECT_EQ(item.GetRect().right, 130);

  DevicePtr<CsoCaption> other(new CsoCaption);
  other->Initialise(info);
  CsoObjectArray from, to;
  from.Add(caption.get());
  to.Add(other.get());
  // The owner is looked up in the first array and replaced by the entry at the same place in the
  // second.
  EXPECT_TRUE(item.RemapOwner(from, to));
  EXPECT_EQ(item.GetOwner(), other.get());
  // The owner is now the second caption, which the first array lacks, so nothing is remapped.
  EXPECT_FALSE(item.RemapOwner(from, to));
  // The second caption was declared after the item and is destroyed before it, so the pointer is
  // cleared first.
  item.CsvRoot::SetOwner(nullptr);
}

}  // namespace
