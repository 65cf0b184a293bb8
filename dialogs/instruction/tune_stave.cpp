/*
 * Reduces a note to the few values that decide how the stave looks and repaints only when one of
 * them differs, with a picture index of -1 standing for an empty stave.
 */
#include "dialogs/instruction/tune_stave.h"

#include "media/picture/drawing_context.h"
#include "media/tune/tune_notation.h"

namespace {
constexpr int32_t kPitchPositions = 19;
constexpr int32_t kRestPosition = 9;
}  // namespace

void CdgITuneStave::ShowNote(const CdwTuneNote& note) {
  const CdwPackedNote packed = CdwPackNote(note);
  const int32_t picture = CdwStave::PictureIndex(packed);
  // Pictures come in runs of 19, one per position: picture 40 gives position 2. Rests have a fixed
  // position instead.
  const int32_t position = packed.rest ? kRestPosition : picture % kPitchPositions;
  const bool sharp = packed.sharp != 0, flat = packed.flat != 0;
  const bool dotted = CdwStave::IsDotted(packed.duration);
  m_note = packed;
  if (picture == m_picture && position == m_position && sharp == m_sharp && flat == m_flat &&
      dotted == m_dotted)
    return;
  m_picture = picture;
  m_position = position;
  m_sharp = sharp;
  m_flat = flat;
  m_dotted = dotted;
  Invalidate(false);
}

void CdgITuneStave::Clear() {
  if (m_picture == -1) return;
  m_picture = -1;
  Invalidate(false);
}

void CdgITuneStave::DrawItem(const DRAWITEMSTRUCT& item) {
  CaaDC dc(item.hDC);
  CdwStave::Draw(m_picture >= 0 ? &m_note : nullptr, dc, item.rcItem);
}
