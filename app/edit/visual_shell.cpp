/*
 * Answers the requests of the drawing layer by forwarding them to the system, its current view,
 * the edit controller or the media manager. The adapter keeps no state of its own: the objects it
 * needs come in as arguments, are looked up during the call or are the edit controller's single
 * instance. Queries that find no target give a neutral value. CcdInstallVisualShell registers the
 * one adapter.
 */
#include "app/edit/visual_shell.h"

#include "app/edit/edit_controller.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_services.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "media/items/media_manager.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

namespace {

// The type code is tested before the cast, so null and objects of other types both give null and
// the module queries below need one test only.
const CsmModule* ModuleOf(const CsoObject* object) {
  return object && object->GetObjectType() == CsoTypeModule
             ? dynamic_cast<const CsmModule*>(object)
             : nullptr;
}

class VisualShell final : public CsvShellServices {
 public:
  void NotifyHint28(CscSystem* system, CsvRoot* visual) override {
    // The hint carries the visual's owner, not the visual itself.
    if (system && visual) system->NotifyHint28(visual->GetOwner());
  }
  void NotifyDocumentValue(CscSystem* system, int32_t value) override {
    if (system) system->NotifyDocumentValue(value);
  }
  void SetObjectValue(CscSystem* system, CsoObject* object, const CsdDeviceValue& value) override {
    if (system) system->SetObjectValue(object, value);
  }
  void OpenProperties(CsvRoot* visual, int32_t part, int32_t flag) override {
    CcdEditController::Instance().OpenProperties(visual, part, flag);
  }
  void SetEditAnchor(void* view) override {
    // The visual's view is the tool view that shows it; the window it stands for is the
    // edit controller's anchor.
    if (view) CcdEditController::Instance().SetWindow(view);
  }
  CaaMediaManager* GetMediaManager(CscSystem* system) override {
    return system ? system->GetDocumentPart() : nullptr;
  }
  const int32_t* KindInfo(int32_t kind) override {
    // `kind` picks a table row, so both ends are checked; kKindRows itself is the first value
    // refused. The caller gets a bare pointer without a length.
    if (kind < 0 || kind >= CcdMedia::kKindRows) return nullptr;
    return CcdMedia::KindInfo(kind).data();
  }
  CaaMedia* GetResourceMedia(CaaMediaManager* manager, uint32_t id) override {
    return manager ? manager->GetResourceMedia(nullptr, id, true, false) : nullptr;
  }
  void ReleaseMedia(CaaMediaManager* manager, CaaMedia*& item) override {
    // Without a manager the base class handles the item, so the release is not skipped.
    if (manager)
      manager->ReleaseMedia(item);
    else
      CsvShellServices::ReleaseMedia(manager, item);
  }
  CsvRoot* GetSingleSelection(CscSystem* system) override {
    // The view is looked up on each call and never stored, so a change of the current view takes
    // effect at once.
    CcdView* view = system ? system->GetCurrentView() : nullptr;
    return view ? view->GetSingleSelection() : nullptr;
  }
  int32_t GetItemState(CscSystem* system, const CsvRoot* visual) override {
    CcdView* view = system ? system->GetCurrentView() : nullptr;
    return view && visual ? view->GetItemState(const_cast<CsvRoot*>(visual)) : 0;
  }
  int32_t GetLinkMode(CscSystem* system) override {
    CcdView* view = system ? system->GetCurrentView() : nullptr;
    return view ? view->GetLinkMode() : 0;
  }
  int32_t GetModuleLineCount(const CsoObject* object) override {
    const CsmModule* module = ModuleOf(object);
    return module ? module->GetLineCount() : 0;
  }
  int32_t GetModuleCurrentLine(const CsoObject* object) override {
    const CsmModule* module = ModuleOf(object);
    // Here -1 means no module, because 0 would read as an index.
    return module ? module->GetCurrentLineIndex() : -1;
  }
  int32_t GetModuleLineKind(const CsoObject* object, int32_t index) override {
    const CsmModule* module = ModuleOf(object);
    CsmLine* line = module ? module->GetLineAtOrNull(index) : nullptr;
    // A missing module, a missing line and a line of kind 0 all look the same to the caller.
    return line ? line->GetKind() : 0;
  }
  uint32_t StdPictureId(int32_t n) override { return CcdMedia::StdPictureId(n); }
};

}  // namespace

CsvShellServices* CcdInstallVisualShell() {
  // The static is built on the first call and lives until the program ends, so the registered
  // pointer stays valid; a second call registers the same object again.
  static VisualShell shell;
  return CsvSetShellServices(&shell);
}
