#pragma once
// "Play musical tones": the tune, name and tempo of a piezo sounder's output action. The tune
// is written with 22 picture pads and the keyboard into a read-only edit; every command goes
// through the tune notation, which answers the new text and selection, and the action takes
// the tune at once. The stave shows the note at the cursor; Play sounds the tune (or the
// selected part) while the selection follows the notes.
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/instruction/instruction_base.h"
#include "media/tune/tune_player.h"
#include "uikit/app/wnd_timer.h"
#include "uikit/edit/filtered_edit.h"

class CaaMedia;
class CdgITune;
class CdgITuneStave;
class CdwTuneNotation;
class CsmLineOutput;
class CwactButtonMedia;

// The tune edit: it snaps its selection to whole notes after a click, after a key that
// moves it and on focus changes, except while the dialog itself writes into it.
class CdgITuneEdit final : public CaaEdit {
 public:
  explicit CdgITuneEdit(CdgITune& owner);

  bool setting = false;

 private:
  CdgITune& m_owner;
};

class CdgITune final : public CdgIBase {
 public:
  static constexpr unsigned kTemplate = 647;
  enum : int {
    kIdTune = 1913,
    kIdStave = 1937,
    kIdName = 1938,
    kIdTempo = 1915,
    kIdPadC = 1914,
    kIdPadD = 1917,
    kIdPadE = 1918,
    kIdPadF = 1919,
    kIdPadG = 1920,
    kIdPadA = 1921,
    kIdPadB = 1922,
    kIdPadRest = 1923,
    kIdPad1 = 1924,
    kIdPad2 = 1925,
    kIdPad3 = 1926,
    kIdPad4 = 1927,
    kIdPad6 = 1928,
    kIdPad8 = 1929,
    kIdPad12 = 1930,
    kIdPad16 = 1931,
    kIdOctaveDown = 1940,
    kIdFlat = 1941,
    kIdSharp = 1942,
    kIdOctaveUp = 1943,
    kIdDelete = 1944,
    kIdReturn = 1945,
    kIdCopy = 1946,
    kIdPaste = 1947,
    kIdPlay = 1948,
  };
  static constexpr int kPadCount = 22;
  static constexpr uint32_t kIdleMs = 250;
  static constexpr uint32_t kPlayingMs = 5;
  // The piezo's tempo before one is chosen.
  static constexpr int32_t kDefaultTempo = 100;
  // The highlight of the pads of the note before the cursor.
  static constexpr COLORREF kHighlight = 0x00FFFFFF;

  static CdgITune* Edit(CsvRoot* visual);
  // The pads' pictures from the "tune" folder beside the program, once per run; a picture
  // that does not load leaves its pad empty. Freed at the program's exit.
  static void LoadPadPictures();
  static void FreePadPictures();

  // Enter with the focus in the name: the tune is taken and the dialog goes.
  void OnOK() override;
  // The sound and the timers stop with the window.
  void DestroyDialogWindow() override;

  bool IsPlaying() const { return m_playing; }
  CaaTuneWAV& Player() { return m_player; }
  CdgITuneStave* Stave() const { return m_stave; }
  CwactButtonMedia* Pad(int id) const;

  // Playback (tune_playback.cpp).
  void Play();
  void Stop();

  // The editing commands and their arguments.
  enum class Op;
  struct Command;

 protected:
  void Load() override;
  void AfterLoad() override;
  bool TryBefore(wxEvent& event) override;

 private:
  friend class CdgITuneEdit;

  CdgITune();
  ~CdgITune() override;

  CsmLineOutput* Action() const;
  // The action's tempo, 0 when it has none the player can play.
  int32_t StoredTempo() const;
  // The stored tempo, else the chosen one.
  int32_t PlayingTempo();

  // The edit's text and selection in the notation's terms, and back.
  void ReadEdit(CxxTString& text, int32_t& start, int32_t& length) const;
  void WriteEdit(const CxxTString& text, int32_t start, int32_t length);

  void RunCommand(const Command& command);
  void Copy();
  // The tune the clipboard holds, parsed into `tune` when given.
  bool ClipboardTune(CdwTuneNotation* tune);
  bool OnKey(const wxKeyEvent& event);
  void OnTuneChanged();
  void Snap();
  void Save();

  // Playback (tune_playback.cpp).
  void OnTimer(wxTimerEvent& event);
  void Track();
  void ShowNoteAtCursor();
  void RefreshControls();
  void Preview();
  void StopAll();

  CdgITuneEdit* m_edit = nullptr;
  // What the dialog last wrote into the edit.
  wxString m_written;
  CdgITuneStave* m_stave = nullptr;
  CwactButtonMedia* m_pads[kPadCount] = {};
  bool m_playing = false;
  bool m_readingClipboard = false;
  // What the last reading of the clipboard found.
  bool m_clipboardHolds = false;
  int32_t m_userStart = 0, m_userLength = 0;
  int32_t m_playStart = 0, m_playLength = 0;
  uint32_t m_played = 0;
  CaaWndTimer m_refresh;
  CaaWndTimer m_second;
  CaaTuneWAV m_player;
};
