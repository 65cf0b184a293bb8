#include "dialogs/instruction/tune_dialog.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/files/file_spec.h"
#include "dialogs/instruction/tune_stave.h"
#include "editing/edit/edit_controller.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "media/items/media.h"
#include "media/tune/tune_notation.h"
#include "scene/values/device_value.h"
#include "shell/system/system.h"
#include "uikit/app/clipboard.h"
#include "uikit/app/wx_text.h"
#include "uikit/button/owner_button.h"
#include "uikit/edit/char_filter.h"

enum class CdgITune::Op {
  kLetter,
  kRest,
  kDuration,
  kOctaveUp,
  kOctaveDown,
  kSharpen,
  kFlatten,
  kDelete,
  kLineBreak,
  kLeft,
  kRight,
  kPaste,
};

// One editing command: the notation's operation, its argument, and whether the note is
// sounded after it and whether a change is kept in the action (a cursor move is not).
struct CdgITune::Command {
  Op op;
  char16_t letter = 0;
  const char16_t* duration = nullptr;
  bool preview = false;
  bool save = true;
};

namespace {

using Op = CdgITune::Op;

struct PadRow {
  int id;
  const char16_t* picture;
  Op op;
  char16_t letter;
  const char16_t* duration;
  bool preview;
};

// The pads in the order of their pictures.
constexpr PadRow kPads[CdgITune::kPadCount] = {
    {CdgITune::kIdPadC, u"pad_c.svg", Op::kLetter, u'C', nullptr, true},
    {CdgITune::kIdPadD, u"pad_d.svg", Op::kLetter, u'D', nullptr, true},
    {CdgITune::kIdPadE, u"pad_e.svg", Op::kLetter, u'E', nullptr, true},
    {CdgITune::kIdPadF, u"pad_f.svg", Op::kLetter, u'F', nullptr, true},
    {CdgITune::kIdPadG, u"pad_g.svg", Op::kLetter, u'G', nullptr, true},
    {CdgITune::kIdPadA, u"pad_a.svg", Op::kLetter, u'A', nullptr, true},
    {CdgITune::kIdPadB, u"pad_b.svg", Op::kLetter, u'B', nullptr, true},
    {CdgITune::kIdPadRest, u"pad_rest.svg", Op::kRest, 0, nullptr, false},
    {CdgITune::kIdPad1, u"pad_1.svg", Op::kDuration, 0, u"1", true},
    {CdgITune::kIdPad2, u"pad_2.svg", Op::kDuration, 0, u"2", true},
    {CdgITune::kIdPad3, u"pad_3.svg", Op::kDuration, 0, u"3", true},
    {CdgITune::kIdPad4, u"pad_4.svg", Op::kDuration, 0, u"4", true},
    {CdgITune::kIdPad6, u"pad_6.svg", Op::kDuration, 0, u"6", true},
    {CdgITune::kIdPad8, u"pad_8.svg", Op::kDuration, 0, u"8", true},
    {CdgITune::kIdPad12, u"pad_12.svg", Op::kDuration, 0, u"12", true},
    {CdgITune::kIdPad16, u"pad_16.svg", Op::kDuration, 0, u"16", true},
    {CdgITune::kIdOctaveDown, u"pad_down.svg", Op::kOctaveDown, 0, nullptr, true},
    {CdgITune::kIdOctaveUp, u"pad_up.svg", Op::kOctaveUp, 0, nullptr, true},
    {CdgITune::kIdFlat, u"pad_flat.svg", Op::kFlatten, 0, nullptr, true},
    {CdgITune::kIdSharp, u"pad_sharp.svg", Op::kSharpen, 0, nullptr, true},
    {CdgITune::kIdDelete, u"pad_del.svg", Op::kDelete, 0, nullptr, false},
    {CdgITune::kIdReturn, u"pad_ret.svg", Op::kLineBreak, 0, nullptr, false},
};

// The digit keys that set a duration; 5 and 7 set none.
struct DigitRow {
  char digit;
  const char16_t* duration;
};
constexpr DigitRow kDigits[] = {{'1', u"1"}, {'2', u"2"}, {'3', u"3"},  {'4', u"4"},
                                {'6', u"6"}, {'8', u"8"}, {'9', u"12"}, {'0', u"16"}};

constexpr int kTempos[] = {50, 60, 70, 80, 90, 100, 120, 140, 160, 180, 200};

bool g_padsLoaded = false;
CaaMedia* g_padPictures[CdgITune::kPadCount] = {};

// The edit shows one "\n" where the tune text has "\r\n"; positions are counted without
// the "\r"s the edit does not hold.
bool IsDroppedReturn(const std::u16string& text, size_t i) {
  return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
}

std::u16string ToEditText(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsDroppedReturn(text, i)) out += text[i];
  return out;
}

int32_t ToEditPosition(const std::u16string& text, int32_t position) {
  int32_t at = 0;
  for (size_t i = 0; i < text.size() && static_cast<int32_t>(i) < position; ++i)
    if (!IsDroppedReturn(text, i)) ++at;
  return at;
}

std::u16string FromEditText(const std::u16string& shown) {
  std::u16string out;
  out.reserve(shown.size() + 8);
  for (char16_t c : shown) {
    if (c == u'\n') out += u'\r';
    if (c != u'\r') out += c;
  }
  return out;
}

int32_t FromEditPosition(const std::u16string& shown, long position) {
  int32_t at = 0;
  for (size_t i = 0; i < shown.size() && static_cast<long>(i) < position; ++i) {
    if (shown[i] == u'\r') continue;
    at += shown[i] == u'\n' ? 2 : 1;
  }
  return at;
}

}  // namespace

// ---- the tune edit ----

CdgITuneEdit::CdgITuneEdit(CdgITune& owner) : m_owner(owner) {
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    event.Skip();
    CallAfter([this] { m_owner.Snap(); });
  });
  auto focus = [this](wxFocusEvent& event) {
    event.Skip();
    if (!setting) CallAfter([this] { m_owner.Snap(); });
  };
  Bind(wxEVT_SET_FOCUS, focus);
  Bind(wxEVT_KILL_FOCUS, focus);
  // The keys the dialog leaves to the edit (Shift+Home, Shift+End, Ctrl+A...) move the
  // selection natively; it snaps once the toolkit has moved it.
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    event.Skip();
    if (!setting) CallAfter([this] { m_owner.Snap(); });
  });
}

// ---- the dialog ----

CdgITune::CdgITune() {
  m_refresh.SetTimerId(1);
  m_second.SetTimerId(2);
  for (const PadRow& pad : kPads) {
    const Command command{pad.op, pad.letter, pad.duration, pad.preview, true};
    Bind(
        wxEVT_BUTTON, [this, command](wxCommandEvent&) { RunCommand(command); }, pad.id);
  }
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Copy(); }, kIdCopy);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { RunCommand(Command{Op::kPaste}); }, kIdPaste);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { m_playing ? Stop() : Play(); }, kIdPlay);
  Bind(
      wxEVT_COMBOBOX,
      [this](wxCommandEvent&) {
        if (!m_playing && !m_loading) Save();
      },
      kIdTempo);
  // The toolkit reports a change from inside its own buffer update (a new font writes the
  // text again), where the buffer must not be written: the text is taken up afterwards.
  Bind(
      wxEVT_TEXT, [this](wxCommandEvent&) { CallAfter([this] { OnTuneChanged(); }); }, kIdTune);
  Bind(
      wxEVT_TEXT,
      [this](wxCommandEvent&) {
        if (!m_loading) Save();
      },
      kIdName);
  Bind(wxEVT_TIMER, &CdgITune::OnTimer, this);
}

CdgITune::~CdgITune() {
  StopAll();
}

CdgITune* CdgITune::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgITune(), kTemplate, visual);
}

void CdgITune::LoadPadPictures() {
  if (g_padsLoaded) return;
  g_padsLoaded = true;
  for (int i = 0; i < kPadCount; ++i) {
    CxxFileSpec spec;
    spec.SetModuleFile(nullptr, u"tune", kPads[i].picture, nullptr);
    g_padPictures[i] = CaaMedia::NewFromFile(spec, true, false);
  }
}

void CdgITune::FreePadPictures() {
  if (!g_padsLoaded) return;
  g_padsLoaded = false;
  for (CaaMedia*& picture : g_padPictures) {
    delete picture;
    picture = nullptr;
  }
}

CwactButtonMedia* CdgITune::Pad(int id) const {
  for (int i = 0; i < kPadCount; ++i)
    if (kPads[i].id == id) return m_pads[i];
  return nullptr;
}

CsmLineOutput* CdgITune::Action() const {
  return CcdEditController::Instance().GetOutputPart();
}

int32_t CdgITune::StoredTempo() const {
  CsmLineOutput* action = Action();
  const double number = action ? action->GetValue().GetNumberField() : 0;
  // The number is also the "no value" mark or garbage of an old document.
  if (!std::isfinite(number) || number < 1 || number > 1e9) return 0;
  return static_cast<int32_t>(number);
}

int32_t CdgITune::PlayingTempo() {
  const int32_t stored = StoredTempo();
  if (stored > 0) return stored;
  const int chosen = GetComboSelData(this, kIdTempo);
  return chosen > 0 ? chosen : kDefaultTempo;
}

void CdgITune::Load() {
  m_stave = new CdgITuneStave;
  if (!m_stave->TakeItemPlace(kIdStave, this)) {
    delete m_stave;
    m_stave = nullptr;
  }
  m_edit = new CdgITuneEdit(*this);
  if (!m_edit->SubclassItem(kIdTune, this)) {
    delete m_edit;
    m_edit = nullptr;
    return;
  }
  m_edit->SetEditable(false);
  auto* name = new CaaEdit;
  if (name->SubclassItem(kIdName, this)) {
    name->SetAcceptMask(CaaCharDigit | CaaCharLetter | CaaCharExtra);
    name->SetAcceptChars(CxxTString(u" "));
  } else {
    delete name;
  }
  // The notes and the octave and accidental signs read better large.
  m_edit->SetFont(m_edit->GetFont().Scaled(2.0f));

  LoadPadPictures();
  wxFont large;
  if (wxWindow* down = FindWindow(kIdOctaveDown)) large = down->GetFont().Scaled(2.0f);
  for (int i = 0; i < kPadCount; ++i) {
    auto* pad = new CwactButtonMedia;
    if (!pad->SubclassItem(kPads[i].id, this)) {
      delete pad;
      continue;
    }
    if (large.IsOk() && (kPads[i].op == Op::kOctaveUp || kPads[i].op == Op::kOctaveDown ||
                         kPads[i].op == Op::kSharpen || kPads[i].op == Op::kFlatten))
      pad->SetFont(large);
    pad->SetMedia(g_padPictures[i]);
    m_pads[i] = pad;
  }

  ComboReset(this, kIdTempo);
  for (int tempo : kTempos)
    ComboAddStringData(this, kIdTempo,
                       wxString::Format(wxString::FromUTF8("%d ♩ beats per minute"), tempo), tempo);

  if (CsmLineOutput* action = Action()) {
    CxxTString header, notes;
    CdwTuneNotation::SplitHeader(action->GetValue().GetText(), header, notes);
    SetItemText(this, kIdName, header);
    WriteEdit(notes, static_cast<int32_t>(notes.GetLength()), 0);
    Snap();
    // A new action has no tempo yet: it shows, and gets with its first note, the piezo's
    // own. A tempo of a document that is none of the list's is kept and shows no entry.
    const int32_t stored = StoredTempo();
    SelectComboByData(this, kIdTempo, stored > 0 ? stored : kDefaultTempo);
  }
}

void CdgITune::AfterLoad() {
  FitToShownControls();
  if (m_edit) m_edit->SetFocus();
  ShowNoteAtCursor();
  // Reading the clipboard runs the event loop, whose update hints would take this dialog
  // for a hidden one before it shows: the buttons are set once it is up.
  CallAfter([this] { RefreshControls(); });
  m_refresh.Start(this, kIdleMs);
}

void CdgITune::DestroyDialogWindow() {
  StopAll();
  CdgIBase::DestroyDialogWindow();
}

void CdgITune::OnOK() {
  Save();
  DestroyDialogWindow();
}

// ---- reading and writing the edit ----

void CdgITune::ReadEdit(CxxTString& text, int32_t& start, int32_t& length) const {
  text = CxxTString();
  start = length = 0;
  if (!m_edit) return;
  const std::u16string shown = CaaFromWx(m_edit->GetValue());
  long from = 0, to = 0;
  m_edit->GetSelection(&from, &to);
  text = CxxTString(FromEditText(shown));
  start = FromEditPosition(shown, std::min(from, to));
  length = FromEditPosition(shown, std::max(from, to)) - start;
}

void CdgITune::WriteEdit(const CxxTString& text, int32_t start, int32_t length) {
  if (!m_edit) return;
  const std::u16string& model = text.Std();
  const int32_t end = std::min<int32_t>(start + length, static_cast<int32_t>(model.size()));
  const wxString shown = CaaToWx(ToEditText(model));
  const long from = ToEditPosition(model, start), to = ToEditPosition(model, end);
  long oldFrom = 0, oldTo = 0;
  m_edit->GetSelection(&oldFrom, &oldTo);
  const bool textDiffers = m_edit->GetValue() != shown;
  if (!textDiffers && oldFrom == from && oldTo == to) return;
  m_edit->setting = true;
  wxWindow* focus = FindFocus();
  if (focus != m_edit) m_edit->SetFocus();
  if (textDiffers) {
    m_edit->SetSelection(0, 0);
    m_edit->ChangeValue(shown);
  }
  m_written = shown;
  m_edit->SetSelection(from, to);
  m_edit->ShowPosition(to);
  if (focus && focus != m_edit && wxGetTopLevelParent(focus) == this) focus->SetFocus();
  m_edit->setting = false;
}

// ---- editing ----

void CdgITune::RunCommand(const Command& command) {
  if (m_playing) return;
  CdwTuneNotation clip;
  bool clipped = false;
  if (command.op == Op::kPaste) {
    // The clipboard is read in an event loop of its own, which may delete this window.
    wxWeakRef<CdgITune> alive(this);
    clipped = ClipboardTune(&clip);
    if (!alive) return;
  }
  CxxTString text;
  int32_t start = 0, length = 0;
  ReadEdit(text, start, length);
  const CxxTString original = text;
  CdwTuneNotation notation;
  bool changed = false;
  switch (command.op) {
    case Op::kLetter:
      changed = notation.InsertLetter(text, start, length, command.letter);
      break;
    case Op::kRest:
      changed = notation.InsertRest(text, start, length);
      break;
    case Op::kDuration:
      changed = notation.SetDuration(text, start, length, CxxTString(command.duration));
      break;
    case Op::kOctaveUp:
      changed = notation.OctaveUp(text, start, length);
      break;
    case Op::kOctaveDown:
      changed = notation.OctaveDown(text, start, length);
      break;
    case Op::kSharpen:
      changed = notation.Sharpen(text, start, length);
      break;
    case Op::kFlatten:
      changed = notation.Flatten(text, start, length);
      break;
    case Op::kDelete:
      changed = notation.Delete(text, start, length);
      break;
    case Op::kLineBreak:
      changed = notation.InsertLineBreak(text, start, length);
      break;
    case Op::kLeft:
      changed = notation.MoveLeft(text, start, length);
      break;
    case Op::kRight:
      changed = notation.MoveRight(text, start, length);
      break;
    case Op::kPaste:
      changed = clipped && notation.Paste(text, start, length, clip);
      break;
  }
  if (!changed) return;
  WriteEdit(text, start, length);
  if (command.save || !(original == text)) Save();
  if (command.preview) Preview();
  ShowNoteAtCursor();
  RefreshControls();
}

void CdgITune::Copy() {
  if (m_playing) return;
  CxxTString text;
  int32_t start = 0, length = 0;
  ReadEdit(text, start, length);
  CdwTuneNotation notation, copy;
  if (!notation.CopySelection(text, start, length, copy)) return;
  WriteEdit(text, start, length);
  CxxTString copied;
  copy.Format(copied);
  CaaCopyTextToClipboard(copied.Std());
}

bool CdgITune::ClipboardTune(CdwTuneNotation* tune) {
  // Reading the clipboard waits for its owner in a loop of its own, in which the refresh
  // timer would come back here.
  if (m_readingClipboard) return m_clipboardHolds && !tune;
  m_readingClipboard = true;
  wxString text;
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) text = data.GetText();
    }
    wxTheClipboard->Close();
  }
  m_readingClipboard = false;
  CdwTuneNotation parsed;
  m_clipboardHolds = !text.empty() && parsed.Parse(CxxTString(CaaFromWx(text)));
  if (m_clipboardHolds && tune) *tune = parsed;
  return m_clipboardHolds;
}

bool CdgITune::OnKey(const wxKeyEvent& event) {
  // The name takes its letters, and the tempo list its arrow keys.
  wxWindow* focus = FindFocus();
  if (focus && (focus->GetId() == kIdName || focus->GetId() == kIdTempo)) return false;
  if (event.AltDown()) return false;
  // The keys that type "#" and "@" on this layout come first: where they lie on a digit,
  // that digit sharpens or flattens. The toolkit's key symbol is the character the layout
  // types (its symbols of printable ASCII are the characters' own codes); the key code is
  // the unshifted key's.
  const uint32_t typed = event.GetRawKeyCode();
  if (typed == '#') return RunCommand(Command{Op::kSharpen, 0, nullptr, true}), true;
  if (typed == '@') return RunCommand(Command{Op::kFlatten, 0, nullptr, true}), true;
  const int key = event.GetKeyCode();
  switch (key) {
    case WXK_BACK:
      RunCommand(Command{Op::kDelete});
      return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      RunCommand(Command{Op::kLineBreak});
      return true;
    case WXK_LEFT:
      RunCommand(Command{Op::kLeft, 0, nullptr, false, false});
      return true;
    case WXK_RIGHT:
      RunCommand(Command{Op::kRight, 0, nullptr, false, false});
      return true;
    case WXK_UP:
      RunCommand(Command{Op::kOctaveUp, 0, nullptr, true});
      return true;
    case WXK_DOWN:
      RunCommand(Command{Op::kOctaveDown, 0, nullptr, true});
      return true;
    default:
      break;
  }
  for (const DigitRow& digit : kDigits)
    if (key == digit.digit && !event.ControlDown()) {
      RunCommand(Command{Op::kDuration, 0, digit.duration, true});
      return true;
    }
  if (key >= 'A' && key <= 'G') {
    if (event.ControlDown()) {
      if (key != 'C') return false;
      Copy();
      return true;
    }
    RunCommand(Command{Op::kLetter, static_cast<char16_t>(key), nullptr, true});
    return true;
  }
  if (key == 'R' && !event.ControlDown()) {
    RunCommand(Command{Op::kRest});
    return true;
  }
  if (key == 'V' && event.ControlDown()) {
    RunCommand(Command{Op::kPaste});
    return true;
  }
  return false;
}

bool CdgITune::TryBefore(wxEvent& event) {
  if (event.GetEventType() == wxEVT_CHAR_HOOK && m_edit &&
      OnKey(static_cast<const wxKeyEvent&>(event)))
    return true;
  return CdgIBase::TryBefore(event);
}

void CdgITune::OnTuneChanged() {
  if (m_playing || m_loading || !m_edit || m_edit->setting) return;
  // A new font writes the same text again; that is no change of the tune.
  if (m_edit->GetValue() == m_written) return;
  CxxTString text;
  int32_t start = 0, length = 0;
  ReadEdit(text, start, length);
  CdwTuneNotation notation;
  if (!notation.Normalize(text, start, length)) return;
  WriteEdit(text, start, length);
  Save();
}

void CdgITune::Snap() {
  if (!m_edit || m_edit->setting) return;
  CxxTString text;
  int32_t start = 0, length = 0;
  ReadEdit(text, start, length);
  CdwTuneNotation notation;
  if (notation.Refresh(text, start, length)) WriteEdit(text, start, length);
}

void CdgITune::Save() {
  CsmLineOutput* action = Action();
  if (!action || !m_edit) return;
  CxxTString notes, name;
  int32_t start = 0, length = 0;
  ReadEdit(notes, start, length);
  GetItemText(this, kIdName, name);
  const int tempo = GetComboSelData(this, kIdTempo);
  CsdDeviceValue& value = action->Value();
  value.SetText(CdwTuneNotation::ComposeText(name, notes));
  // A stored tempo that is none of the list's stays as it was.
  if (tempo >= 0) value.SetNumberField(tempo);
  value.SetKinds(value.GetKinds() | CsdValueNumber | CsdValueText);
  SetChanged();
  CsmModule* module = CcdEditController::Instance().GetTargetModule();
  if (!module) return;
  module->GetOutputDurationMs(action);
  if (CsmLine* line = module->GetCurrentLine()) line->UpdateText();
  if (CscSystem* system = module->GetOwner()) system->UpdateAllViews(nullptr, 29, module);
}
