// The tune dialog opened on a piezo sounder's output action in real views: a tune entered
// with the pads and the keyboard goes into the action note by note while the stave and the
// pads follow, Play sounds it (what reaches SDL's dummy device is heard back as notes) while
// the selection follows the notes, Stop silences it, and the piezo plays it in Run.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/routines/modules.h"
#include "base/routines/native_path.h"
#include "dialogs/instruction/tests/sentence_dialog_fixture.h"
#include "dialogs/instruction/tune_dialog.h"
#include "dialogs/instruction/tune_stave.h"
#include "flowchart/sentences/line_output.h"
#include "media/items/media_services.h"
#include "media/sound/sdl_calls.h"
#include "media/tune/tune_notation.h"
#include "scene/devices/onoff_outputs.h"
#include "shell/document/scene_tune_services.h"
#include "uikit/app/wx_text.h"
#include "uikit/button/owner_button.h"
#include "uikit/testing/dialog_layout.h"

namespace {

using namespace sentence_dialog_test;

constexpr int32_t kPiezo = 76;
constexpr int32_t kSwitchSentence = 1;

// What the program's sound device is fed: SDL's own device callback wrapped, so every block
// the dummy driver takes is kept as the left channel's samples.
class HeardSound {
 public:
  static HeardSound& Get() {
    static HeardSound heard;
    return heard;
  }
  // Wraps the device opening of the loaded SDL; once.
  bool Listen() {
    auto* calls = const_cast<CaaSdlCalls*>(CaaSdl());
    if (!calls) return false;
    if (calls->OpenAudioDevice != &Open) {
      m_open = calls->OpenAudioDevice;
      calls->OpenAudioDevice = &Open;
      m_close = calls->CloseAudioDevice;
      calls->CloseAudioDevice = &Close;
    }
    return true;
  }
  // The device closed since it last opened: every sample it took is in.
  bool Closed() const { return m_closed.load(); }
  void Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_samples.clear();
  }
  std::vector<int16_t> Samples() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_samples;
  }
  // The samples taken so far: the device's clock, which a busy machine slows with the sound.
  size_t Count() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_samples.size();
  }
  // The callbacks the device has finished: the second to finish after a moment began after it.
  uint64_t Callbacks() const { return m_callbacks.load(); }
  int Rate() const { return m_rate; }

 private:
  static SDL_AudioDeviceID SDLCALL Open(const char* device, int capture, const SDL_AudioSpec* want,
                                        SDL_AudioSpec* have, int changes) {
    HeardSound& heard = Get();
    SDL_AudioSpec wrapped = *want;
    heard.m_callback = want->callback;
    heard.m_userdata = want->userdata;
    wrapped.callback = &Callback;
    wrapped.userdata = &heard;
    // The format as asked, so that the samples read back as they were mixed.
    heard.m_closed.store(false);
    const SDL_AudioDeviceID id = heard.m_open(device, capture, &wrapped, have, 0);
    heard.m_rate = have->freq;
    heard.m_channels = have->channels;
    return id;
  }
  // Closing waits for the device's thread, so no callback comes after it.
  static void SDLCALL Close(SDL_AudioDeviceID id) {
    HeardSound& heard = Get();
    heard.m_close(id);
    heard.m_closed.store(true);
  }
  static void SDLCALL Callback(void* self, Uint8* stream, int len) {
    auto& heard = *static_cast<HeardSound*>(self);
    heard.m_callback(heard.m_userdata, stream, len);
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    const int frames = len / 2 / std::max(heard.m_channels, 1);
    std::lock_guard<std::mutex> hold(heard.m_lock);
    for (int i = 0; i < frames; ++i) heard.m_samples.push_back(samples[i * heard.m_channels]);
    ++heard.m_callbacks;
  }

  decltype(&::SDL_OpenAudioDevice) m_open = nullptr;
  decltype(&::SDL_CloseAudioDevice) m_close = nullptr;
  std::atomic<bool> m_closed{false};
  std::atomic<uint64_t> m_callbacks{0};
  SDL_AudioCallback m_callback = nullptr;
  void* m_userdata = nullptr;
  int m_rate = 44100;
  int m_channels = 2;
  std::mutex m_lock;
  std::vector<int16_t> m_samples;
};

struct HeardNote {
  double hz;
  double ms;
};

// The notes in the samples: runs of 5 ms blocks louder than a third of the loudest, each
// note's pitch from its upward zero crossings, its length from its onset to the next one's.
std::vector<HeardNote> NotesIn(const std::vector<int16_t>& s, int rate) {
  const size_t block = static_cast<size_t>(rate / 200);
  std::vector<double> level;
  for (size_t at = 0; at + block <= s.size(); at += block) {
    double sum = 0;
    for (size_t i = at; i < at + block; ++i) sum += double(s[i]) * s[i];
    level.push_back(std::sqrt(sum / block));
  }
  double loudest = 0;
  for (double l : level) loudest = std::max(loudest, l);
  std::vector<std::pair<size_t, size_t>> runs;
  for (size_t i = 0; i < level.size();) {
    if (level[i] < loudest / 3) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < level.size() && level[j] >= loudest / 3) ++j;
    if (j - i >= 4) runs.push_back({i, j});
    i = j;
  }
  std::vector<HeardNote> notes;
  for (size_t r = 0; r < runs.size(); ++r) {
    const size_t from = runs[r].first * block, to = runs[r].second * block;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
      if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    const double seconds = double(to - from) / rate;
    const size_t next = r + 1 < runs.size() ? runs[r + 1].first : runs[r].second;
    notes.push_back({crossings / seconds, double(next - runs[r].first) * 5.0});
  }
  return notes;
}

// 220 Hz times a semitone per pitch code above 2, as the player tunes.
double Hz(int code) {
  return 220.0 * std::pow(1.0594631, code - 2.0);
}

// The program's timers of the media library: the player's end-of-tune stop.
class MediaTimers final : public CaaMediaServices {
 public:
  bool StartTimer(void* context, uint32_t ms, void (*fire)(void*)) override {
    auto& timer = m_timers[context];
    timer = std::make_unique<wxTimer>();
    timer->Bind(wxEVT_TIMER, [context, fire](wxTimerEvent&) { fire(context); });
    return timer->StartOnce(static_cast<int>(ms));
  }
  void StopTimer(void* context) override {
    auto found = m_timers.find(context);
    if (found != m_timers.end() && found->second) found->second->Stop();
  }

 private:
  std::map<void*, std::unique_ptr<wxTimer>> m_timers;
};

class TuneDialog : public SentenceDialogs {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SentenceDialogs::SetUp());
    // The pads and the stave find their pictures beside the program.
    const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
    ASSERT_NE(dir, nullptr);
    previousProgram_ = AaGetProgramInstance();
    program_ = AaModuleCreate(AaSystemPath(std::string(dir) + "/korvane"));
    AaSetProgramInstance(program_);
    KorvaneInstallStringTable();
    previousMedia_ = CaaSetMediaServices(&timers_);
    CcdInstallSceneTuneServices();
    ASSERT_TRUE(HeardSound::Get().Listen());

    piezo = doc.GetSystem()->CreateObjectByCode(kPiezo);
    ASSERT_NE(piezo, nullptr);
    Line().SetKind(kSwitchSentence, true);
    doc.ApplyChange(nullptr, 1);
    ASSERT_TRUE(WaitFor([&] { return Visual(piezo) != nullptr; }));
    bool added = false;
    action = module->AddOutputToLine(Visual(piezo), added);
    ASSERT_NE(action, nullptr);
    action->Value().SetNumberField(100);
    doc.ApplyChange(nullptr, 1);
  }
  void TearDown() override {
    SentenceDialogs::TearDown();
    // The tune services stay: the document's piezo deletes its player through them when the
    // fixture's document goes, after this.
    CaaSetMediaServices(previousMedia_);
    AaSetProgramInstance(previousProgram_);
    AaModuleDestroy(program_);
  }

  CdgITune* Open() {
    CcdEditController::Instance().OpenOutput(Visual(module), action, Visual(piezo));
    CdgITune* dialog = WaitForDialog<CdgITune>();
    if (dialog) {
      EXPECT_TRUE(WaitFor([&] { return dialog->Stave() && dialog->Stave()->IsShownOnScreen(); }));
    }
    return dialog;
  }
  // The action's tune read back by the notation: its name and its notes.
  CdwTuneNotation Stored(CxxTString* name = nullptr) const {
    CxxTString header, notes;
    CdwTuneNotation::SplitHeader(action->GetValue().GetText(), header, notes);
    if (name) *name = header;
    CdwTuneNotation tune;
    EXPECT_TRUE(tune.Parse(notes)) << notes.ToStdStringUtf8();
    return tune;
  }
  size_t StoredCount() const { return Stored().GetNotes().size(); }
  void ClickPad(CdgITune* dialog, int id) {
    wxWindow* pad = dialog->FindWindow(id);
    ASSERT_NE(pad, nullptr) << id;
    ClickAt(pad, Middle(pad));
  }
  // The middle height of the stave's dark pixels right of the clef: a note's head and stem.
  static double NoteHeight(CdgITune* dialog) {
    wxWindow* stave = dialog->Stave();
    const wxImage shot = Screenshot(stave);
    const int left = (shot.GetWidth() - 90) / 2 + 44, right = left + 42;
    double sum = 0;
    int count = 0;
    for (int y = 2; y < shot.GetHeight() - 2; ++y)
      for (int x = left; x < right; ++x)
        if (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 200) {
          sum += y;
          ++count;
        }
    return count ? sum / count : -1;
  }
  static std::string Label(CdgITune* dialog, int id) {
    return dialog->FindWindow(id)->GetLabel().ToStdString(wxConvUTF8);
  }
  // The tempo list reached from the name with Tab, then `rows` further down by the arrow key.
  static void ChooseTempoRows(CdgITune* dialog, int rows) {
    wxWindow* name = dialog->FindWindow(CdgITune::kIdName);
    wxWindow* list = dialog->FindWindow(CdgITune::kIdTempo);
    ClickAt(name, Middle(name));
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == name; }));
    PressKey(WXK_TAB);
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list; }));
    for (int i = 0; i < rows; ++i) PressKey(WXK_DOWN);
  }
  // The edit's text and selection as the notation counts them: the edit shows a line break
  // as "\n", the tune text holds "\r\n".
  static void ReadTune(wxTextCtrl* edit, CxxTString& tune, int32_t& start, int32_t& length) {
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    const std::u16string shown = CaaFromWx(edit->GetValue());
    std::u16string text;
    int32_t s = -1, e = -1;
    for (size_t i = 0; i <= shown.size(); ++i) {
      if (static_cast<long>(i) == from) s = static_cast<int32_t>(text.size());
      if (static_cast<long>(i) == to) e = static_cast<int32_t>(text.size());
      if (i == shown.size()) break;
      if (shown[i] == u'\n') text += u'\r';
      text += shown[i];
    }
    tune = CxxTString(text);
    start = s;
    length = e - s;
  }
  // The note the edit's caret stands before, as the notation reads the edit.
  static int32_t Caret(wxTextCtrl* edit, CdwTuneNotation& notation) {
    CxxTString tune;
    int32_t s = 0, l = 0;
    ReadTune(edit, tune, s, l);
    return notation.Refresh(tune, s, l) ? notation.GetCursor() : -1;
  }
  // Whether the edit's selection is one the notation gives back unchanged: whole notes.
  static bool IsSnapped(wxTextCtrl* edit) {
    CxxTString tune;
    int32_t s = 0, l = 0;
    ReadTune(edit, tune, s, l);
    int32_t start = s, length = l;
    CdwTuneNotation notation;
    return notation.Refresh(tune, start, length) && start == s && length == l;
  }
  static std::string Selection(wxTextCtrl* edit) {
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    return std::to_string(from) + ".." + std::to_string(to);
  }
  static bool Lit(CdgITune* dialog, int id) {
    return dialog->Pad(id) && dialog->Pad(id)->face.background == CdgITune::kHighlight;
  }

  CsoObject* piezo = nullptr;
  CsmLineOutput* action = nullptr;

 private:
  HMODULE program_ = nullptr;
  HMODULE previousProgram_ = nullptr;
  MediaTimers timers_;
  CaaMediaServices* previousMedia_ = nullptr;
};

TEST_F(TuneDialog, PadsAndKeysWriteTheTuneNoteByNoteAndTheStaveFollows) {
  const std::string before = Text();
  CdgITune* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(DialogLayoutHolds(dialog));
  EXPECT_FALSE(dialog->FindWindow(CdgITune::kIdPlay)->IsEnabled()) << "an empty tune plays nothing";
  EXPECT_FALSE(dialog->FindWindow(CdgITune::kIdCopy)->IsEnabled());
  EXPECT_EQ(dialog->Stave()->GetPictureIndex(), -1);

  // C, E and G from the pads: each is in the action at once, and the stave's note climbs.
  struct PadStep {
    int pad;
    int32_t pitchClass;
    int32_t picture;  // crotchet: class 2 of 19 pitch places from 3g
  };
  const PadStep steps[] = {{CdgITune::kIdPadC, 0, 2 * 19 + 3},
                           {CdgITune::kIdPadE, 4, 2 * 19 + 5},
                           {CdgITune::kIdPadG, 7, 2 * 19 + 7}};
  double lastHeight = 1e9;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    ClickPad(dialog, steps[i].pad);
    ASSERT_TRUE(WaitFor([&] { return StoredCount() == i + 1; })) << StoredCount();
    EXPECT_EQ(dialog->Player().GetNoteCount(), 1u) << "the new note alone is sounded";
    EXPECT_EQ(Stored().GetNotes().back().pitchClass, steps[i].pitchClass);
    ASSERT_TRUE(WaitFor([&] { return dialog->Stave()->GetPictureIndex() == steps[i].picture; }))
        << dialog->Stave()->GetPictureIndex();
    double height = -1;
    ASSERT_TRUE(WaitFor([&] {
      height = NoteHeight(dialog);
      return height > 0 && height < lastHeight - 2;
    })) << "the note drawn higher on the stave: "
        << height << " after " << lastHeight;
    lastHeight = height;
    EXPECT_TRUE(Lit(dialog, steps[i].pad)) << "its letter pad is lit";
    EXPECT_TRUE(Lit(dialog, CdgITune::kIdPad4)) << "and the pad of its length";
  }
  EXPECT_TRUE(WaitFor([&] { return dialog->FindWindow(CdgITune::kIdPlay)->IsEnabled(); }));

  // 8 lengthens the last note: a minim on the stave, the 8 pad lit.
  PressKey('8');
  ASSERT_TRUE(
      WaitFor([&] { return StoredCount() == 3 && Stored().GetNotes().back().duration == 8; }));
  EXPECT_TRUE(WaitFor([&] { return dialog->Stave()->GetPictureIndex() == 3 * 19 + 7; }));
  EXPECT_TRUE(Lit(dialog, CdgITune::kIdPad8));
  EXPECT_FALSE(Lit(dialog, CdgITune::kIdPad4));
  Shot(dialog, "tune_dialog_647");

  // Typed notation: a rest, a new line, A, an octave up, sharp and length 2.
  PressKey('R');
  ASSERT_TRUE(WaitFor([&] { return StoredCount() == 4 && Stored().GetNotes().back().rest; }));
  EXPECT_TRUE(WaitFor([&] { return Lit(dialog, CdgITune::kIdPadRest); }));
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return StoredCount() == 5 && Stored().GetNotes().back().lineBreak; }));
  EXPECT_TRUE(dialog->IsShown()) << "Enter in the tune is a new line, not OK";
  PressKey('A');
  PressKey(WXK_UP);
  TypeText("#");
  PressKey('2');
  ASSERT_TRUE(WaitFor([&] {
    const CdwTuneNotation tune = Stored();
    if (tune.GetNotes().size() != 6) return false;
    const CdwTuneNote& a = tune.GetNotes().back();
    return a.pitchClass == 9 && a.octave == 5 && a.sharp && a.duration == 2;
  })) << action->GetValue().GetText().ToStdStringUtf8();
  EXPECT_TRUE(WaitFor([&] { return dialog->Stave()->GetNote().sharp != 0; }));
  // Backspace takes the last note back; a refused edit (nothing to delete) changes nothing.
  PressKey(WXK_BACK);
  ASSERT_TRUE(WaitFor([&] { return StoredCount() == 5; }));
  PressKey('A');
  ASSERT_TRUE(WaitFor([&] { return StoredCount() == 6; }));

  // The name: with the focus in it, letters type there, and Enter takes all and closes.
  wxWindow* name = dialog->FindWindow(CdgITune::kIdName);
  ClickAt(name, Middle(name));
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == name; }));
  TypeText("Bells 2");
  CxxTString stored;
  ASSERT_TRUE(WaitFor([&] {
    Stored(&stored);
    return stored == CxxTString(u"Bells 2");
  })) << stored.ToStdStringUtf8();
  EXPECT_EQ(StoredCount(), 6u) << "letters typed in the name add no notes";
  EXPECT_NE(Text().find("Bells 2"), std::string::npos) << Text();
  PressKey(WXK_RETURN);
  ASSERT_TRUE(WaitFor([] { return OpenDialog<CdgIBase>() == nullptr; }));
  ExpectOneUndoBringsBack(before);
}

TEST_F(TuneDialog, OpeningShowsTheNameAndTheNotesWithTheCaretAtTheEnd) {
  action->Value().SetText(u"Bells=  C₄:4  E  G:8  ");
  action->Value().SetNumberField(120);
  CdgITune* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  CxxTString name;
  CaaDialog::GetItemText(dialog, CdgITune::kIdName, name);
  EXPECT_EQ(name.ToStdStringUtf8(), "Bells");
  auto* edit = wxDynamicCast(dialog->FindWindow(CdgITune::kIdTune), wxTextCtrl);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetValue().ToStdString(wxConvUTF8), "  C₄:4  E  G:8  ");
  // The caret stands after the last note (the notation shows it as the space there).
  CdwTuneNotation shown;
  EXPECT_EQ(Caret(edit, shown), 3);
  EXPECT_EQ(shown.GetSelCount(), 0);
  auto* tempo = wxDynamicCast(dialog->FindWindow(CdgITune::kIdTempo), wxComboBox);
  ASSERT_NE(tempo, nullptr);
  EXPECT_EQ(tempo->GetStringSelection().ToStdString(wxConvUTF8), "120 ♩ beats per minute");
  EXPECT_TRUE(WaitFor([&] { return dialog->Stave()->GetPictureIndex() == 3 * 19 + 7; }))
      << "the stave shows the note before the caret, the minim G";

  // A click in the tune selects whole notes only.
  ClickAt(edit, wxPoint(edit->GetSize().x / 3, 12));
  ASSERT_TRUE(WaitFor([&] { return IsSnapped(edit); }));

  // 140 chosen in the list is the action's tempo.
  ChooseTempoRows(dialog, 1);
  ASSERT_TRUE(WaitFor([&] { return action->GetValue().GetNumberField() == 140; }))
      << action->GetValue().GetNumberField();
  CloseWithEscape();
}

// Shift+Home and Shift+End, which the dialog leaves to the edit, end on whole notes too: the
// edit's selection is one the notation gives back unchanged.
TEST_F(TuneDialog, KeyboardSelectionSnapsToWholeNotes) {
  action->Value().SetText(u"  C₄:4  E  \r\n  G:8  A  ");
  CdgITune* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  auto* edit = wxDynamicCast(dialog->FindWindow(CdgITune::kIdTune), wxTextCtrl);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == edit; }));
  struct Step {
    int key;
    int modifiers;
    int32_t cursor;    // the first selected note, or the note the caret stands before
    int32_t selected;  // notes selected
  };
  // The line break is a note of its own: G is note 3.
  const Step steps[] = {
      {WXK_HOME, wxMOD_SHIFT, 3, 2},  // from the end back to the line's start: G and A
      {WXK_END, wxMOD_SHIFT, 5, 0},   // and back to the end: the caret alone after A
      {WXK_HOME, wxMOD_NONE, 3, 0},   // the caret alone before G
      {WXK_END, wxMOD_SHIFT, 3, 2},   // from there to the line's end: G and A again
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    PressKey(step.key, step.modifiers);
    CdwTuneNotation shown;
    ASSERT_TRUE(WaitFor([&] {
      return IsSnapped(edit) && Caret(edit, shown) == step.cursor &&
             shown.GetSelCount() == step.selected;
    })) << Caret(edit, shown) << " " << shown.GetSelCount() << " " << Selection(edit);
  }
  EXPECT_EQ(StoredCount(), 5u) << "a selection changes no note";
  CloseWithEscape();
}

// An action made by adding the piezo to a sentence has no tempo yet.
TEST_F(TuneDialog, ANewTuneShowsAndTakesThePiezosTempo) {
  action->Value().SetNumberField(0);
  CdgITune* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  auto* tempo = wxDynamicCast(dialog->FindWindow(CdgITune::kIdTempo), wxComboBox);
  ASSERT_NE(tempo, nullptr);
  EXPECT_EQ(tempo->GetStringSelection().ToStdString(wxConvUTF8), "100 ♩ beats per minute");
  ClickPad(dialog, CdgITune::kIdPadA);
  ASSERT_TRUE(WaitFor([&] { return StoredCount() == 1; }));
  EXPECT_EQ(action->GetValue().GetNumberField(), 100);
  EXPECT_EQ(dialog->Player().GetTempo(), 100) << "the note sounds at that tempo";
  CloseWithEscape();
}

TEST_F(TuneDialog, CopiedNotesPasteAtTheCaretAndALowGSemiquaverIsTheFirstPicture) {
  action->Value().SetText(u"  C₄:4  E  G:8  ");
  CdgITune* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  auto* edit = wxDynamicCast(dialog->FindWindow(CdgITune::kIdTune), wxTextCtrl);
  ASSERT_NE(edit, nullptr);
  // Dragged over the first notes, the selection snaps to whole notes; Copy puts them out.
  DragFromTo(edit, wxPoint(4, 14), wxPoint(edit->GetSize().x / 3, 14));
  CdwTuneNotation shown;
  ASSERT_TRUE(WaitFor([&] { return Caret(edit, shown) == 0 && shown.GetSelCount() > 0; }));
  const int32_t selected = shown.GetSelCount();
  wxWindow* copy = dialog->FindWindow(CdgITune::kIdCopy);
  ASSERT_TRUE(WaitFor([&] { return copy->IsEnabled(); }));
  ClickAt(copy, Middle(copy));
  auto clipboardNotes = [] {
    wxTextDataObject data;
    if (!wxTheClipboard->Open()) return -1;
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    CdwTuneNotation tune;
    return got && tune.Parse(CxxTString(CaaFromWx(data.GetText())))
               ? static_cast<int>(tune.GetNotes().size())
               : -1;
  };
  ASSERT_TRUE(WaitFor([&] { return clipboardNotes() == selected; })) << clipboardNotes();
  EXPECT_TRUE(WaitFor([&] { return dialog->FindWindow(CdgITune::kIdPaste)->IsEnabled(); }));
  EXPECT_EQ(StoredCount(), 3u) << "copying changes nothing";

  // A click below the text puts the caret at the end; Ctrl+V pastes there.
  ClickAt(edit, wxPoint(edit->GetSize().x - 8, edit->GetSize().y - 8));
  ASSERT_TRUE(WaitFor([&] { return Caret(edit, shown) == 3 && shown.GetSelCount() == 0; }));
  PressKey('V', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return StoredCount() == 3u + selected; })) << StoredCount();
  EXPECT_EQ(Stored().GetNotes()[3].pitchClass, 0) << "the copied C comes after the G";

  // G, an octave down and length 1: the semiquaver on the stave's lowest G.
  PressKey('G');
  PressKey(WXK_DOWN);
  PressKey('1');
  ASSERT_TRUE(WaitFor([&] { return dialog->Stave()->GetPictureIndex() == 0; }))
      << dialog->Stave()->GetPictureIndex();
  EXPECT_TRUE(WaitFor([&] { return NoteHeight(dialog) > 0; })) << "the note is drawn";
  // The key that types "@" flattens (an A: nothing lies below the lowest G); 5 sets no
  // length.
  PressKey('A');
  ASSERT_TRUE(WaitFor([&] { return Stored().GetNotes().back().pitchClass == 9; }));
  TypeText("@");
  ASSERT_TRUE(WaitFor([&] { return Stored().GetNotes().back().flat; }))
      << action->GetValue().GetText().ToStdStringUtf8();
  const CxxTString before = action->GetValue().GetText();
  PressKey('5');
  EXPECT_EQ(action->GetValue().GetText(), before);
  CloseWithEscape();
}

TEST_F(TuneDialog, PlayFollowsTheNotesAsTheyAreHeardAndStopSilencesAtOnce) {
  action->Value().SetText(u"  C₄:4  E  \r\n  G:8  ");
  action->Value().SetNumberField(200);
  CdgITune* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  auto* edit = wxDynamicCast(dialog->FindWindow(CdgITune::kIdTune), wxTextCtrl);
  wxWindow* play = dialog->FindWindow(CdgITune::kIdPlay);
  ASSERT_TRUE(edit && play);
  ASSERT_TRUE(WaitFor([&] { return play->IsEnabled(); }));

  // With the caret at the end the whole tune plays; the selection shrinks from the left.
  long userFrom = -1, userTo = -1;
  edit->GetSelection(&userFrom, &userTo);
  HeardSound::Get().Clear();
  ClickAt(play, Middle(play));
  ASSERT_TRUE(
      WaitFor([&] { return dialog->IsPlaying() && Label(dialog, CdgITune::kIdPlay) == "Stop"; }));
  std::vector<long> starts;
  ASSERT_TRUE(WaitFor([&] {
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    if (starts.empty() || starts.back() != from) starts.push_back(from);
    return !dialog->IsPlaying();
  }));
  EXPECT_EQ(Label(dialog, CdgITune::kIdPlay), "Play");
  ASSERT_GE(starts.size(), 3u) << "the highlight moved with each note";
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_GT(starts[i], starts[i - 1]);
  long from = -1, to = -1;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(from, userFrom) << "the caret comes back where it was";
  EXPECT_EQ(to, userTo);
  ASSERT_TRUE(WaitFor([] { return HeardSound::Get().Closed(); }))
      << "the device closes after the tune";

  // Heard: C4, E4 for 300 ms each and G4 for 600 ms (tempo 200: 75 ms a sixteenth).
  const std::vector<HeardNote> heard =
      NotesIn(HeardSound::Get().Samples(), HeardSound::Get().Rate());
  ASSERT_EQ(heard.size(), 3u);
  const HeardNote expected[] = {{Hz(5), 300}, {Hz(9), 300}, {Hz(12), 600}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(heard[i].hz, expected[i].hz, 6) << i;
    if (i < 2) {
      EXPECT_NEAR(heard[i].ms, expected[i].ms, 30) << i;
    }
  }

  // With notes selected only those play, and the selection comes back after them.
  DragFromTo(edit, wxPoint(4, 14), wxPoint(edit->GetSize().x / 3, 14));
  CdwTuneNotation shown;
  ASSERT_TRUE(WaitFor([&] { return Caret(edit, shown) == 0 && shown.GetSelCount() > 0; }))
      << Caret(edit, shown) << " " << shown.GetSelCount();
  const int32_t selected = shown.GetSelCount();
  edit->GetSelection(&userFrom, &userTo);
  HeardSound::Get().Clear();
  ClickAt(play, Middle(play));
  ASSERT_TRUE(WaitFor([&] { return dialog->IsPlaying(); }));
  ASSERT_TRUE(WaitFor([&] { return !dialog->IsPlaying(); }));
  ASSERT_TRUE(WaitFor([] { return HeardSound::Get().Closed(); }));
  EXPECT_EQ(NotesIn(HeardSound::Get().Samples(), HeardSound::Get().Rate()).size(),
            static_cast<size_t>(selected));
  edit->GetSelection(&from, &to);
  EXPECT_EQ(from, userFrom);
  EXPECT_EQ(to, userTo);

  // Stop while playing: silent at once, the button reads Play, the selection is the user's.
  edit->SetSelection(0, 0);
  HeardSound::Get().Clear();
  ClickAt(play, Middle(play));
  ASSERT_TRUE(WaitFor([&] { return dialog->IsPlaying(); }));
  // Stopped once the first note is heard.
  ASSERT_TRUE(WaitFor(
      [] { return !NotesIn(HeardSound::Get().Samples(), HeardSound::Get().Rate()).empty(); }));
  ClickAt(play, Middle(play));
  ASSERT_TRUE(
      WaitFor([&] { return !dialog->IsPlaying() && Label(dialog, CdgITune::kIdPlay) == "Play"; }));
  EXPECT_FALSE(dialog->Player().IsPlaying());
  // What the device took before the stop was handled is out of it once a callback that
  // began after it has finished (or the device has closed).
  const uint64_t stopped = HeardSound::Get().Callbacks();
  ASSERT_TRUE(WaitFor(
      [&] { return HeardSound::Get().Closed() || HeardSound::Get().Callbacks() >= stopped + 2; }));
  HeardSound::Get().Clear();
  // The device closes when nothing plays; whatever it still took is silence: listened to
  // for a quarter of a second of the device's own time, or until it closed.
  const uint64_t cleared = HeardSound::Get().Callbacks();
  ASSERT_TRUE(WaitFor(
      [&] { return HeardSound::Get().Closed() || HeardSound::Get().Callbacks() >= cleared + 11; }));
  const std::vector<int16_t> after = HeardSound::Get().Samples();
  int16_t loudest = 0;
  for (int16_t v : after) loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(v)));
  EXPECT_LT(loudest, 100) << "nothing sounds after Stop";
  edit->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 0);
  CloseWithEscape();
}

TEST_F(TuneDialog, ThePiezoPlaysTheTuneInRun) {
  CdgITune* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  for (int pad : {CdgITune::kIdPadG, CdgITune::kIdPadE}) ClickPad(dialog, pad);
  ASSERT_TRUE(WaitFor([&] { return StoredCount() == 2; }));
  ChooseTempoRows(dialog, 5);
  ASSERT_TRUE(WaitFor([&] { return action->GetValue().GetNumberField() == 200; }));
  CloseWithEscape();

  HeardSound::Get().Clear();
  doc.SetModeRun();
  doc.OnStart();
  auto* tune = dynamic_cast<CsdPiezoTune*>(piezo);
  ASSERT_NE(tune, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    doc.OnIdle();
    return tune->GetPlayer() && tune->GetPlayer()->IsPlaying();
  })) << "the sentence switches the piezo on";
  EXPECT_EQ(tune->GetTempo(), 200);
  EXPECT_EQ(tune->GetPlayer()->GetNoteCount(), 2u);
  // 900 ms of the device's time, the tune heard to its end.
  const size_t playing = HeardSound::Get().Count();
  const size_t wanted = static_cast<size_t>(HeardSound::Get().Rate()) * 9 / 10;
  ASSERT_TRUE(WaitFor([&] { return HeardSound::Get().Count() >= playing + wanted; }));
  doc.SetModeDesign();
  const std::vector<HeardNote> heard =
      NotesIn(HeardSound::Get().Samples(), HeardSound::Get().Rate());
  ASSERT_GE(heard.size(), 2u);
  EXPECT_NEAR(heard[0].hz, Hz(12), 6) << "G4";
  EXPECT_NEAR(heard[1].hz, Hz(9), 6) << "E4";
  EXPECT_NEAR(heard[0].ms, 300, 30);
}

}  // namespace
