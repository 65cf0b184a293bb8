// The commands of the editable views: creating and placing, the module menu's commands on
// the edit controller's target, properties, delete, link and unlink, front and back,
// duplicate, the select tool and the gallery copies. Each command and its update rule read
// the same row.
#include <cstdint>

#include "drawing/visuals/visual_base.h"
#include "editing/create/create_commands.h"
#include "editing/edit/edit_controller.h"
#include "editing/tools/tool.h"
#include "editing/tools/tool_view.h"
#include "flowchart/module/module.h"
#include "scene/devices/device.h"
#include "scene/objects/object_array.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/parts/gallery.h"
#include "shell/system/system.h"

namespace {

// The first group holds command ids that UpdateCommand and ExecuteCommand both switch on, so a new
// id needs a case in each of them.
enum : int32_t {
  kCmdProperties = 32926,
  kCmdLink = 32927,
  kCmdUnlink = 32928,
  kCmdSelectTool = 32940,
  kCmdSounds = 33045,
  kCmdPhrases = 32997,
  kCmdEditPictures = 32996,
  kCmdDeviceProperties = 33028,
  kCmdCopyToGallery = 33030,
  kCmdFront = 33040,
  kCmdBack = 33041,
  kCmdCreateFromGallery = 33044,
  kCmdDuplicate = 33050,
  kCmdMerge = 51160,
  kCmdSeparate = 51161,
  kCmdChooseKind = 51162,
  kCmdEditName = 51163,
  kCmdRecordTarget = 51164,
  kCmdAddLine = 51165,
  kCmdDeleteLine = 51166,
  kCmdErase = 57632,
  // Not a command id: this is the cause passed to ApplyChange after a successful copy to the
  // gallery.
  kCauseGalleryCopy = 148,
};

// Answers null unless exactly one visual is marked, so GetHead is reached only when the selection
// has an entry. Commands that work on one object use this to refuse a multiple selection.
CsvRootVisual* SingleSelected(CcdView* list) {
  if (!list || list->GetMarkedCount() != 1) return nullptr;
  return CsvVisualOf(dynamic_cast<CsvRoot*>(list->GetSelection().GetHead()));
}

CsoObject* SingleObject(CcdView* list) {
  CsvRootVisual* v = SingleSelected(list);
  return v ? v->GetOwner() : nullptr;
}

// The object types that may be copied into the gallery.
bool CanCopyToGallery(const CsoObject* object) {
  // The null test lets UpdateCommand pass a visual's owner without checking it. Types outside the
  // list can still pass by kind or by being a screen input.
  if (!object) return false;
  switch (object->GetObjectType()) {
    case 1: case 2: case 3: case 4: case 14: case 15: case 17: case 19: case 21: case 23:
    case 25: case 32: case 34: case 37:
      return true;
    default:
      return object->GetKind() == CsdKindPiezoSounder || object->IsScreenInput();
  }
}

// The module commands act on the edit controller's target, in the content view of the
// target's system for its current view mode.
CsvRoot* Target() { return CcdEditController::Instance().GetTargetVisual(); }
// Null both when there is no target and when the target belongs to something other than a module,
// so callers need only one test.
CsmModule* TargetModule() {
  CsvRoot* target = Target();
  return target ? dynamic_cast<CsmModule*>(target->GetOwner()) : nullptr;
}
// The view is found through the target's own system and not through this tool view's list, so
// merging and separating follow the target. A non-null result also proves that Target() is not
// null.
CcdView* TargetView() {
  CsmModule* module = TargetModule();
  CscSystem* system = module ? module->GetOwner() : nullptr;
  return system ? system->GetCurrentView() : nullptr;
}

}  // namespace

// The return value says whether the id is handled here, while state says whether it may run now.
// False therefore means an unknown id, not a greyed command.
bool CcvToolView::UpdateCommand(int32_t id, CommandState& state) {
  CcdView* list = GetVisualList();
  CscSystem* system = GetSystem();
  const bool design = system && system->IsDesignMode();
  const bool selection = list && list->GetMarkedCount() > 0;
  // Reset before the cases run, because the gallery copy case ORs into enabled and most cases
  // leave checked untouched.
  state = CommandState{};
  // Creating commands are recognised by a nonzero code before the switch is reached. Such a
  // command is shown checked while the current tool is the placing tool and holds the same code.
  if (const int32_t code = WrenCreateCode(id)) {
    state.enabled = design;
    auto* place = dynamic_cast<CcvToolBarCreate*>(CcvTool::Current);
    state.checked = design && place && place->GetCode() == code;
    return true;
  }
  switch (id) {
    case kCmdCreateFromGallery:
      // design is true only when there is a system, so the && also guards the pointer.
      state.enabled = design && system->GetGallery().GetMarkedCount() > 0;
      return true;
    // Enabled without looking at mode, selection or target. ExecuteCommand tests the target
    // itself, and without one these commands do nothing.
    case kCmdMerge: case kCmdSeparate: case kCmdChooseKind:
    case kCmdRecordTarget: case kCmdAddLine: case kCmdDeleteLine:
      state.enabled = true;
      return true;
    // These open the edit controller's dialogs: greyed while the one they open is not there.
    case kCmdEditName:
      state.enabled = CcdEditController::HasDialogs();
      return true;
    case kCmdProperties:
    case kCmdDeviceProperties: {
      // Properties need the active view and a single object, but not design mode. The device
      // command additionally refuses modules, which the general one accepts.
      CsoObject* object = IsActiveView() ? SingleObject(list) : nullptr;
      state.enabled = object && object->HasProperties() &&
                      (id == kCmdProperties || object->GetObjectType() != CsoTypeModule) &&
                      CcdEditController::CanOpenProperties(object, kCsvFace);
      return true;
    }
    case kCmdSounds:
    case kCmdPhrases:
    case kCmdEditPictures: {
      // Unlike properties, these also need design mode and a device; each id then asks the
      // controller about its own editor.
      CsoObject* object = IsActiveView() && design ? SingleObject(list) : nullptr;
      state.enabled = object && object->IsDevice() &&
                      (id == kCmdSounds    ? CcdEditController::CanEditObjectSound()
                       : id == kCmdPhrases ? CcdEditController::CanEditDeviceTexts()
                                           : CcdEditController::CanChoosePictures());
      return true;
    }
    case kCmdErase: case kCmdFront: case kCmdBack: case kCmdDuplicate:
      state.enabled = design && IsActiveView() && selection;
      return true;
    case kCmdLink:
    case kCmdUnlink:
      // The first argument false only asks whether the pairs could be linked or unlinked;
      // ExecuteCommand passes true to do it. Using one method for both keeps the menu and the
      // action in agreement.
      state.enabled = LinkSelectedPairs(false, id == kCmdLink);
      return true;
    case kCmdSelectTool:
      state.enabled = design;
      state.checked = CcvTool::Current && CcvTool::Current->GetId() == kToolSelect;
      return true;
    case kCmdCopyToGallery:
      // One copyable object is enough to enable the command, even if others in the selection are
      // not copyable.
      if (design && list)
        for (CxObject* entry : list->GetSelection())
          if (auto* v = dynamic_cast<CsvRoot*>(entry))
            state.enabled = state.enabled || CanCopyToGallery(v->GetOwner());
      return true;
    default:
      return false;
  }
}

// Runs the update rule first, so a command cannot act under conditions in which its menu entry
// would be grey. A disabled command still answers true, because the id was recognised.
bool CcvToolView::ExecuteCommand(int32_t id) {
  CommandState state;
  if (!UpdateCommand(id, state)) return false;
  // A command the menu still showed after its state changed does nothing.
  if (!state.enabled) return true;
  CcdEditController& edit = CcdEditController::Instance();
  CcdView* list = GetVisualList();
  if (const int32_t code = WrenCreateCode(id)) {
    StartCreate(code);
    return true;
  }
  switch (id) {
    case kCmdCreateFromGallery: CreateFromGallery(); break;
    case kCmdMerge:
      if (CcdView* view = TargetView()) view->MergeSelectedModules();
      break;
    case kCmdSeparate:
      if (CcdView* view = TargetView()) view->SeparateModule(Target());
      break;
    case kCmdChooseKind:
      if (Target()) edit.OpenCreateMenu(Target(), false);
      break;
    case kCmdEditName:
      if (Target()) edit.EditName(Target());
      break;
    case kCmdRecordTarget:
      if (Target()) edit.RecordModuleTarget(Target());
      break;
    case kCmdAddLine:
      if (CsmModule* module = TargetModule()) {
        module->AddLine();
        // The menu opens on the target right after its line is added, with true where choosing a
        // kind passes false.
        edit.OpenCreateMenu(Target(), true);
      }
      break;
    case kCmdDeleteLine:
      if (CsmModule* module = TargetModule()) module->DeleteLine();
      break;
    case kCmdProperties:
    case kCmdDeviceProperties:
      // The controller is a shared instance, so it is given this view's document and window before
      // the dialog opens; otherwise it would keep those set by an earlier caller.
      edit.SetDocument(GetDocumentHandle());
      edit.SetWindow(GetWindowHandle());
      edit.OpenProperties(SingleSelected(list), kCsvFace, 0);
      break;
    case kCmdSounds:
      if (auto* device = dynamic_cast<CsdDevice*>(SingleObject(list))) device->EditSounds();
      break;
    case kCmdPhrases:
      if (auto* device = dynamic_cast<CsdDevice*>(SingleObject(list))) device->EditPhrases();
      break;
    case kCmdEditPictures: edit.EditPictures(SingleSelected(list)); break;
    case kCmdErase: DeleteSelection(); break;
    case kCmdLink: LinkSelectedPairs(true, true); break;
    case kCmdUnlink: LinkSelectedPairs(true, false); break;
    case kCmdFront: BringToFront(); break;
    case kCmdBack: SendToBack(); break;
    case kCmdDuplicate: Duplicate(); break;
    case kCmdSelectTool: OnSelectTool(); break;
    case kCmdCopyToGallery:
      // Being enabled implies design mode and a list, so neither the system nor list is null here.
      // The change is applied only if the copy reports success.
      if (GetSystem()->GetGallery().CopySelectionToGallery(*list)) ApplyChange(kCauseGalleryCopy);
      break;
    default: break;
  }
  return true;
}

void CcvToolView::OnSelectTool() {
  CscSystem* system = GetSystem();
  // The tools are created before Find looks one up. Outside design mode the select tool is not
  // used and the saved tool comes back instead.
  CcvTool::CreateProgramTools();
  if (system && system->IsDesignMode())
    CcvTool::Current = CcvTool::Find(kToolSelect);
  else
    CcvTool::RestoreSaved();
}

bool CcvToolView::CreateFromGallery() {
  CscSystem* system = GetSystem();
  if (!system || !system->IsDesignMode()) return false;
  // Marks that objects are being created for as long as the gallery call runs.
  m_creating = true;
  bool made = false;
  try {
    made = system->GetGallery().CreateFromGallery(GetWindowSelection());
  } catch (...) {
    // Cleared on the exception path too, since the flag would otherwise stay set after a failed
    // creation.
    m_creating = false;
    throw;
  }
  m_creating = false;
  if (!made) return false;
  // Reached only when something was made. The placing tool becomes current first and then begins
  // on this view; the cast relies on the tool registered under kToolPlace being a
  // CcvToolBarCreate.
  CcvTool::MakeCurrent(kToolPlace, false);
  auto* place = static_cast<CcvToolBarCreate*>(CcvTool::Find(kToolPlace));
  return place && place->Begin(*this, nullptr, 0);
}
