/*
 * Runs document commands by id and works out how their menu items look. An id is tried as a board
 * menu entry, then as a creation command, then in a table that pairs an operation with an update
 * rule; CWrenDocExecute and CWrenDocUpdate follow the same order. The table's functions use the
 * document's system untested, because both entry points check it first. Commands that switch the
 * run mode close the shared link before they set the new mode.
 */
#include "app/logic/doc_commands.h"

#include "base/app/global.h"
#include "base/text/msg.h"
#include "boards/drivers/board_table.h"
#include "editing/create/create_commands.h"
#include "editing/edit/edit_controller.h"
#include "link/connect/connect_dialog.h"
#include "link/link.h"
#include "shell/document/document.h"
#include "shell/document/document_host.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/forwarders/board_face.h"
#include "shell/options/option_data.h"
#include "shell/parts/gallery.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"

namespace {

// Messages of the undo and redo menu texts.
constexpr uint32_t kUndoTextId = 159;       // "Undo"
constexpr uint32_t kRedoTextId = 160;       // "Redo"
constexpr uint32_t kUndoAccelTextId = 161;  // "\tCtrl+Z"
constexpr uint32_t kRedoAccelTextId = 162;  // "\tCtrl+Y"
// Hints of the view modes.
constexpr int32_t kHintViewScene = 32;
constexpr int32_t kHintViewSystem = 33;
constexpr int32_t kHintViewConnections = 34;
constexpr int32_t kHintCreated = 50;
// A change cause is also a message id: CauseText looks it up to name the step in the undo and redo
// texts.
constexpr int32_t kCauseCreate = 141;

// The text comes from the global object's messages when that object exists, and from the string
// resources otherwise. There is no second try: an id the first source lacks gives an empty text,
// as does a failed resource load.
std::u16string Message(uint32_t id) {
  CxxTString text;
  if (CxxGlobal* global = CxxGlobal::GetInstance()) {
    if (!global->GetMsg().GetTextInto(id, text)) return {};
  } else if (!CxxTStringLoadString(text, id)) {
    return {};
  }
  return text.Std();
}

CscSystem* SystemOf(const CWrenDoc& doc) { return doc.GetSystem(); }

// Needs a document with a system; callers check that first.
int32_t RunMode(const CWrenDoc& doc) { return SystemOf(doc)->GetRunMode(); }

void CloseLink() { CmbLink::Instance().Close(); }

// Operations -----------------------------------------------------------------------

void DoStart(CWrenDoc& doc) { doc.OnStart(); }
void DoPause(CWrenDoc& doc) { doc.OnPause(); }
void DoStop(CWrenDoc& doc) { doc.OnStop(); }
void DoDesign(CWrenDoc& doc) {
  CloseLink();
  doc.SetModeDesign();
}
void DoRun(CWrenDoc& doc) {
  CloseLink();
  doc.SetModeRun();
  doc.OnStart();
}
// Steps 1 and 2 of Check, Control and Remote: design mode with the link closed, and a scene
// that fits the board (or the user's OK to go on).
bool PrepareForBoard(CWrenDoc& doc) {
  CloseLink();
  doc.SetModeDesign();
  CxxTString message;
  if (AppFaceCheckDevices(doc.GetSystem(), message)) return true;
  // A failed check without a message leaves nothing to ask the user, so the command stops here.
  if (message.Std().empty()) return false;
  CxxGlobal* global = CxxGlobal::GetInstance();
  // The message goes in as an argument of "%s", so a percent sign in it is not read as a format.
  // Without a global object nobody can be asked, and the answer is no.
  return global && global->ConfirmBox(u"%s", message.c_str());
}

// Shared path of Check and Control: `run` shows the connection step and `mode` is the setter for
// the mode to enter. The setter comes before OnStart, so the start happens in the new mode.
void EnterBoardMode(CWrenDoc& doc, int32_t (*run)(CscSystem*), void (CWrenDoc::*mode)()) {
  if (!PrepareForBoard(doc)) return;
  // Only IDCANCEL stops the command; any other result goes on to the new mode.
  if (run(doc.GetSystem()) == IDCANCEL) {
    doc.SetModeDesign();
    return;
  }
  (doc.*mode)();
  doc.OnStart();
}

void DoCheck(CWrenDoc& doc) { EnterBoardMode(doc, CdgMBConnect::RunCheck, &CWrenDoc::SetModeCheck); }
void DoControl(CWrenDoc& doc) {
  EnterBoardMode(doc, CdgMBConnect::RunControl, &CWrenDoc::SetModeControl);
}
void DoRemote(CWrenDoc& doc) {
  if (!PrepareForBoard(doc)) return;
  // The result is not looked at: whatever the transfer returns, the document ends in design mode
  // and nothing is started.
  CdgMBConnect::RunTransfer(doc.GetSystem());
  doc.SetModeDesign();
}
void DoChooseMicrobit(CWrenDoc& doc) {
  // Read before SetModeDesign, which would replace the mode that has to come back afterwards.
  const int32_t mode = RunMode(doc);
  CloseLink();
  doc.SetModeDesign();
  // From check mode, for example, a successful choice sets check mode and starts again, while a
  // refused one ends in design mode. From run mode both ways end with a started run. From design
  // mode the switch falls to its default and design mode stays.
  if (CdgMBConnect::RunForRunMode(doc.GetSystem(), mode)) {
    switch (mode) {
      case CscSystem::kRun: doc.SetModeRun(); doc.OnStart(); break;
      case CscSystem::kCheck: doc.SetModeCheck(); doc.OnStart(); break;
      case CscSystem::kControl: doc.SetModeControl(); doc.OnStart(); break;
      default: break;
    }
  } else {
    CWrenDocRestoreRunOrDesign(doc, mode);
  }
}
void DoScene(CWrenDoc& doc) { CWrenDocSetViewMode(doc, 1); }
void DoSystem(CWrenDoc& doc) { CWrenDocSetViewMode(doc, 0); }
void DoConnections(CWrenDoc& doc) { CWrenDocSetViewMode(doc, 2); }
void DoUndo(CWrenDoc& doc) { doc.OnUndo(); }
void DoRedo(CWrenDoc& doc) { doc.OnRedo(); }
void DoReveal(CWrenDoc& doc) { doc.OnReveal(); }
void DoPreset1(CWrenDoc& doc) { doc.OnPreset1(); }
void DoPreset2(CWrenDoc& doc) { doc.OnPreset2(); }
void DoPreset3(CWrenDoc& doc) { doc.OnPreset3(); }
// OK over the options as they were records nothing: an undo step would take nothing back.
void DoEditOptions(CWrenDoc& doc) {
  CcdOption& options = SystemOf(doc)->GetOption();
  // A copy, so the comparison after the dialog still has the old values once the live options have
  // changed.
  const CcdOptionData before = options.GetData();
  if (options.EditPreferences() && !options.GetData().SameAs(before)) doc.ApplyOptionChange();
}
void DoConstructionOff(CWrenDoc& doc) { doc.OnConstructionOff(); }
void DoDeleteFromGallery(CWrenDoc& doc) { doc.OnDeleteFromGallery(); }
void DoThumbnail(CWrenDoc& doc) { CcdEditController::Instance().EditThumbnail(doc.GetThumb()); }

// Update rules (called with a system) ----------------------------------------------

void UpdateStart(const CWrenDoc& doc, CWrenCommandState& s) {
  // Modes 1 to 3 are the ones that can run, so design mode (0) greys the command. UpdateStop uses
  // the same range with the opposite mark: in mode 2 with nothing running, both are enabled, Start
  // is unmarked and Stop is marked.
  s.enabled = RunMode(doc) >= 1 && RunMode(doc) <= 3;
  s.check = SystemOf(doc)->IsRunning();
}
void UpdatePause(const CWrenDoc& doc, CWrenCommandState& s) {
  // Narrower than Start and Stop: check and control modes grey Pause.
  s.enabled = RunMode(doc) == CscSystem::kRun;
  s.check = SystemOf(doc)->IsPaused();
}
void UpdateStop(const CWrenDoc& doc, CWrenCommandState& s) {
  s.enabled = RunMode(doc) >= 1 && RunMode(doc) <= 3;
  s.check = !SystemOf(doc)->IsRunning();
}
// Sets the mark only; `enabled` keeps the true that CWrenDocUpdate stored before the call. Other
// rules that leave `enabled` out rely on the same thing.
void UpdateDesign(const CWrenDoc& doc, CWrenCommandState& s) { s.check = RunMode(doc) == 0; }
// Run looks pressed only while the run goes: after Stop / Reset (Space) it is up again, so the
// tool bar shows that nothing runs and that Run starts it.
void UpdateRun(const CWrenDoc& doc, CWrenCommandState& s) {
  s.check = RunMode(doc) == 1 && SystemOf(doc)->IsRunning();
}
void UpdateCheck(const CWrenDoc& doc, CWrenCommandState& s) {
  // The enabling depends on the scene and the mark on the mode, so one can change without the
  // other.
  s.enabled = AppFaceSupportsScene(SystemOf(doc)) != 0;
  s.check = RunMode(doc) == CscSystem::kCheck;
}
void UpdateControl(const CWrenDoc& doc, CWrenCommandState& s) {
  s.enabled = AppFaceSupportsScene(SystemOf(doc)) != 0;
  s.check = RunMode(doc) == CscSystem::kControl;
}
// The rows that need no condition still need a function here, because CWrenDocUpdate calls the
// rule without a null test.
void UpdateAlways(const CWrenDoc&, CWrenCommandState& s) { s.enabled = true; }
void UpdateReveal(const CWrenDoc& doc, CWrenCommandState& s) {
  s.check = SystemOf(doc)->GetRevealInputs() != 0;
}
void UpdateInDesign(const CWrenDoc& doc, CWrenCommandState& s) {
  s.enabled = SystemOf(doc)->IsDesignMode();
}
// `is` picks the preset's test on the option data. The mark is worked out in every mode, while
// choosing a preset needs design mode.
void UpdatePreset(const CWrenDoc& doc, CWrenCommandState& s, bool (CcdOptionData::*is)() const) {
  s.enabled = SystemOf(doc)->IsDesignMode();
  s.check = (SystemOf(doc)->GetOption().GetData().*is)();
}
void UpdatePreset1(const CWrenDoc& doc, CWrenCommandState& s) {
  UpdatePreset(doc, s, &CcdOptionData::IsPreset1);
}
void UpdatePreset2(const CWrenDoc& doc, CWrenCommandState& s) {
  UpdatePreset(doc, s, &CcdOptionData::IsPreset2);
}
void UpdatePreset3(const CWrenDoc& doc, CWrenCommandState& s) {
  UpdatePreset(doc, s, &CcdOptionData::IsPreset3);
}
void UpdateDeleteFromGallery(const CWrenDoc& doc, CWrenCommandState& s) {
  s.enabled = SystemOf(doc)->IsDesignMode() && SystemOf(doc)->GetGallery().GetMarkedCount() > 0;
}
void UpdateScene(const CWrenDoc& doc, CWrenCommandState& s) {
  s.check = SystemOf(doc)->GetViewMode() == 1;
}
void UpdateSystem(const CWrenDoc& doc, CWrenCommandState& s) {
  s.check = SystemOf(doc)->GetViewMode() == 0;
}
void UpdateConnections(const CWrenDoc& doc, CWrenCommandState& s) {
  s.check = SystemOf(doc)->GetViewMode() == 2;
}
void UpdateUndo(const CWrenDoc& doc, CWrenCommandState& s) {
  s.enabled = doc.CanUndo();
  s.hasText = true;
  s.text = Message(kUndoTextId);
  const std::u16string cause = CWrenDocGetUndoCauseText(doc);
  // With the cause "Move" the text becomes "Undo 'Move'" followed by the tab and the accelerator,
  // which has to come last. When undo is not possible the cause is empty and the plain name
  // remains.
  if (!cause.empty()) s.text += u" '" + cause + u"'";
  s.text += Message(kUndoAccelTextId);
}
void UpdateRedo(const CWrenDoc& doc, CWrenCommandState& s) {
  s.enabled = doc.CanRedo();
  s.hasText = true;
  s.text = Message(kRedoTextId);
  const std::u16string cause = CWrenDocGetRedoCauseText(doc);
  if (!cause.empty()) s.text += u" '" + cause + u"'";
  s.text += Message(kRedoAccelTextId);
}

// Greyed while its dialog is not installed.
void UpdateThumbnail(const CWrenDoc&, CWrenCommandState& s) {
  s.enabled = CcdEditController::CanEditThumbnail();
}

// One command of the table. Both pointers must be set, since they are called without a test.
struct CommandRow {
  int32_t id;
  void (*run)(CWrenDoc& doc);
  void (*update)(const CWrenDoc& doc, CWrenCommandState& state);
};

// Find returns the first row with a matching id, so an id must appear once. It must also lie
// outside the board menu's range and have no creation code, because those are tried before the
// table.
constexpr CommandRow kCommands[] = {
    {kCmdStart, DoStart, UpdateStart},
    {kCmdPause, DoPause, UpdatePause},
    {kCmdStop, DoStop, UpdateStop},
    {kCmdDesign, DoDesign, UpdateDesign},
    {kCmdRun, DoRun, UpdateRun},
    {kCmdCheck, DoCheck, UpdateCheck},
    {kCmdControl, DoControl, UpdateControl},
    {kCmdChooseMicrobit, DoChooseMicrobit, UpdateAlways},
    {kCmdRemote, DoRemote, UpdateAlways},
    {kCmdDisplayScene, DoScene, UpdateScene},
    {kCmdDisplaySystem, DoSystem, UpdateSystem},
    {kCmdDisplayConnections, DoConnections, UpdateConnections},
    {kCmdUndo, DoUndo, UpdateUndo},
    {kCmdRedo, DoRedo, UpdateRedo},
    {kCmdReveal, DoReveal, UpdateReveal},
    // The presets' commands, in their table's order: presets 1, 2 and 3.
    {kPresetCommands[0].id, DoPreset1, UpdatePreset1},
    {kPresetCommands[1].id, DoPreset2, UpdatePreset2},
    {kPresetCommands[2].id, DoPreset3, UpdatePreset3},
    {kCmdConstructionOff, DoConstructionOff, UpdateAlways},
    {kCmdDeleteFromGallery, DoDeleteFromGallery, UpdateDeleteFromGallery},
    {kCmdThumbnail, DoThumbnail, UpdateThumbnail},
    {kCmdEditOptions, DoEditOptions, UpdateInDesign},
};

// The board menu's entries: the board at (command - first) in the board table.
int32_t BoardMenuIndex(int32_t id) {
  // With the range 51189 to 51198, id 51189 gives 0, 51191 gives 2 and 51198 gives 9. Since 0 is a
  // real entry, -1 marks an id outside the menu.
  return id >= kCmdFirstBoardMenu && id <= kCmdLastBoardMenu ? id - kCmdFirstBoardMenu : -1;
}

const CommandRow* Find(int32_t id) {
  for (const CommandRow& row : kCommands)
    if (row.id == id) return &row;
  return nullptr;
}

// Cause 0 means there is none and gives an empty text without a lookup.
std::u16string CauseText(int32_t cause) { return cause ? Message(static_cast<uint32_t>(cause)) : u""; }

}  // namespace

// True means the id is known, not that something was done: without a system, or with creation
// disabled, the call still returns true.
bool CWrenDocExecute(CWrenDoc& doc, int32_t id) {
  if (const int32_t index = BoardMenuIndex(id); index >= 0) {
    if (doc.GetSystem()) CWrenDocSelectBoard(doc, CqtaBoards::IdAt(index));
    return true;
  }
  if (const int32_t code = CcdDocumentCreateCode(id)) {
    // Creation asks its own update rule first, so a request that arrives while the command is
    // disabled creates nothing. Table commands run on the strength of the system check alone.
    CWrenCommandState state;
    CWrenDocUpdate(doc, id, state);
    if (state.enabled) CWrenDocCreateByCode(doc, code);
    return true;
  }
  const CommandRow* row = Find(id);
  if (!row) return false;
  if (doc.GetSystem()) row->run(doc);
  return true;
}

bool CWrenDocUpdate(const CWrenDoc& doc, int32_t id, CWrenCommandState& state) {
  if (BoardMenuIndex(id) >= 0) {
    // The menu marks the current board itself.
    state = CWrenCommandState{};
    state.enabled = doc.GetSystem() != nullptr;
    return true;
  }
  if (CcdDocumentCreateCode(id)) {
    // Creating needs design mode and a view that shows the new object.
    state = CWrenCommandState{};
    const CscSystem* system = doc.GetSystem();
    // View mode 2, Connections, is the one left out; System and Scene both allow creation.
    state.enabled = system && system->IsDesignMode() && system->GetViewMode() != 2;
    return true;
  }
  const CommandRow* row = Find(id);
  if (!row) return false;
  // Starts from a fresh state, so a text or mark left by another command cannot stay when the
  // caller reuses the object.
  state = CWrenCommandState{};
  // Set before the rule runs, so a rule only has to write what differs.
  state.enabled = doc.GetSystem() != nullptr;
  if (!doc.GetSystem()) {
    // Undo and redo keep their plain names without a system.
    if (id == kCmdUndo || id == kCmdRedo) {
      state.hasText = true;
      state.text = Message(id == kCmdUndo ? kUndoTextId : kRedoTextId) +
                   Message(id == kCmdUndo ? kUndoAccelTextId : kRedoAccelTextId);
    }
    return true;
  }
  row->update(doc, state);
  return true;
}

std::u16string CWrenDocGetUndoCauseText(const CWrenDoc& doc) {
  if (!doc.CanUndo()) return {};
  // The current system holds the cause of the change that undo would take back. Redo differs: its
  // cause is read from the system at the front of the redo list.
  return CauseText(doc.GetSystem()->GetChangeCause());
}

std::u16string CWrenDocGetRedoCauseText(const CWrenDoc& doc) {
  if (!doc.CanRedo()) return {};
  // The cast only opens the way to the history; the list is read and not changed.
  CWrenDoc& mutableDoc = const_cast<CWrenDoc&>(doc);
  const CscSystem* newest = mutableDoc.GetUndoHistory().GetRedoList().Front();
  return newest ? CauseText(newest->GetChangeCause()) : std::u16string();
}

bool CWrenDocGetCommandText(const CWrenDoc& doc, int32_t id, std::u16string& text) {
  if (id != kCmdUndo && id != kCmdRedo) return false;
  // Here the command ids themselves, 57643 and 57644, serve as message ids. The menu texts use 159
  // and 160 instead, together with their accelerators.
  text = Message(static_cast<uint32_t>(id));
  if (text.empty()) return false;
  const std::u16string cause =
      id == kCmdUndo ? CWrenDocGetUndoCauseText(doc) : CWrenDocGetRedoCauseText(doc);
  if (!cause.empty()) text += u" '" + cause + u"'";
  return true;
}

CsoObject* CWrenDocCreateByCode(CWrenDoc& doc, int32_t code, CcdWindowSelection* target) {
  CscSystem* system = doc.GetSystem();
  if (!system) return nullptr;
  CsoObject* object = nullptr;
  CsoObjectArray copies;
  // A missing target, a gallery that makes no copy and an empty result all fall through to plain
  // creation by code. The size test also guards the GetAt(0) below.
  if (target && system->GetGallery().CreateFromGalleryByCode(code, target, &copies) &&
      copies.GetSize() > 0) {
    // Only the first copy is reported to the views, recorded and returned.
    object = copies.GetAt(0);
    system->GetSymbol().UpdateObject(object);
  } else {
    object = system->CreateObjectByCode(code);
  }
  if (!object) return nullptr;
  // Reached only with an object, so a failed creation sends no hint and records no step.
  doc.UpdateViews(nullptr, kHintCreated, object);
  doc.ApplyChange(object, kCauseCreate);
  return object;
}

void CWrenDocSelectBoard(CWrenDoc& doc, int32_t boardId) {
  if (!doc.GetSystem()) return;
  // Saved first, because the switch to design mode below would lose it.
  const int32_t mode = RunMode(doc);
  CloseLink();
  doc.SetModeDesign();
  // Choosing the board already in use skips the refresh of all documents, but the earlier mode is
  // still entered again below.
  if (CcdFace* face = AppGetFace(); face && face->GetBoard() != boardId) {
    face->SetBoard(boardId);
    AppRefreshBoardAllDocs();
  }
  switch (mode) {
    case CscSystem::kDesign: CloseLink(); break;
    case CscSystem::kRun: DoRun(doc); break;
    // Check and Control pass through their full preparation again, so the scene is checked against
    // the board now set and the connection step is repeated. If the user cancels there, the
    // document stays in design mode.
    case CscSystem::kCheck: DoCheck(doc); break;
    case CscSystem::kControl: DoControl(doc); break;
    default: break;
  }
}

// Sets the modes directly and leaves the link alone; DoChooseMicrobit has closed it before it
// calls this.
void CWrenDocRestoreRunOrDesign(CWrenDoc& doc, int32_t mode) {
  if (!doc.GetSystem()) return;
  switch (mode) {
    case CscSystem::kRun:
      doc.SetModeRun();
      doc.OnStart();
      break;
    case CscSystem::kDesign:
    case CscSystem::kCheck:
    case CscSystem::kControl:
      doc.SetModeDesign();
      break;
    default:
      break;
  }
}

void CWrenDocSetViewMode(CWrenDoc& doc, int32_t mode) {
  CscSystem* system = doc.GetSystem();
  if (!system) return;
  // The mode is stored before the layout and the hint, so whatever reads it during those calls
  // finds the new value.
  system->SetViewMode(mode);
  CWrenDocGetHost().RecalcLayout();
  // Mode 1 sends hint 32 and mode 0 sends 33; any other value, not just 2, sends 34.
  const int32_t hint = mode == 1 ? kHintViewScene : mode == 0 ? kHintViewSystem : kHintViewConnections;
  doc.UpdateViews(nullptr, hint, nullptr);
  CWrenDocGetHost().KickIdle();
}
