// The notes part: the note pages of the scene, the current note, the Construction gate
// and the topmost art picture.
#include "drawing/visuals/object_visuals.h"
#include "media/items/media.h"
#include "shell/parts/notes.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

constexpr int32_t kImage = '#';
constexpr int32_t kSwitch = 14;

class Notes : public PartsTest {
 protected:
  // A picture of the scene of a kind, at a rectangle, showing a new media item.
  CsvImage* Picture(int32_t kind, const RECT& rect) {
    CsoObject* object = Create(kImage);
    // The cast gives null for anything but a CsvImage. EXPECT is used because ASSERT cannot return
    // from a function with a result, so the null check follows by hand.
    auto* visual = object ? dynamic_cast<CsvImage*>(object->GetSceneVisual()) : nullptr;
    EXPECT_NE(visual, nullptr);
    if (!visual) return nullptr;
    // Each picture gets its own item, which lets the tests tell from the current media which note
    // was chosen.
    auto* item = new CaaMedia;
    document_.media.Attach(item);
    visual->SetMedia(item);
    visual->SetKind(kind);
    visual->SetRect(rect);
    return visual;
  }
  CcdNotes& notes() { return system_->GetNotes(); }
};

TEST_F(Notes, WithoutNotesThereIsNoCurrentNote) {
  Picture(kCsvImage, RECT{0, 0, 100, 100});
  CcdNotesLayout layout;
  // An index left from earlier notes must go back to 0 when the scene has none.
  layout.index = 4;
  notes().Init(layout);
  notes().Update(layout);
  EXPECT_EQ(layout.count, 0);
  EXPECT_EQ(layout.index, 0);
  EXPECT_EQ(layout.shown, 0);
  EXPECT_EQ(notes().GetCurrentItem(), nullptr);
}

TEST_F(Notes, NotesAreCountedTopmostFirstAndTheIndexStaysOnTheLast) {
  // Later pictures lie above earlier ones, so the upper note has index 0 and this one index 1.
  CsvImage* lower = Picture(kCsvNote, RECT{10, 10, 210, 110});
  CsvImage* upper = Picture(kCsvNote, RECT{20, 20, 120, 320});
  Picture(kCsvImage, RECT{0, 0, 50, 50});
  CcdNotesLayout layout;
  layout.shown = 1;
  // Two notes allow the indexes 0 and 1, so 9 becomes 1.
  layout.index = 9;
  notes().Init(layout);
  notes().Update(layout);
  EXPECT_EQ(layout.count, 2);
  EXPECT_EQ(layout.index, 1) << "clamped to the last note";
  // Width and height are each the largest of all notes: 200 comes from the lower one, 300 from the
  // upper, and no single note is 200 by 300.
  EXPECT_EQ(layout.width, 200);
  EXPECT_EQ(layout.height, 300);
  EXPECT_EQ(notes().GetCurrentItem(), lower->GetMedia());
  layout.index = 0;
  notes().Init(layout);
  EXPECT_EQ(notes().GetCurrentItem(), upper->GetMedia());
}

TEST_F(Notes, NotesOnTheRightAndBelowSetTheHalfFlags) {
  CsoObject* device = Create(kSwitch);
  Visual(device->GetSceneVisual())->SetRect(RECT{0, 0, 100, 100});
  // Together with the switch the scene spans 0 to 1000, and the note lies past the middle in both
  // directions.
  Picture(kCsvNote, RECT{900, 900, 1000, 1000});
  CcdNotesLayout layout;
  notes().Update(layout);
  EXPECT_EQ(layout.rightHalf, 1);
  EXPECT_EQ(layout.lowerHalf, 1);
}

TEST_F(Notes, ConstructionInDesignModeMakesNotesAndArtPlainPictures) {
  CsvImage* note = Picture(kCsvNote, RECT{0, 0, 100, 100});
  CsvImage* art = Picture(kCsvArt, RECT{200, 0, 300, 100});
  // The flag has effect in design mode. There it hides notes and art from the count, from Query
  // and from FindTopArt.
  system_->GetOption().GetData().m_construction = 1;
  CcdNotesLayout layout;
  notes().Update(layout);
  EXPECT_EQ(layout.count, 0);
  EXPECT_FALSE(notes().Query(note));
  EXPECT_EQ(notes().FindTopArt(), nullptr);
  // The flag is still set, but while running it no longer matters. The count is 1 because art is
  // not counted among the notes.
  system_->SetRunModeRaw(1);
  notes().Update(layout);
  EXPECT_EQ(layout.count, 1);
  EXPECT_TRUE(notes().Query(note));
  EXPECT_TRUE(notes().QueryArt(art));
  EXPECT_FALSE(notes().QueryNote(art));
  system_->SetRunModeRaw(0);
}

TEST_F(Notes, TheTopmostArtPictureWithARectangleIsTheOneShown) {
  CsvImage* lower = Picture(kCsvArt, RECT{100, 100, 300, 250});
  CsvImage* upper = Picture(kCsvArt, RECT{0, 0, 100, 100});
  // The upper picture runs from 40 to 40, so it is empty and the search goes on to the one below.
  upper->SetEffectiveRect(RECT{40, 40, 40, 90});  // no width
  EXPECT_EQ(notes().FindTopArt(), lower->GetMedia());
  CcdNotesLayout layout;
  // Measures the same picture that FindTopArt finds: 300 - 100 gives the width 200, and 250 - 100
  // the height 150. It is presented as a single shown note at index 0.
  EXPECT_TRUE(notes().MeasureTopNote(layout));
  EXPECT_EQ(layout.shown, 1);
  EXPECT_EQ(layout.count, 1);
  EXPECT_EQ(layout.index, 0);
  EXPECT_EQ(layout.width, 200);
  EXPECT_EQ(layout.height, 150);
}

TEST_F(Notes, ResetShowsTheNotesFromTheFirstAgain) {
  CcdNotesLayout layout;
  // Init takes the hidden state and the index from the layout, which gives Reset something to
  // undo.
  layout.shown = 0;
  layout.index = 3;
  notes().Init(layout);
  EXPECT_EQ(notes().GetNotesShown(), 0);
  notes().Reset();
  EXPECT_EQ(notes().GetNotesShown(), 1);
  EXPECT_EQ(notes().GetNoteIndex(), 0);
}

}  // namespace
