/*
 * Forwards the visuals' requests to the system, its document part or its current view, and reads
 * module facts from plain object pointers. CurrentView and ModuleOf do the null and type tests, so
 * a missing system, view or module ends in a null pointer, 0, -1 or no action. The class holds no
 * state; CscInstallVisualServices registers one static instance of it.
 */
#include "shell/system/visual_services.h"

#include "drawing/visuals/visual_base.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "media/items/media_manager.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

namespace {

// The type code is tested before the cast, so an object needs both the module type and the
// CsmModule class to be accepted.
const CsmModule* ModuleOf(const CsoObject* object) {
  return object && object->GetObjectType() == CsoTypeModule
             ? dynamic_cast<const CsmModule*>(object)
             : nullptr;
}

CcdView* CurrentView(CscSystem* system) { return system ? system->GetCurrentView() : nullptr; }

}  // namespace

void CscVisualServices::NotifyHint28(CscSystem* system, CsvRoot* visual) {
  if (system && visual) system->NotifyHint28(visual);
}

void CscVisualServices::NotifyDocumentValue(CscSystem* system, int32_t value) {
  if (system) system->NotifyDocumentValue(value);
}

void CscVisualServices::SetObjectValue(CscSystem* system, CsoObject* object,
                                       const CsdDeviceValue& value) {
  if (system) system->SetObjectValue(object, value);
}

CaaMediaManager* CscVisualServices::GetMediaManager(CscSystem* system) {
  // The document part is itself the media manager, so the pointer converts without a lookup.
  return system ? system->GetDocumentPart() : nullptr;
}

const int32_t* CscVisualServices::KindInfo(int32_t kind) {
  // kKindRows is one past the last row, so it is refused like a negative kind.
  if (kind < 0 || kind >= CcdMedia::kKindRows) return nullptr;
  return CcdMedia::KindInfo(kind).data();
}

CaaMedia* CscVisualServices::GetResourceMedia(CaaMediaManager* manager, uint32_t id) {
  return manager ? manager->GetResourceMedia(nullptr, id, true, false) : nullptr;
}

CsvRoot* CscVisualServices::GetSingleSelection(CscSystem* system) {
  CcdView* view = CurrentView(system);
  return view ? view->GetSingleSelection() : nullptr;
}

int32_t CscVisualServices::GetItemState(CscSystem* system, const CsvRoot* visual) {
  CcdView* view = CurrentView(system);
  // The view takes a non-const visual, hence the cast. A null visual answers 0 without reaching
  // the view.
  return view && visual ? view->GetItemState(const_cast<CsvRoot*>(visual)) : 0;
}

int32_t CscVisualServices::GetLinkMode(CscSystem* system) {
  CcdView* view = CurrentView(system);
  return view ? view->GetLinkMode() : 0;
}

int32_t CscVisualServices::GetModuleLineCount(const CsoObject* object) {
  const CsmModule* module = ModuleOf(object);
  return module ? module->GetLineCount() : 0;
}

int32_t CscVisualServices::GetModuleCurrentLine(const CsoObject* object) {
  const CsmModule* module = ModuleOf(object);
  // The answer is -1 rather than 0 because 0 is itself a line index.
  return module ? module->GetCurrentLineIndex() : -1;
}

int32_t CscVisualServices::GetModuleLineKind(const CsoObject* object, int32_t index) {
  const CsmModule* module = ModuleOf(object);
  CsmLine* line = module ? module->GetLineAtOrNull(index) : nullptr;
  // A kind of 0 covers both an object that is no module and an index without a line.
  return line ? line->GetKind() : 0;
}

uint32_t CscVisualServices::StdPictureId(int32_t n) { return CcdMedia::StdPictureId(n); }

CsvShellServices* CscInstallVisualServices() {
  // A local static outlives the callers that hold the registered pointer during the run, and a
  // second call registers the same object again.
  static CscVisualServices services;
  return CsvSetShellServices(&services);
}

// A note or art picture the panes show is not drawn in the scene as well.
bool CscVisualServices::IsNotesPicture(CscSystem* system, const CsvRoot* visual) {
  return system && system->GetNotes().Query(visual);
}
