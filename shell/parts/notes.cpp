/*
 * Works out which scene pictures count as notes or art, and keeps the current page and the open
 * flag. The scene is walked afresh for each request, so no stored list of notes can go stale. The
 * layout of the notes and the current item come from the same collecting walk, which also pulls
 * the stored index back into range, so asking for either may change it.
 */
#include "shell/parts/notes.h"

#include <algorithm>
#include <iterator>

#include "drawing/visuals/object_visuals.h"
#include "media/items/media_manager.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/parts/layout_rects.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"

namespace {

// Null for a null visual, one without an owner, an owner that is not an image, or a visual of
// another class, so callers need just one test.
const CsvImage* PictureVisual(const CsvRoot* visual) {
  const CsoObject* owner = visual ? visual->GetOwner() : nullptr;
  if (!owner || owner->GetObjectType() != CsoTypeImage) return nullptr;
  return dynamic_cast<const CsvImage*>(visual);
}

int32_t Centre(int32_t a, int32_t b) {
  return (a + b) / 2;
}

// The half flags of a rectangle against the scene bounds.
void HalfFlags(const RECT& bounds, const RECT& r, CcdNotesLayout& layout) {
  // The comparison is strict: bounds of 0 to 800 have their centre at 400, so a rectangle from 500
  // to 700 (centre 600) gives 1 and one centred exactly at 400 gives 0.
  layout.rightHalf = Centre(bounds.left, bounds.right) < Centre(r.left, r.right) ? 1 : 0;
  layout.lowerHalf = Centre(bounds.top, bounds.bottom) < Centre(r.top, r.bottom) ? 1 : 0;
}

}  // namespace

void CcdNotes::Reset() {
  m_noteIndex = 0;
  m_notesShown = 1;
}

// Takes the index unchecked; the next collecting walk clamps it.
void CcdNotes::Init(const CcdNotesLayout& layout) {
  m_notesShown = layout.shown != 0 ? 1 : 0;
  m_noteIndex = layout.index;
}

bool CcdNotes::IsGateOpen() const {
  if (!m_system) return true;
  return !(m_system->GetRunMode() == 0 && m_system->GetOption().GetData().m_construction != 0);
}

bool CcdNotes::Query(const CsvRoot* visual) const {
  const CsvImage* picture = PictureVisual(visual);
  return picture && IsGateOpen() && picture->IsNoteOrArt();
}

bool CcdNotes::QueryNote(const CsvRoot* visual) const {
  const CsvImage* picture = PictureVisual(visual);
  return picture && IsGateOpen() && picture->IsNote();
}

bool CcdNotes::QueryArt(const CsvRoot* visual) const {
  const CsvImage* picture = PictureVisual(visual);
  return picture && IsGateOpen() && picture->IsArt();
}

// The list must come in empty, since its whole count becomes the page count.
void CcdNotes::CollectNotes(CaaMediaList& list, CcdNotesLayout& layout) {
  RECT bounds{0, 0, 0, 0};
  RECT notes{0, 0, 0, 0};
  int32_t width = 0, height = 0;
  bool found = false;
  if (m_system) {
    CcdScene& scene = m_system->GetScene();
    scene.GetBounds(bounds, false);
    for (int32_t i = scene.GetItemCount() - 1; i >= 0; --i) {
      const CsvImage* picture = PictureVisual(scene.GetItem(i));
      if (!picture || !QueryNote(picture)) continue;
      list.Append(picture->GetMedia());
      const RECT& r = picture->GetRect();
      if (!found) {
        notes = r;
        found = true;
      } else {
        CcdUniteRect(notes, r);
      }
      // Width and height grow separately: notes of 200x50 and 80x120 give 200x120, room for
      // either.
      width = std::max(width, static_cast<int32_t>(r.right - r.left));
      height = std::max(height, static_cast<int32_t>(r.bottom - r.top));
    }
  }
  const int32_t count = static_cast<int32_t>(list.GetCount());
  // With 3 notes an index of 5 becomes 2; with none, count - 1 is -1 and the outer max makes it 0.
  // A closed gate yields no notes, so a walk then also sets the page back to 0.
  m_noteIndex = std::max(std::min(m_noteIndex, count - 1), 0);
  layout.shown = m_notesShown;
  layout.count = count;
  layout.index = m_noteIndex;
  layout.width = width;
  layout.height = height;
  layout.rightHalf = layout.lowerHalf = 0;
  if (found) HalfFlags(bounds, notes, layout);
}

void CcdNotes::Update(CcdNotesLayout& layout) {
  CaaMediaList list;
  CollectNotes(list, layout);
}

CaaMedia* CcdNotes::GetCurrentItem() {
  CaaMediaList list;
  CcdNotesLayout layout;
  CollectNotes(list, layout);
  // True only for an empty list, as the clamp leaves the index below any other count; it keeps the
  // end iterator from being read.
  if (m_noteIndex >= layout.count) return nullptr;
  auto it = list.Items().begin();
  std::advance(it, m_noteIndex);
  return *it;
}

namespace {

// The topmost art picture of the scene with a rectangle that is not empty.
const CsvImage* TopArt(const CcdNotes& notes, CscSystem* system) {
  if (!system) return nullptr;
  CcdScene& scene = system->GetScene();
  for (int32_t i = scene.GetItemCount() - 1; i >= 0; --i) {
    const CsvImage* picture = PictureVisual(scene.GetItem(i));
    if (!picture || !notes.QueryArt(picture)) continue;
    const RECT& r = picture->GetRect();
    if (r.left != r.right && r.top != r.bottom) return picture;
  }
  return nullptr;
}

}  // namespace

CaaMedia* CcdNotes::FindTopArt() const {
  const CsvImage* art = TopArt(*this, m_system);
  return art ? art->GetMedia() : nullptr;
}

// Measures the topmost art picture, not a note; without one the layout is still reset to zeros.
bool CcdNotes::MeasureTopNote(CcdNotesLayout& layout) const {
  const CsvImage* art = TopArt(*this, m_system);
  layout = CcdNotesLayout{};
  if (!art) return false;
  const RECT& r = art->GetRect();
  layout.shown = 1;
  layout.count = 1;
  layout.width = r.right - r.left;
  layout.height = r.bottom - r.top;
  RECT bounds{0, 0, 0, 0};
  // m_system is set here, because TopArt finds nothing without one.
  m_system->GetScene().GetBounds(bounds, false);
  HalfFlags(bounds, r, layout);
  return true;
}
