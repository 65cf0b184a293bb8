#include "editing/edit/selection_edit.h"

#include <algorithm>
#include <vector>

#include "drawing/visuals/visual_base.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/content_views.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "shell/system/system_document.h"

namespace {

std::vector<CsoObject*> SelectedObjects(CcdView& view) {
  std::vector<CsoObject*> objects;
  for (auto* item : view.GetSelection().Items())
    if (auto* visual = dynamic_cast<CsvRoot*>(item))
      if (CsoObject* owner = visual->GetOwner()) objects.push_back(owner);
  return objects;
}

bool Contains(const std::vector<CsoObject*>& objects, const CsoObject* object) {
  return std::find(objects.begin(), objects.end(), object) != objects.end();
}

// A module that stays after the deletion and still uses the object.
bool UsedByStayingModule(CscSystem& system, const std::vector<CsoObject*>& deleted,
                         const CsoObject* object) {
  const CsoObjectArray& objects = system.GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* other = objects.GetAt(i);
    if (other && other->GetObjectType() == CsoTypeModule && !Contains(deleted, other) &&
        other->UsesObject(object))
      return true;
  }
  return false;
}

}  // namespace

bool CcdDeleteSelection(CscSystem& system, CcdView& view, bool record) {
  if (view.GetMarkedCount() == 0) return false;
  // The linked objects go with the selection, but a device that another module still
  // uses is spared: deleting one module must not take another module's devices with it.
  const std::vector<CsoObject*> selected = SelectedObjects(view);
  for (CsoObject* owner : selected) {
    for (int32_t i = 0; i < owner->GetLinkCount(); ++i) {
      CsoObject* target = owner->GetLinkTarget(i);
      if (!target || Contains(selected, target) || UsedByStayingModule(system, selected, target))
        continue;
      if (CsvRootVisual* visual = view.FindItem(target))
        if (!view.IsMarked(visual)) view.MarkItem(visual);
    }
  }
  // The hint carries the list being deleted: the views clear their own selection only
  // when the list is another view's.
  system.UpdateAllViews(nullptr, kHintDeleteBegin, reinterpret_cast<CsoObject*>(&view.GetSelection()));
  while (view.GetMarkedCount() > 0) {
    CsvRootVisual* visual = view.PopMarked();
    if (CsoObject* object = visual ? visual->GetOwner() : nullptr) system.RemoveObject(object);
  }
  system.NormaliseSwitches();
  system.UpdateAllViews(nullptr, kHintDeleteEnd, nullptr);
  if (CscSystemDocument* document = record ? system.GetDocument() : nullptr)
    document->ApplyChange(nullptr, kCauseDelete);
  return true;
}

bool CcdLinkSelectedPairs(CscSystem& system, CcdView& view, bool apply, bool link) {
  if (!system.IsDesignMode() || system.GetViewMode() == 2) return false;
  CcdEntity& entity = system.GetEntity();
  const std::vector<CsoObject*> selected = SelectedObjects(view);
  bool found = false;
  for (CsoObject* a : selected) {
    for (CsoObject* b : selected) {
      if (!apply) {
        if (link ? entity.CanAddLink(a, b) : entity.CanRemoveLink(a, b)) return true;
        continue;
      }
      if (link ? entity.AddLink(a, b) : entity.RemoveLink(a, b)) found = true;
    }
  }
  return found;
}
