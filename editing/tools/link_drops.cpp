// What a click or a dropped link line of the select tool does: stepping a module's
// sentences and its link modes by its label handles, putting a clicked or dropped object
// into the module's current sentence, linking objects to each other, and removing a link
// by clicking its line.
#include "base/text/tstring.h"
#include "drawing/visuals/visual_base.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tool.h"
#include "editing/tools/tool_view.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "scene/devices/device.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"

namespace {

// These two values serve as handle and selector at once: a pressed part is passed straight to the
// module's condition methods as the pair, so they must stay equal to the part codes of the labels.
constexpr int32_t kFirstPair = kCsvPort1;   // 12 "When"
constexpr int32_t kSecondPair = kCsvPort2;  // 13 "Until"
constexpr int32_t kTimeLabel = kCsvPort3;   // 14
constexpr int32_t kKindLabel = kCsvPort4;   // 15
// Has the same value as kTimeLabel but another use: it goes to DropDevice as an argument, while
// kTimeLabel is compared with the clicked part.
constexpr int32_t kTimeDrag = 14;
constexpr int32_t kLinkCause = 146;
constexpr int32_t kUnlinkCause = 147;

// Serves as a test as well as a lookup: a null visual, a visual without an owner and an owner of
// another type all give null, so callers can branch on the result.
CsmModule* ModuleOf(const CsvRoot* visual) {
  CsoObject* owner = visual ? visual->GetOwner() : nullptr;
  return owner && owner->GetObjectType() == CsoTypeModule ? dynamic_cast<CsmModule*>(owner)
                                                          : nullptr;
}

// The instruction editors by current sentence kind.
using Launcher = void (CcdEditController::*)(CsvRoot*, CsvRoot*);
struct KindEditor {
  int32_t kind;
  Launcher edit;
};
// A kind without a row has no editor here. Kinds 1 to 3 are among them, because their clicks and
// drops go through the link modes and OpenOutput or EditPulse instead.
constexpr KindEditor kKindEditors[] = {
    {4, &CcdEditController::EditTimer},   {5, &CcdEditController::EditCounter},
    {6, &CcdEditController::EditCall},    {9, &CcdEditController::EditMessage},
    {10, &CcdEditController::EditSound},  {11, &CcdEditController::EditReset},
    {13, &CcdEditController::EditRepeat}, {14, &CcdEditController::EditResult},
    {15, &CcdEditController::EditSetter},
};

Launcher EditorOfKind(int32_t kind) {
  for (const auto& row : kKindEditors)
    if (row.kind == kind) return row.edit;
  return nullptr;
}

// Does nothing for a kind that has no row: kind 4 runs EditTimer, kind 7 finds null and opens
// nothing.
void OpenEditor(int32_t kind, CsvRoot* module, CsvRoot* anchor) {
  if (Launcher edit = EditorOfKind(kind)) (CcdEditController::Instance().*edit)(module, anchor);
}

// The edit controller is one instance shared by all views, so it has to be told which document and
// window the next dialog belongs to.
void SetEditAnchor(CcvToolView& view) {
  CcdEditController& edit = CcdEditController::Instance();
  edit.SetDocument(view.GetDocumentHandle());
  edit.SetWindow(view.GetWindowHandle());
}

void ShowTwoInputs() {
  CxxTString text;
  text.LoadString(kMsgOnlyTwoInputs);
  CsmEdit().ErrorBox(text.c_str());
}

// Gives the dialog something to open on after AddDeviceToLine has refused a device. Without a
// current sentence the result is null.
CsmCondition* FirstOfPair(CsmModule* module, int32_t pair) {
  CsmLine* line = module->GetCurrentLine();
  if (!line) return nullptr;
  return (pair == kFirstPair ? line->StartCondition() : line->EndCondition()).GetCondition(0);
}

// The time part the pair has in use, or null.
CsmCondition* TimeOfPair(CsmModule* module, int32_t pair) {
  CsmLine* line = module->GetCurrentLine();
  if (!line) return nullptr;
  CsmBiCondition& conditions = pair == kFirstPair ? line->StartCondition() : line->EndCondition();
  const int32_t op = conditions.GetOp();
  // Only the slots the operator really uses are searched: two for And and Or, one for First, none
  // for anything else. A time lying in slot 1 while the operator is First is therefore not
  // reported.
  const int32_t used = op == CsmOpAnd || op == CsmOpOr ? 2 : op == CsmOpFirst ? 1 : 0;
  for (int32_t n = 0; n < used; ++n)
    if (conditions.GetCondition(n)->GetKind() == CsmKindTime) return conditions.GetCondition(n);
  return nullptr;
}

}  // namespace

// Translates a label into the link mode it stands for, with 0 meaning none. The kind label gives
// mode 3 only while the current sentence is of kind 1 to 3; on a sentence of kind 4 the same label
// gives 0.
int32_t CcvToolSelect::LinkModeForHandle(CsvRootVisual* visual, int32_t handle) {
  if (handle == kFirstPair) return 1;
  if (handle == kSecondPair) return 2;
  if (handle == kKindLabel && visual) {
    const int32_t kind = CcvGetCurrentLineKind(visual->GetOwner());
    if (kind >= 1 && kind <= 3) return 3;
  }
  return 0;
}

void CcvToolSelect::SetLinkModeForHandle(CcvToolView& view, CsvRootVisual* visual,
                                         int32_t handle) {
  CcdView* list = view.GetVisualList();
  const int32_t mode = LinkModeForHandle(visual, handle);
  // Mode 0 leaves the list's mode as it is rather than switching it off, and an unchanged mode
  // skips the repaint of the whole view.
  if (!list || mode == 0 || list->GetLinkMode() == mode) return;
  list->SetLinkMode(mode);
  view.InvalidateAll();
}

bool CcvToolSelect::IsHandleLinkActive(CcvToolView& view, CsvRootVisual* visual,
                                       int32_t handle) {
  CcdView* list = view.GetVisualList();
  const int32_t mode = LinkModeForHandle(visual, handle);
  // The link mode belongs to the list, not to a module, so a matching mode counts only if this
  // very visual is the single selected module.
  return list && mode != 0 && list->GetLinkMode() == mode && list->IsSingleSelectedModule(visual);
}

// Predicts for the hover cursor what ModuleClick would do, without changing anything. The kinds
// listed here must match those handled there, or the pointer would promise an addition that the
// click does not make, or hide one that it does.
bool CcvToolSelect::ClickAdds(CcvToolView& view, CsvRootVisual* visual, int32_t part) {
  CcdView* list = view.GetVisualList();
  // The test for a single selected module also covers the code below, which uses the module of the
  // single selection without a null check.
  if (!list || !visual || ModuleOf(visual) || !list->IsSingleSelectedModule(nullptr)) return false;
  // A press on what the module is not linked to ends the link mode, unless it only takes
  // the activation from a window that hides itself then.
  if (!list->CanLink(nullptr, nullptr, visual, part) &&
      !CcdEditController::Instance().IsHidingWindowActive())
    return false;
  CsmModule* module = ModuleOf(list->GetSingleSelection());
  const int32_t mode = list->GetLinkMode();
  // What the sentence has already, a click opens rather than adds.
  if (mode == 1 || mode == 2) {
    const int32_t pair = mode == 1 ? kFirstPair : kSecondPair;
    // Both halves are needed: the device must be attachable to the pair, and the pair must not
    // hold it yet. A device already tested there gives false, since the click would just open its
    // test.
    return module->CanAttachToCondition(visual, 0, pair) &&
           !module->ConditionAccepts(visual, 0, pair);
  }
  if (mode != 3 || module->CurrentLineHasObject(visual)) return false;
  switch (CcvGetCurrentLineKind(module)) {
    case 1:
    case 2:
    case 3: return CsmModule::IsOutputObject(visual->GetOwner());
    case 4:
    case 5:
    case 9:
    case 10:
    case 14:
    case 15: return module->AcceptsInstructionDevice(visual);
    default: return false;
  }
}

// Works in two stages: the arrows step the sentences of whichever module was clicked, while the
// labels act only on the single selected module, because they change the link mode of the list.
void CcvToolSelect::OnHandleClick(CcvToolView& view) {
  CcdView* list = view.GetVisualList();
  const CcvToolEvent& e = GetRecord(kLeftUp);
  CsmModule* module = ModuleOf(e.visual);
  if (!list || !module) return;
  CsvRootVisual* single = list->GetSingleSelection();
  if (single) view.InvalidateVisual(single, false);
  const int32_t index = module->GetCurrentLineIndex();
  // The index stays within 0 and the line count minus one. With three sentences, the previous
  // arrow does nothing at index 0 and the next arrow does nothing at index 2.
  if (e.part == kCsvPreviousLine && index > 0) {
    module->SetEditLine(index - 1);
    view.InvalidateVisual(e.visual, false);
  } else if (e.part == kCsvNextLine && index < module->GetLineCount() - 1) {
    module->SetEditLine(index + 1);
    view.InvalidateVisual(e.visual, false);
  }
  if (e.visual == single) {
    const int32_t mode = list->GetLinkMode();
    switch (e.part) {
      case kFirstPair:
        list->ToggleLinkMode(1);
        view.InvalidateAll();
        break;
      case kSecondPair:
        list->ToggleLinkMode(2);
        view.InvalidateAll();
        break;
      case kTimeLabel:
        // The time label has no pair of its own; the active link mode says whether the time goes
        // to the first or the second pair. In modes 0 and 3 the click has no effect.
        if (mode == 1 || mode == 2) {
          bool added = false, removed = false;
          const int32_t pair = mode == 1 ? kFirstPair : kSecondPair;
          // A time the pair has already is what the pupil wants to set: its dialog opens,
          // and "Delete..." there takes it away.
          if (CsmCondition* time = TimeOfPair(module, pair)) {
            SetEditAnchor(view);
            CcdEditController::Instance().OpenLinkProperties(e.visual, time, e.visual);
            break;
          }
          module->DropDevice(e.visual, kTimeDrag, pair, added, removed);
        }
        break;
      case kKindLabel: {
        const int32_t kind = CcvGetCurrentLineKind(module);
        if (kind == 1 || kind == 2) {
          list->ToggleLinkMode(3);
          view.InvalidateAll();
        } else if (kind == 3) {
          list->ToggleLinkMode(3);
          view.InvalidateAll();
          // The toggle may just have switched the mode off. Reading it back opens the pulse dialog
          // only on the click that starts linking, not on the one that ends it.
          if (list->GetLinkMode() == 3) CcdEditController::Instance().EditPulse(e.visual, e.visual);
        } else {
          // These kinds have no link mode to toggle, so the label opens the sentence's editor
          // directly, with the module itself as the anchor.
          OpenEditor(kind, e.visual, e.visual);
        }
        break;
      }
      default: break;
    }
  }
  if (CsvRootVisual* now = list->GetSingleSelection()) view.InvalidateVisual(now, false);
}

// Splits clicks by what was hit: a module goes to OnHandleClick, whether selected or not, and
// anything else matters only while a single module is selected, whose sentence may then take the
// clicked object.
void CcvToolSelect::OnTargetClick(CcvToolView& view) {
  view.InvalidateFeedback();
  view.SetFeedback(nullptr, nullptr, 0);
  const CcvToolEvent& e = GetRecord(kLeftUp);
  if (ModuleOf(e.visual)) return OnHandleClick(view);
  SetEditAnchor(view);
  CcdView* list = view.GetVisualList();
  if (!list || !list->IsSingleSelectedModule(nullptr) || !e.visual) return;
  ModuleClick(view, list->GetSingleSelection(), e.visual);
}

// The link mode picks the place in the current sentence: modes 1 and 2 add a condition to a pair,
// mode 3 adds an output or sets the instruction's device. In mode 0 the click changes nothing.
void CcvToolSelect::ModuleClick(CcvToolView& view, CsvRootVisual* moduleVisual,
                                CsvRootVisual* clicked) {
  CcdView* list = view.GetVisualList();
  CsmModule* module = ModuleOf(moduleVisual);
  CcdEditController& edit = CcdEditController::Instance();
  const int32_t mode = list->GetLinkMode();
  if (mode == 1 || mode == 2) {
    const int32_t pair = mode == 1 ? kFirstPair : kSecondPair;
    if (!module->CanAttachToCondition(clicked, 0, pair)) return;
    // A device the pair tests already only opens its test: nothing to record or save.
    const bool had = module->ConditionAccepts(clicked, 0, pair);
    if (CsmCondition* part = module->AddDeviceToLine(clicked, 0, pair)) {
      if (!had) view.ApplyChange(kLinkCause);
      edit.OpenLinkProperties(moduleVisual, part, clicked);
    } else {
      // CanAttachToCondition has already passed, so a null here means the pair did not take one
      // more input. The user gets the message and then the pair's first condition to edit, and no
      // change is applied.
      ShowTwoInputs();
      edit.OpenLinkProperties(moduleVisual, FirstOfPair(module, pair), clicked);
    }
    return;
  }
  if (mode != 3) return;
  const int32_t kind = CcvGetCurrentLineKind(module);
  if (kind >= 1 && kind <= 3) {
    bool added = false;
    CsmLineOutput* output = module->AddOutputToLine(clicked, added);
    view.InvalidateVisual(moduleVisual, false);
    view.InvalidateVisual(clicked, false);
    view.Notify(kHintLinksGrew, module);
    // An output that the sentence had before comes back with added still false: its dialog opens
    // all the same, but no change is applied.
    if (added) view.ApplyChange(kLinkCause);
    if (output) edit.OpenOutput(moduleVisual, output, clicked);
  } else if (kind == 4 || kind == 5 || kind == 9 || kind == 10 || kind == 14 || kind == 15) {
    if (!module->SetInstructionDevice(clicked)) return;
    view.InvalidateVisual(moduleVisual, false);
    view.InvalidateVisual(clicked, false);
    view.Notify(kHintLinksGrew, module);
    view.ApplyChange(kLinkCause);
    OpenEditor(kind, moduleVisual, clicked);
  }
}

// Pulling a link line from an active pair label into empty space clears that pair. From any other
// handle, only the feedback line is taken away.
void CcvToolSelect::DropLinkOnNothing(CcvToolView& view) {
  const CcvToolEvent& pressed = GetPressed();
  m_moved = 1;
  view.InvalidateFeedback();
  view.SetFeedback(nullptr, nullptr, 0);
  SetEditAnchor(view);
  CsmModule* module = ModuleOf(pressed.visual);
  if (module && (pressed.part == kFirstPair || pressed.part == kSecondPair) &&
      IsHandleLinkActive(view, pressed.visual, pressed.part)) {
    if (module->ClearConditions(pressed.part)) view.ApplyChange(kUnlinkCause);
    view.InvalidateVisual(pressed.visual, false);
  }
}

void CcvToolSelect::DropOnModuleHandle(CcvToolView& view, CsvRootVisual* pressed,
                                       CsvRootVisual* target) {
  CsmModule* module = ModuleOf(pressed);
  CcdEditController& edit = CcdEditController::Instance();
  const int32_t handle = GetPressed().part;
  // Shared ending for accepted drops. It is called after the module has taken the target and
  // before a dialog opens, so the link is applied as a change of its own.
  auto changed = [&] {
    view.InvalidateVisual(pressed, false);
    view.InvalidateVisual(target, false);
    view.Notify(kHintLinksGrew, module);
    view.ApplyChange(kLinkCause);
  };
  if (handle == kFirstPair || handle == kSecondPair) {
    if (!module->CanAttachToCondition(target, 0, handle)) return;
    const bool had = module->ConditionAccepts(target, 0, handle);
    if (CsmCondition* part = module->AddDeviceToLine(target, 0, handle)) {
      // Runs before changed(), so the adjusted timing belongs to the same change as the new time
      // condition.
      if (handle == kSecondPair && part->GetKind() == CsmKindTime)
        module->ApplySingleOutputTiming();
      if (!had) changed();
      edit.OpenLinkProperties(pressed, part, target);
    } else {
      ShowTwoInputs();
      edit.OpenLinkProperties(pressed, FirstOfPair(module, handle), target);
    }
    return;
  }
  if (handle != kKindLabel) return;
  const int32_t kind = CcvGetCurrentLineKind(module);
  // Fetched before the module is altered, so the visual can be looked up again by its object once
  // the change has been applied.
  CsoObject* object = target->GetOwner();
  switch (kind) {
    case 1:
    case 2:
    case 3: {
      bool added = false;
      if (CsmLineOutput* output = module->AddOutputToLine(target, added)) {
        view.InvalidateVisual(pressed, false);
        view.InvalidateVisual(target, false);
        view.Notify(kHintLinksGrew, module);
        if (added) view.ApplyChange(kLinkCause);
        // A dimmable LED's level is set by its own controlling device, not a dialog.
        CsdDevice* device = output->GetDevice();
        if (!device || device->GetKind() != CsdKindDimmableLED)
          edit.OpenOutput(pressed, output, target);
        return;
      }
      // The target was not accepted as an output, so it is tried as a graph source and then as a
      // control device. If both give null, the drop is ignored and no change is applied.
      CsmLineOutput* action = module->AddLEDsGraphSource(target);
      if (!action) action = module->LinkControlDevice(target);
      if (!action) return;
      changed();
      edit.OpenOutput(pressed, action, view.FindVisual(object));
      return;
    }
    case 4:
    case 9:
    case 10:
      if (!module->SetInstructionDevice(target)) return;
      changed();
      OpenEditor(kind, pressed, target);
      return;
    case 5:
      // A target accepted as the instruction's device ends the drop without a dialog. Only a
      // refused one is tried as the line's condition device.
      if (module->SetInstructionDevice(target)) {
        changed();
        return;
      }
      if (!module->SetLineConditionDevice(target)) return;
      changed();
      // The kind is read again because the local value dates from before SetLineConditionDevice; a
      // sentence that is now of kind 7 needs the memory editor instead of the counter editor.
      if (CcvGetCurrentLineKind(module) == 7)
        edit.EditMemory(pressed, target);
      else
        edit.EditCounter(pressed, target);
      return;
    case 6:
      if (!module->SetCallTarget(target)) return;
      changed();
      edit.EditCall(pressed, target);
      return;
    case 11:
      if (!module->SetResetTarget(target)) return;
      changed();
      edit.EditReset(pressed, target);
      return;
    case 14:
      // The second call runs only if the first refuses, so a target never fills both roles. The
      // drop is abandoned only when both refuse.
      if (!module->SetInstructionDevice(target) && !module->AddResultOperand(target)) return;
      changed();
      edit.EditResult(pressed, target);
      return;
    case 15:
      if (!module->SetInstructionDevice(target) && !module->SetSetterTarget(target)) return;
      changed();
      edit.EditSetter(pressed, target);
      return;
    default: return;
  }
}

// Chooses the action by the type of the object the line started from. The pressed visual must not
// be null; OnLButtonUp ensures this by calling here only for a press on a link handle.
void CcvToolSelect::DropLink(CcvToolView& view) {
  const CcvToolEvent& pressed = GetPressed();
  const CcvToolEvent& up = GetRecord(kLeftUp);
  if (up.logical.x != pressed.logical.x || up.logical.y != pressed.logical.y) m_moved = 1;
  view.InvalidateFeedback();
  view.SetFeedback(nullptr, nullptr, 0);
  SetEditAnchor(view);
  // Has to come before the branches below, since DropLinkOnNothing clears a pair only if the mode
  // of its label is already active.
  SetLinkModeForHandle(view, pressed.visual, pressed.part);
  CcdView* list = view.GetVisualList();
  CscSystem* system = view.GetSystem();
  CsoObject* o = pressed.visual->GetOwner();
  CsvRootVisual* u = up.visual;
  CsoObject* uo = u ? u->GetOwner() : nullptr;
  if (!o || !list || !system) return;
  CcdEntity& entity = system->GetEntity();
  const int32_t type = o->GetObjectType();
  if (type == CsoTypeMotor || type == CsoTypeServo) {
    CsvRootVisual* single = list->GetSingleSelection();
    CsmModule* module = ModuleOf(single);
    // The drop counts only in output mode and for a motor or servo the selected module can link
    // to. Released over nothing, uo is null and is passed on as such; a target that is not a
    // device is ignored.
    if (list->GetLinkMode() == 3 && module &&
        list->CanLink(nullptr, nullptr, pressed.visual, pressed.part) && (!uo || uo->IsDevice())) {
      if (CsmLineOutput* action = module->SetOutputControlDevice(o, uo)) {
        view.Notify(kHintModuleText, module);
        CcdEditController::Instance().OpenOutput(single, action, pressed.visual);
      }
    }
    return;
  }
  if (type == CsoTypeModule) {
    if (!u) return DropLinkOnNothing(view);
    DropOnModuleHandle(view, pressed.visual, u);
    return;
  }
  if (type == CsoTypeGate || type == CsoTypeOutPort || type == CsoTypeInPort) {
    // Links from these types run one way, from the pressed object to the target, unlike the
    // two-way link at the end.
    if (uo && entity.AddLink(o, uo)) view.ApplyChange(kLinkCause);
    return;
  }
  if (!u) return DropLinkOnNothing(view);
  if (!uo) return;
  // Both results are stored first so that both calls run. Written as one || expression, a
  // successful first call would skip the link back.
  const bool there = entity.AddLink(o, uo);
  const bool back = entity.AddLink(uo, o);
  if (there || back) view.ApplyChange(kLinkCause);
}

// How much is removed depends on the ends: with the selected module at one end the link mode
// narrows it, with another module all its conditions on the object go, and between plain objects
// both directions are unlinked.
void CcvToolSelect::ClickLink(CcvToolView& view, CsvRootVisual* a, CsvRootVisual* b) {
  CcdView* list = view.GetVisualList();
  CscSystem* system = view.GetSystem();
  if (!list || !system) return;
  view.InvalidateVisual(a, false);
  view.InvalidateVisual(b, false);
  bool changed = false;
  CsvRootVisual* single = list->GetSingleSelection();
  CsmModule* selected = list->IsSingleSelectedModule(nullptr) ? ModuleOf(single) : nullptr;
  if (selected && (a == single || b == single)) {
    CsvRootVisual* other = a == single ? b : a;
    switch (list->GetLinkMode()) {
      // Without a link mode the object leaves both pairs; in mode 1 it leaves only the first and
      // stays in the second if it is tested there too.
      case 0: changed = selected->RemoveFromAllConditions(other); break;
      case 1: changed = selected->RemoveFromConditions(other, 0, kFirstPair); break;
      case 2: changed = selected->RemoveFromConditions(other, 0, kSecondPair); break;
      case 3: {
        const int32_t kind = CcvGetCurrentLineKind(selected);
        if (kind >= 1 && kind <= 3) {
          changed = selected->RemoveOutputFromLine(other);
          view.Notify(kHintLinksShrank, selected);
        }
        break;
      }
      default: break;
    }
  } else if (CsmModule* module = ModuleOf(a)) {
    changed = module->RemoveFromAllConditions(b);
  } else if (CsmModule* module = ModuleOf(b)) {
    changed = module->RemoveFromAllConditions(a);
  } else if (a->GetOwner() && b->GetOwner()) {
    CcdEntity& entity = system->GetEntity();
    const bool there = entity.RemoveLink(a->GetOwner(), b->GetOwner());
    const bool back = entity.RemoveLink(b->GetOwner(), a->GetOwner());
    changed = there || back;
  }
  // The index is looked up after the removal, so a visual that is no longer in the list is not
  // repainted.
  if (list->FindItemIndex(a) >= 0) view.InvalidateVisual(a, false);
  if (list->FindItemIndex(b) >= 0) view.InvalidateVisual(b, false);
  if (changed) view.ApplyChange(kUnlinkCause);
}
