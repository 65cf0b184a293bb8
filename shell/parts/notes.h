#pragma once
// The notes part of a system: which note page is current and whether the notes pane is
// open, and the panes' questions about the note and art pictures of the scene. While
// "Construction" is on in Design mode notes and art are plain pictures, so that they can
// be placed and edited.
#include <cstdint>

#include "shell/system/root.h"

class CaaMedia;
class CaaMediaList;
class CsvRoot;

// The record the notes pane passes in and gets back.
struct CcdNotesLayout {
  int32_t shown = 0;
  int32_t count = 0;  // for the art query: 1 when an art picture was found
  int32_t index = 0;
  int32_t width = 0;  // largest note width, or the art picture's
  int32_t height = 0;
  int32_t rightHalf = 0;
  int32_t lowerHalf = 0;
};
static_assert(sizeof(CcdNotesLayout) == 7 * sizeof(int32_t));

class CcdNotes final : public CcdRoot {
 public:

  // Not stored with the document: the base's empty archive operation stands.
  void Reset() override;
  using CcdRoot::Init;
  void Init(const CcdNotesLayout& layout);

  void Update(CcdNotesLayout& layout);
  CaaMedia* GetCurrentItem();
  // Whether a picture visual counts as a note or art picture now (and the twins for
  // notes alone and art alone).
  bool Query(const CsvRoot* visual) const;
  bool QueryNote(const CsvRoot* visual) const;
  bool QueryArt(const CsvRoot* visual) const;
  CaaMedia* FindTopArt() const;
  // The art query of the floating art pane.
  bool MeasureTopNote(CcdNotesLayout& layout) const;

  int32_t GetNoteIndex() const { return m_noteIndex; }
  int32_t GetNotesShown() const { return m_notesShown; }

 private:
  // The notes of the scene, topmost first, into the list; fills the layout.
  void CollectNotes(CaaMediaList& list, CcdNotesLayout& layout);
  // Construction on in Design mode: nothing counts as a note or art.
  bool IsGateOpen() const;

  int32_t m_noteIndex = 0;
  int32_t m_notesShown = 1;
};
