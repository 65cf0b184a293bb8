#pragma once
// The small stave of the tune dialog: the note at the cursor, drawn by the media library's
// stave over the button's off-screen image. It repaints only when what it shows changes.
#include <cstdint>

#include "media/tune/stave.h"
#include "uikit/button/button_window.h"

struct CdwTuneNote;

class CdgITuneStave final : public CaaButtonWindow {
 public:
  // Shows the note; a line break or a note without a picture clears the stave.
  void ShowNote(const CdwTuneNote& note);
  void Clear();

  int32_t GetPictureIndex() const { return m_picture; }
  const CdwPackedNote& GetNote() const { return m_note; }

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  CdwPackedNote m_note;
  int32_t m_picture = -1;
  int32_t m_position = 0;
  bool m_sharp = false;
  bool m_flat = false;
  bool m_dotted = false;
};
