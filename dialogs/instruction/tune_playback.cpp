// The tune dialog's sound and refresh: Play and Stop with the selection following the notes,
// the note sounded after an edit, and the idle refresh of the stave, buttons and pads.
#include <wx/button.h>
#include <wx/weakref.h>

#include <algorithm>

#include "dialogs/instruction/tune_dialog.h"
#include "dialogs/instruction/tune_stave.h"
#include "media/tune/tune_notation.h"
#include "uikit/app/wx_text.h"
#include "uikit/button/owner_button.h"

namespace {

// The pad of a note's letter by pitch class, and the pad of each duration (0: none).
constexpr int kLetterPads[12] = {CdgITune::kIdPadC, CdgITune::kIdPadC, CdgITune::kIdPadD,
                                 CdgITune::kIdPadD, CdgITune::kIdPadE, CdgITune::kIdPadF,
                                 CdgITune::kIdPadF, CdgITune::kIdPadG, CdgITune::kIdPadG,
                                 CdgITune::kIdPadA, CdgITune::kIdPadA, CdgITune::kIdPadB};

// A row ties one duration to the pad that enters it.
struct DurationPad {
  int32_t duration;
  int id;
};
// Only these eight durations have a pad; a note of length 5 matches no row, so RefreshControls
// lights no duration pad for it.
constexpr DurationPad kDurationPads[] = {{1, CdgITune::kIdPad1},   {2, CdgITune::kIdPad2},
                                         {3, CdgITune::kIdPad3},   {4, CdgITune::kIdPad4},
                                         {6, CdgITune::kIdPad6},   {8, CdgITune::kIdPad8},
                                         {12, CdgITune::kIdPad12}, {16, CdgITune::kIdPad16}};

// The pads that show the note before the cursor; the others are never lit.
constexpr int kLitPads[] = {
    CdgITune::kIdPadC, CdgITune::kIdPadD, CdgITune::kIdPadE,  CdgITune::kIdPadF,
    CdgITune::kIdPadG, CdgITune::kIdPadA, CdgITune::kIdPadB,  CdgITune::kIdPadRest,
    CdgITune::kIdPad1, CdgITune::kIdPad2, CdgITune::kIdPad3,  CdgITune::kIdPad4,
    CdgITune::kIdPad6, CdgITune::kIdPad8, CdgITune::kIdPad12, CdgITune::kIdPad16};

// While the record at the cursor is a line break, one note further on.
void SkipLineBreaks(CdwTuneNotation& notation, CxxTString& text, int32_t& start, int32_t& length) {
  // The notation moves together with the text, start and length, so all of them still describe one
  // position when the loop ends, either at a record that is no line break or where the cursor can
  // go no further.
  CdwTuneNote at;
  while (notation.GetNoteAtCursor(at) && at.lineBreak &&
         notation.AdvanceCursor(text, start, length)) {
  }
}

// A tune made up of line breaks alone counts as empty here and leaves Play disabled.
bool HasNote(const CdwTuneNotation& notation) {
  for (const CdwTuneNote& note : notation.GetNotes())
    if (!note.lineBreak) return true;
  return false;
}

// Clamping comes before the narrowing, as a bare cast would wrap: a tempo of 300 would become 44,
// while here it becomes 255.
uint8_t PlayerTempo(int32_t tempo) {
  return static_cast<uint8_t>(std::clamp(tempo, 0, 255));
}

}  // namespace

// Plays the first of three candidate ranges that CopySelection accepts, then sets the highlight to
// the start of that range for Track to move on. If none is accepted, nothing is played and the
// edit is not written.
void CdgITune::Play() {
  CxxTString text;
  int32_t start = 0, length = 0;
  ReadEdit(text, start, length);
  // Kept before Normalize gets start and length by reference, because Stop puts back exactly what
  // the user had selected.
  m_userStart = start;
  m_userLength = length;
  CdwTuneNotation notation;
  if (!notation.Normalize(text, start, length)) return;
  // The selection; else from the caret to the end; else the whole tune.
  const int32_t all = static_cast<int32_t>(text.GetLength());
  // With 30 characters and a bare caret at 10 these are {10, 0}, {10, 20} and {0, 30}. The second
  // takes the raw caret from the normalized length, so it can turn negative if the text got
  // shorter; the loop treats that as 0.
  const int32_t ranges[3][2] = {{start, length}, {m_userStart, all - m_userStart}, {0, all}};
  CdwTuneNotation copy;
  int32_t chosenStart = 0, chosenLength = 0;
  bool chosen = false;
  for (const auto& range : ranges) {
    // Each attempt works on fresh copies, so one that fails cannot alter the text or range that
    // the next one starts from.
    CxxTString work = text;
    int32_t s = range[0], n = std::max(range[1], 0);
    CdwTuneNotation from;
    if (from.CopySelection(work, s, n, copy)) {
      chosenStart = range[0];
      chosenLength = std::max(range[1], 0);
      chosen = true;
      break;
    }
  }
  if (!chosen) return;
  CxxTString tune;
  copy.Format(tune);
  m_player.SetTune(tune, PlayerTempo(PlayingTempo()));
  m_player.SetRepeat(false);
  m_player.Play();
  m_playing = true;

  CdwTuneNotation highlight;
  int32_t s = chosenStart, n = chosenLength;
  if (highlight.Normalize(text, s, n)) SkipLineBreaks(highlight, text, s, n);
  m_playStart = s;
  m_playLength = n;
  // Counts the notes the highlight has moved on since the start; Track brings it level with the
  // player's note number.
  m_played = 0;
  WriteEdit(text, m_playStart, m_playLength);
  ShowNoteAtCursor();
  // Playing needs the short interval for the selection to keep up with the notes; Stop goes back
  // to the idle one.
  m_refresh.Start(this, kPlayingMs);
  RefreshControls();
}

// Ends playback and restores the selection saved by Play. m_playing must be cleared before the
// last two calls, as both read it to choose the note shown and the button's text.
void CdgITune::Stop() {
  m_refresh.Start(this, kIdleMs);
  m_player.Stop();
  m_playing = false;
  CxxTString text;
  int32_t start = 0, length = 0;
  // Only the text is wanted here; the selection read with it is the one that followed the notes.
  ReadEdit(text, start, length);
  WriteEdit(text, m_userStart, m_userLength);
  ShowNoteAtCursor();
  RefreshControls();
}

// Unlike Stop, this neither writes to the edit nor refreshes the controls.
void CdgITune::StopAll() {
  m_refresh.Stop(this);
  m_second.Stop(this);
  m_player.Stop();
}

// Both timers arrive here and are told apart by id. The m_second one works as a single shot: its
// first tick stops itself and the player.
void CdgITune::OnTimer(wxTimerEvent& event) {
  if (event.GetId() == m_second.GetTimerId() && m_second.IsRunning()) {
    m_second.Stop(this);
    m_player.Stop();
    return;
  }
  if (m_playing) {
    Track();
    return;
  }
  ShowNoteAtCursor();
  RefreshControls();
}

// Moves the highlight on by the notes passed since the last tick: with m_played at 3 and the
// player at 5, the loop runs twice. Once the player has finished, Stop takes over.
void CdgITune::Track() {
  if (!m_player.IsPlaying()) {
    Stop();
    return;
  }
  const uint32_t now = m_player.GetCurrentNote();
  if (now == m_played) return;
  CxxTString text;
  int32_t start = 0, length = 0;
  ReadEdit(text, start, length);
  CdwTuneNotation notation;
  if (!notation.Normalize(text, start, length)) return;
  bool moved = false;
  while (m_played < now) {
    ++m_played;
    // One count may pass several line breaks, so the highlight goes from note to note. The
    // position is kept only if it moved; at the end of the text the count still rises, which lets
    // the loop finish.
    CdwTuneNotation step;
    int32_t s = m_playStart, n = m_playLength;
    bool advanced = false;
    while (step.AdvanceCursor(text, s, n)) {
      advanced = true;
      CdwTuneNote at;
      if (!step.GetNoteAtCursor(at) || !at.lineBreak) break;
    }
    if (advanced) {
      m_playStart = s;
      m_playLength = n;
      moved = true;
    }
  }
  if (!moved) return;
  WriteEdit(text, m_playStart, m_playLength);
  ShowNoteAtCursor();
  RefreshControls();
}

// During playback the note is sought onward from the cursor, otherwise back from it. Text that
// Normalize rejects, or a search that finds nothing, clears the stave.
void CdgITune::ShowNoteAtCursor() {
  if (!m_stave) return;
  CxxTString text;
  int32_t start = 0, length = 0;
  ReadEdit(text, start, length);
  CdwTuneNotation notation;
  CdwTuneNote note;
  if (notation.Normalize(text, start, length) &&
      (m_playing ? notation.FindNextNote(note) : notation.FindPreviousNote(note)))
    m_stave->ShowNote(note);
  else
    m_stave->Clear();
}

void CdgITune::RefreshControls() {
  // First, as the clipboard is read in an event loop of its own, which may delete this
  // window; callers do nothing after this.
  wxWeakRef<CdgITune> alive(this);
  const bool pasteable = ClipboardTune(nullptr);
  if (!alive) return;
  CxxTString text;
  int32_t start = 0, length = 0;
  ReadEdit(text, start, length);
  CdwTuneNotation notation;
  const bool accepted = notation.Normalize(text, start, length);
  if (wxWindow* copy = FindWindow(kIdCopy)) copy->Enable(accepted && notation.GetSelCount() > 0);
  if (wxWindow* paste = FindWindow(kIdPaste)) paste->Enable(pasteable);
  if (auto* play = wxDynamicCast(FindWindow(kIdPlay), wxButton)) {
    // Play stays enabled during playback whatever the text holds, because the same button then
    // reads "Stop".
    play->Enable(m_playing || (accepted && HasNote(notation)));
    SetWindowTextIfChanged(play, m_playing ? "Stop" : "Play");
  }
  // Zero means no pad and matches none of the ids below. Pitch class 7 with duration 4 lights the
  // G and 4 pads and clears the other fourteen; pitch class 6 lights F.
  int letterPad = 0, durationPad = 0;
  CdwTuneNote note;
  if (accepted && notation.FindPreviousNote(note)) {
    if (note.rest)
      letterPad = kIdPadRest;
    else if (note.pitchClass >= 0 && note.pitchClass < 12)
      letterPad = kLetterPads[note.pitchClass];
    for (const DurationPad& pad : kDurationPads)
      if (pad.duration == note.duration) durationPad = pad.id;
  }
  for (int id : kLitPads) {
    CwactButtonMedia* pad = Pad(id);
    if (!pad) continue;
    const COLORREF colour =
        id == letterPad || id == durationPad ? kHighlight : CwactButtonMedia::kNoBackground;
    // The idle timer runs this four times a second, so a pad that already has the right colour is
    // not repainted.
    if (pad->face.background == colour) continue;
    pad->face.background = colour;
    pad->Invalidate(false);
  }
}

// Plays the note before the cursor alone, at the tune's own tempo. m_playing is not set, so the
// timer does not move the selection for it.
void CdgITune::Preview() {
  CxxTString text;
  int32_t start = 0, length = 0;
  ReadEdit(text, start, length);
  CdwTuneNotation notation;
  CdwTuneNote note;
  if (!notation.Normalize(text, start, length) || !notation.FindPreviousNote(note) || note.rest)
    return;
  CdwTuneNotation one;
  one.Reset(note);
  CxxTString tune;
  one.Format(tune);
  m_player.SetTune(tune, PlayerTempo(PlayingTempo()));
  m_player.SetRepeat(false);
  m_player.Play();
}
