// The system's object management: registration, insertion and removal through the store
// and the views, the part objects of modules, composite creation, the values users set,
// media questions, board notifications and the update hints the system sends.
#include <unordered_set>
#include <vector>

#include "flowchart/module/module.h"
#include "media/picture/logical_palette.h"
#include "flowchart/sentences/line_array.h"
#include "scene/devices/device.h"
#include "scene/devices/led_display.h"
#include "scene/devices/value_device.h"
#include "scene/objects/entity.h"
#include "scene/objects/scene_object.h"
#include "shell/catalogue/catalogue.h"
#include "shell/catalogue/composite_builder.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"
#include "shell/system/system_document.h"

namespace {

// Sent as plain numbers through CscSystemDocument::UpdateViews, so the views must read the same
// values.
enum Hint : int32_t {
  kHintBoardChanged = 15,
  kHintBoardChecked = 16,
  kHintObjectRemoved = 20,
  kHintObjectInserted = 21,
  kHintObject28 = 28,
  kHintObjectChanged = 29,
  kHintBackground = 37,
  kHintPicture = 38,
  kHintPictureReplaced = 39,
  kHintMediaForgotten = 42,
  kHintSelection = 57,
};

// Causes go to ApplyChange, apart from the hints: a changed picture sends hint 38 to the views and
// then cause 156 to the document.
enum Cause : int32_t {
  kCauseBackground = 155,
  kCausePicture = 156,
  kCausePictureReplaced = 157,
};

// Objects of these types enter and leave the store without a device table refresh or a namesake
// update.
bool IsPlainType(int32_t type) {
  return type == 0 || type == 12 || type == 15 || type == 16;
}

// Parts that depend on a module's use of them: DropStaleLinks drops unused links to these types,
// and PurgeDeadObjects removes the ones no module uses.
bool IsValuePartType(int32_t type) {
  return (type >= 6 && type <= 10) || type == 13 || type == 20 || type == 31;
}

// One content slot of a module's sentences.
struct Slot {
  // Address of the CsdValue pointer inside the module's sentences, so writing through it changes
  // the module itself.
  void* slot;
  // What the slot held when the walk was made. The object may have been deleted since, so check
  // StillHolds before following it.
  CsoObject* object;
  int32_t kind;
  int32_t placement;
  // The visitor's active flag: an empty slot is filled only when this is set, and a refresh
  // releases filled slots where it is not.
  bool required;
};

// The slot is read as a CsdValue pointer and then converted to its CsoObject base; reading it
// directly as a CsoObject pointer would skip that conversion.
int32_t CollectSlot(void* userData, CsmModule*, void* slot, int32_t kind, int32_t index,
                    bool active) {
  auto* slots = static_cast<std::vector<Slot>*>(userData);
  CsoObject* object = slot ? *static_cast<CsdValue**>(slot) : nullptr;
  slots->push_back(Slot{slot, object, kind, index, active});
  return 1;
}

// The slots of the module as they are now; walking a copy lets the callbacks create and
// remove objects freely.
std::vector<Slot> SlotsOf(CsmModule& module) {
  // A module without lines yields an empty list, so the callers' loops simply do nothing.
  std::vector<Slot> slots;
  if (CsmLineArray* lines = module.Lines()) lines->VisitOperands(&module, &CollectSlot, &slots);
  return slots;
}

// Whether the slot still holds what it held when the slots were taken: a release empties
// every slot of the object it removes, and an object may sit in more than one.
bool StillHolds(const Slot& slot) {
  // Compares addresses only and never follows slot.object, which may already be freed. With one
  // part in slots A and B, releasing A can delete the part and empty B; B then reads null, differs
  // from the remembered address and is skipped.
  return slot.object && slot.slot &&
         static_cast<CsoObject*>(*static_cast<CsdValue**>(slot.slot)) == slot.object;
}

// Null and objects that are no modules give null, which lets the content methods below accept any
// object and return early.
CsmModule* AsModule(CsoObject* object) {
  return object && object->GetObjectType() == CsoTypeModule ? dynamic_cast<CsmModule*>(object)
                                                            : nullptr;
}

// Composite creation over this system's store and views.
class SystemComposites final : public CcdCompositeTarget {
 public:
  // Holds a reference to the system, so it must not outlive it; CreateObjectByCode keeps one on
  // the stack for a single call.
  explicit SystemComposites(CscSystem& system) : m_system(system) {}
  CsoObject* CreateFromCatalogue(int32_t code) override {
    return m_system.GetEntity().CreateFromCatalogue(code);
  }
  CsoObject* InsertObject(CsoObject* object) override { return m_system.InsertObject(object); }
  void RemoveObject(CsoObject* object) override { m_system.RemoveObject(object); }
  void ArrangeLinked(CsoObject* object) override { m_system.ArrangeLinked(object); }
  void MoveReferencesClear(CsoObject* object) override { m_system.ClearGroupOfReferences(object); }
  void MoveLinkTargetsClear(CsoObject* object) override { m_system.ClearGroupOfLinks(object); }
  void MoveContentClear(CsoObject* object) override { m_system.ClearGroupOfContent(object); }

 private:
  CscSystem& m_system;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Registration and insertion

void CscSystem::RegisterObject(CsoObject* object) {
  // An object still marked unregistered is left out of the store; InsertObject clears the mark
  // before it calls here.
  if (!object || object->GetUnregistered() != 0) return;
  m_entity.Add(object);
  // Detached copies keep their lists up to date but leave the device table and the names alone.
  if (!IsActive() || IsPlainType(object->GetObjectType())) return;
  m_entity.Refresh();
  if (auto* entity = dynamic_cast<CsoEntity*>(object)) {
    // No old name and one new name: the object joins the namesakes of its base name.
    // UnregisterObject passes the same name in the other position.
    const CxxTString name = entity->GetBaseName();
    m_entity.UpdateNamesakes(entity, nullptr, &name);
  }
}

// Mirrors RegisterObject. Detaching an entity leads here, which is why RemoveAllObjects sets
// m_removingAll around its detach pass.
void CscSystem::UnregisterObject(CsoObject* object) {
  if (!object || object->GetUnregistered() != 0) return;
  m_entity.Remove(object);
  if (!IsActive() || IsPlainType(object->GetObjectType())) return;
  if (m_removingAll) {
    // Nobody is left to rename or to give a pin to until the last has gone.
    m_pinsOutOfDate = true;
    return;
  }
  m_entity.Refresh();
  if (auto* entity = dynamic_cast<CsoEntity*>(object)) {
    const CxxTString name = entity->GetBaseName();
    m_entity.UpdateNamesakes(entity, &name, nullptr);
  }
}

// Takes over the object. After an exception it has been deleted and the answer is null, so a
// caller must not use its own pointer once null comes back.
CsoObject* CscSystem::InsertObject(CsoObject* object) {
  if (!object) return nullptr;
  try {
    // Only an object still marked unregistered is registered here; one already in the store just
    // gets its visuals, hint and content.
    if (object->GetUnregistered() != 0) {
      object->SetUnregistered(0);
      RegisterObject(object);
    }
    AddToViews(object);
    if (IsActive()) {
      UpdateAllViews(nullptr, kHintObjectInserted, object);
      MarkModified();
    }
    // Must follow AddToViews, because new parts are placed to the right of the module's visual.
    // Each part made here comes back through InsertObject by way of SystemComposites.
    CreateMissingContent(object);
    PlaceContent(object);
    return object;
  } catch (...) {
    // Undoes a half-finished insertion, including parts already put into the module's slots that
    // no other module uses.
    RemoveObject(object);
    return nullptr;
  }
}

// The clone goes through the same path as a new object, so required slots it leaves empty are
// filled with new parts.
CsoObject* CscSystem::InsertCopy(const CsoObject* object) {
  if (!object) return nullptr;
  CsoObject* copy = object->CloneFor(this, 0);
  return copy ? InsertObject(copy) : nullptr;
}

// The argument to CreateCaption tells the two kinds apart: 0 here, 1 for the scene caption.
CsoObject* CscSystem::NewSystemCaption() {
  return InsertObject(m_entity.CreateCaption(0));
}

CsoObject* CscSystem::NewSceneCaption() {
  return InsertObject(m_entity.CreateCaption(1));
}

// The builder works only through the adapter, so everything it inserts or removes passes through
// this system's store, views and hints.
CsoObject* CscSystem::CreateObjectByCode(int32_t code) {
  SystemComposites target(*this);
  return CcdCreateObjectByCode(target, code);
}

// ---------------------------------------------------------------------------------------
// Module content

void CscSystem::ReleaseSlot(CsmModule& module, void* slot, CsoObject* part) {
  // The slot is emptied first, otherwise the searches below would still count this use and the
  // part would never go. Take a part used by modules A and B: releasing A's only slot finds B, so
  // the part stays and just A's flagged link is removed. If A uses it in a second slot too, the
  // link also stays.
  module.LocateContent(slot, nullptr);
  if (!m_entity.FindModuleUsing(part))
    RemoveObject(part);
  else if (!module.InstructionsUse(part))
    m_entity.RemoveFlaggedLink(&module, part);
}

// Releases every filled slot, required or not, since the module itself is going;
// RefreshModuleContent releases only those no longer required.
void CscSystem::ReleaseContent(CsoObject* object) {
  CsmModule* module = AsModule(object);
  if (!module) return;
  for (const Slot& slot : SlotsOf(*module))
    if (StillHolds(slot)) ReleaseSlot(*module, slot.slot, slot.object);
}

void CscSystem::CreateMissingContent(CsoObject* object) {
  CsmModule* module = AsModule(object);
  if (!module) return;
  for (const Slot& slot : SlotsOf(*module)) {
    // Filled slots are kept as they are, and empty ones stay empty until the sentence requires
    // them.
    if (slot.object || !slot.required) continue;
    const int32_t code = CsoCatalogue::CodeOfKind(slot.kind);
    // Code 0 means there is nothing to create for this kind, and the slot stays empty.
    if (code == 0) continue;
    // The new object is already in the store and the views when it comes back; what remains is to
    // put it in the slot, link it and place it.
    CsoObject* made = CreateObjectByCode(code);
    if (!made || made == slot.object) continue;
    module->LocateContent(slot.slot, made);
    m_entity.AddLink(module, made);
    PlaceRightOf(made, module);
  }
}

void CscSystem::PlaceContent(CsoObject* object) {
  CsmModule* module = AsModule(object);
  if (!module) return;
  for (const Slot& slot : SlotsOf(*module)) {
    if (!slot.object) continue;
    // A shared part stays with the first module found using it. If A and B use one part and the
    // search answers A, placing B's content does not pull the part away from A.
    CsmModule* first = m_entity.FindModuleUsing(slot.object);
    if (first && first != module) continue;
    PlaceRightOf(slot.object, module);
  }
}

// CreateMissingContent links only the parts it makes itself; this covers required slots that were
// already filled. The FindLink test keeps a second link from being added.
void CscSystem::LinkRequiredContent(CsoObject* object) {
  CsmModule* module = AsModule(object);
  if (!module) return;
  for (const Slot& slot : SlotsOf(*module))
    if (slot.object && slot.required && !m_entity.FindLink(module, slot.object))
      m_entity.AddLink(module, slot.object);
}

namespace {

// Targets are gathered during the walk and unlinked after it, so the links do not change while
// they are being visited.
struct StaleLinks {
  CsmModule* module;
  std::vector<CsoObject*> targets;
};

// Picks links held by the module itself whose target is a value part its instructions no longer
// use. Links to other types are left alone.
int32_t CollectStale(CsoObject* holder, CsoObject* target, int32_t, void* userData) {
  auto* stale = static_cast<StaleLinks*>(userData);
  if (holder == stale->module && target && IsValuePartType(target->GetObjectType()) &&
      !stale->module->InstructionsUse(target))
    stale->targets.push_back(target);
  return 1;
}

}  // namespace

void CscSystem::DropStaleLinks(CsoObject* object) {
  CsmModule* module = AsModule(object);
  if (!module) return;
  StaleLinks stale{module, {}};
  m_entity.ForEachLinkOf(module, &CollectStale, &stale);
  for (CsoObject* target : stale.targets) m_entity.RemoveFlaggedLink(module, target);
}

// The order matters: release what is no longer required, create what is missing, link required
// parts, and only then drop links nothing uses. Each step takes its own fresh list of slots, so it
// sees what the step before it changed.
void CscSystem::RefreshModuleContent(CsoObject* object) {
  CsmModule* module = AsModule(object);
  if (!module) return;
  for (const Slot& slot : SlotsOf(*module))
    if (!slot.required && StillHolds(slot)) ReleaseSlot(*module, slot.slot, slot.object);
  CreateMissingContent(module);
  LinkRequiredContent(module);
  DropStaleLinks(module);
}

int32_t CscSystem::RefreshAllModules() {
  // A copy, because a refresh can create and remove objects. Each entry is looked up in the live
  // list before use, as a module removed along the way leaves a dangling pointer in the copy.
  CsoObjectArray modules = m_entity.GetModules();
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (m_entity.GetModules().IndexOf(modules.GetAt(i)) >= 0)
      RefreshModuleContent(modules.GetAt(i));
  // Runs after all modules are refreshed, when it is settled which parts are still in use.
  PurgeDeadObjects();
  return 1;
}

void CscSystem::PurgeDeadObjects() {
  // Walks backwards because removals shorten the list, and one removal may take several objects.
  // If a removal at index 4 leaves 2 entries, indices 3 and 2 are passed over and the walk goes on
  // at 1.
  for (int32_t i = m_entity.GetObjects().GetSize() - 1; i >= 0; --i) {
    if (i >= m_entity.GetObjects().GetSize()) continue;
    CsoObject* object = m_entity.GetObjects().GetAt(i);
    if (!object) continue;
    const int32_t type = object->GetObjectType();
    // Type 5 is purged here as well, although DropStaleLinks does not treat it as a value part.
    if ((type == 5 || IsValuePartType(type)) && !m_entity.FindModuleUsing(object))
      RemoveObject(object);
  }
}

// Walks the live list, not a copy: a module removed by RebuildLinks would make the loop skip the
// one after it.
void CscSystem::RebuildModuleLinks() {
  CsoObjectArray& modules = m_entity.GetModules();
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = AsModule(modules.GetAt(i))) module->RebuildLinks();
}

void CscSystem::NormaliseSwitches() {
  // The copy keeps the walk steady if the list changes, but its pointers are not looked up again,
  // so no module may be deleted during the loop.
  CsoObjectArray modules = m_entity.GetModules();
  for (int32_t i = 0; i < modules.GetSize(); ++i)
    if (CsmModule* module = AsModule(modules.GetAt(i))) module->NormaliseSwitchKinds();
}

// ---------------------------------------------------------------------------------------
// Removal and copying

int32_t CscSystem::RemoveObject(CsoObject* object) {
  // Deletes the object. The answer tells whether gate links were re-enabled, not whether the
  // removal worked: 0 is normal.
  if (!object) return 0;
  // Comes first, while the module's sentences can still be read; parts no other module uses are
  // removed by a nested call.
  ReleaseContent(object);
  if (IsActive()) {
    // Sent while the object is alive and still has its visuals, so that receivers can look at it.
    UpdateAllViews(nullptr, kHintObjectRemoved, object);
    MarkModified();
  }
  RemoveFromViews(object);
  // Other objects and lists must let go of the pointer before the delete below.
  m_entity.ForgetEverywhere(object);
  object->Detach();
  // Objects that are no entities do not unregister when detached.
  m_entity.Remove(object);
  delete object;
  // Done last, when the object no longer counts in the store.
  return m_entity.ReenableGateLinks() ? 1 : 0;
}

void CscSystem::CollectAllObjects(std::vector<CsoObject*>& objects,
                                  std::unordered_set<const CsoObject*>& seen) const {
  const CsoObjectArray& stored = m_entity.GetObjects();
  // Twice the stored count leaves room for parts found only in slots; it is an allowance, not a
  // limit.
  seen.reserve(seen.size() + static_cast<size_t>(stored.GetSize()) * 2);
  // Only entries added by this call are searched for parts. That search goes by index and rereads
  // the size, since push_back may move the vector and a part that is itself a module must be
  // searched too.
  const size_t first = objects.size();
  for (int32_t i = 0; i < stored.GetSize(); ++i)
    if (CsoObject* object = stored.GetAt(i); object && seen.insert(object).second)
      objects.push_back(object);
  // A part missing from the lists would otherwise outlive its module.
  for (size_t i = first; i < objects.size(); ++i)
    if (CsmModule* module = AsModule(objects[i]))
      for (const Slot& slot : SlotsOf(*module))
        if (slot.object && seen.insert(slot.object).second) objects.push_back(slot.object);
}

// Works in whole passes over the doomed objects (hints, views, detach, forget, delete), so none is
// freed while another may still refer to it. Going in reverse, parts found only through slots go
// before the stored objects.
void CscSystem::RemoveAllObjects() {
  std::vector<CsoObject*> doomed;
  std::unordered_set<const CsoObject*> going;
  // Has to precede ClearLists, because it reads the store's object list.
  CollectAllObjects(doomed, going);
  m_entity.ClearLists();
  if (IsActive())
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
      UpdateAllViews(nullptr, kHintObjectRemoved, *it);
      MarkModified();
    }
  // Each view gets the whole set in one call instead of one object at a time.
  m_symbol.RemoveObjects(going);
  m_scene.RemoveObjects(going);
  m_connect.RemoveObjects(going);
  // Detaching entities calls UnregisterObject, which now only sets m_pinsOutOfDate. Removing 200
  // devices thus costs one Refresh at the end instead of 200.
  m_removingAll = true;
  m_pinsOutOfDate = false;
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) (*it)->Detach();
  m_removingAll = false;
  // Every one of them goes, so they need not forget one another; and nothing else is asked
  // to forget one of them after it is freed.
  CsoObject::ForgetTogether(doomed);
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) delete *it;
  // Set only if this system is active and an object of a type that is not plain was unregistered;
  // otherwise the device table needs no new pass.
  if (m_pinsOutOfDate) m_entity.Refresh();
  m_pinsOutOfDate = false;
}

// The arrays run in parallel: index i holds an original and its copy, so oldObjects must be at
// least as long as newObjects.
void CscSystem::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  // Nothing reads it by name, but it has to stay a local here so that it lives through every remap
  // call below.
  const CsoRemapPlaces places(oldObjects);
  for (int32_t i = 0; i < newObjects.GetSize(); ++i)
    if (CsoObject* object = newObjects.GetAt(i)) object->RemapObjects(oldObjects, newObjects);
  m_entity.RemapLists(oldObjects, newObjects);
  m_gallery.RemapObjects(oldObjects, newObjects);
  m_symbol.RemapObjects(oldObjects, newObjects);
  m_scene.RemapObjects(oldObjects, newObjects);
  m_connect.RemapObjects(oldObjects, newObjects);
  // Done last, so that whatever remapping did to a copy's changed state, it ends up equal to its
  // original's.
  for (int32_t i = 0; i < newObjects.GetSize(); ++i) {
    CsoObject* copy = newObjects.GetAt(i);
    const CsoObject* original = oldObjects.GetAt(i);
    if (copy && original) copy->SetChanged(original->GetChanged());
  }
}

void CscSystem::FixLedReferences() {
  const CsoObjectArray& objects = m_entity.GetObjects();
  // Compared by address only: a stale reference must not be followed.
  auto fix = [&objects](CsoObject*& reference) {
    // The reference parameter lets this clear the display's own field, not a copy of the pointer.
    if (reference && objects.IndexOf(reference) < 0) reference = nullptr;
  };
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    if (!object || object->GetObjectType() != CsoTypeLEDs) continue;
    auto* leds = dynamic_cast<CsdLEDs*>(object);
    if (!leds) continue;
    // Pending content holds references of its own, so both contents are cleaned.
    for (CsdDeviceValueLEDs* content : {&leds->Content(), &leds->PendingContent()}) {
      fix(content->m_messageSource);
      fix(content->m_brightnessSource);
      for (CsoObject*& source : content->m_traceSources) fix(source);
    }
  }
}

void CscSystem::RefreshDeviceTable() {
  if (IsActive()) m_entity.Refresh();
}

// ---------------------------------------------------------------------------------------
// Values set by the user

bool CscSystem::AcceptsValueFor(const CsoObject* object) const {
  // The first match decides, so particular types are tested before the broad IsScreenInput and
  // IsOutputDevice questions. Inputs such as switches can be set in Design mode or during an
  // unpaused run, outputs only in Check mode. For example, with m_runMode 1 and the run paused,
  // IsSimulating is false and a switch is refused; in mode 2 a buggy is accepted and a switch is
  // not.
  if (!object) return false;
  const int32_t type = object->GetObjectType();
  if (type == CsoTypeRadioRX || type == CsoTypeGesture) return IsDesignOrSimulating();
  if (type == CsoTypeRadioTX) return m_runMode == kCheck;
  if (object->IsScreenInput()) return AcceptsUserInput();
  if (type == CsoTypeSwitch || type == CsoTypeLevel || type == CsoTypeAcceleration)
    return IsDesignOrSimulating();
  if (type == CsoTypeBuggy || type == CsoTypeOutPort) return m_runMode == kCheck;
  if (type == CsoTypeInPort) return IsDesignOrSimulating();
  if (object->IsOutputDevice()) return m_runMode == kCheck;
  if (type == CsoTypeResult || type == CsoTypeSetter) return m_runMode == kDesign;
  return false;
}

bool CscSystem::SetObjectValue(CsoObject* object, const CsdDeviceValue& value) {
  // Also turns away a null object.
  if (!AcceptsValueFor(object)) return false;
  auto* device = dynamic_cast<CsdDevice*>(object);
  if (!device) return false;
  // In Design mode the value becomes the stored setting and the document is told. In other modes
  // only the live value changes, and the document stays unmodified.
  if (IsDesignMode()) {
    device->SetSetting(value);
    NotifyDocumentValue(0);
  } else {
    device->SetValue(value);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Media

bool CscSystem::UsesMedia(const CaaMedia* item) const {
  if (!item) return false;
  // The cast is needed because the parts are reached through non-const calls; the question itself
  // is meant to change nothing.
  auto& self = const_cast<CscSystem&>(*this);
  return self.m_gallery.GetVisuals().AnyUsesMedia(item) || self.m_scene.UsesMedia(item) ||
         self.m_connect.UsesMedia(item) || m_entity.UsesMedia(item);
}

void CscSystem::ForgetMedia(CaaMedia* item) {
  if (!item) return;
  // Goes out before any reference is released. The hint carries no object, so the views do not
  // learn from it which item is going.
  if (IsActive()) UpdateAllViews(nullptr, kHintMediaForgotten, nullptr);
  m_gallery.GetVisuals().ReleaseMedia(item);
  m_scene.ForgetMedia(item);
  m_connect.ForgetMedia(item);
  m_entity.ForgetMedia(item);
}

void CscSystem::CollectMedia(CaaLogicalPalette& palette) {
  // The gallery and the store hand back colour arrays, which this adds one by one; the scene and
  // the board view add to the palette themselves.
  const auto add = [&palette](const CsvColourArray& colours) {
    for (COLORREF c : colours) palette.AddColour(c, 1);
  };
  CsvColourArray gallery;
  m_gallery.GetVisuals().CollectColours(gallery);
  add(gallery);
  m_scene.CollectColours(palette);
  m_connect.CollectColours(palette);
  CsvColourArray objects;
  m_entity.CollectMedia(objects);
  add(objects);
}

// ---------------------------------------------------------------------------------------
// Board notifications

void CscSystem::DiscardPalette() {
  // Does nothing for a system without a document or a media list.
  if (CcdMedia* media = GetDocumentPart()) media->DeletePalette();
}

// The hint comes last so that views repaint from the new device table and board. The refresh
// itself runs for an inactive system too.
void CscSystem::OnBoardChanged() {
  DiscardPalette();
  m_entity.Refresh();
  m_connect.RefreshBoard();
  if (IsActive()) UpdateAllViews(nullptr, kHintBoardChanged, nullptr);
}

void CscSystem::OnBoardChecked() {
  // A check that finds a different board takes the full change path and sends hint 15 instead of
  // 16.
  if (m_connect.HasBoardChanged()) {
    OnBoardChanged();
    return;
  }
  m_entity.Refresh();
  m_connect.RecheckBoard();
  if (IsActive()) UpdateAllViews(nullptr, kHintBoardChecked, nullptr);
}

// ---------------------------------------------------------------------------------------
// Change notifications

void CscSystem::UpdateAllViews(const void* sender, int32_t hint, CsoObject* object) {
  // The active test also guards the document pointer, since a system without a document is not
  // active.
  if (IsActive()) m_document->UpdateViews(sender, hint, object);
}

// Used for selection, visual and object-changed hints, which need only a document and go out even
// when this system is not its current one.
void CscSystem::UpdateAnyViews(int32_t hint, CsoObject* object) {
  if (m_document) m_document->UpdateViews(nullptr, hint, object);
}

void CscSystem::MarkModified() {
  if (IsActive()) m_document->SetModified(true);
}

// For user values: the document is told through OnValueChanged, not ApplyChange, so no cause is
// passed on.
void CscSystem::NotifyDocumentValue(int32_t value) {
  if (!IsActive()) return;
  m_document->OnValueChanged();
  MarkModified();
}

// Call it once the change is in the model, because ApplyChange records the undo snapshot.
void CscSystem::NotifyDocument(CsoObject* object, int32_t cause) {
  if (!IsActive()) return;
  m_document->ApplyChange(object, cause);
  // Whatever the document makes of the change, the document now differs from its file.
  MarkModified();
}

void CscSystem::NotifySelection() {
  UpdateAnyViews(kHintSelection, nullptr);
}

// A receiver must test for hint 28 before it touches the object slot; using this pointer as a
// CsoObject would be undefined.
void CscSystem::NotifyHint28(CsvRoot* visual) {
  // The hints' object slot is typed for scene objects; the views read this one back as
  // the visual it is.
  UpdateAnyViews(kHintObject28, reinterpret_cast<CsoObject*>(visual));
}

void CscSystem::NotifyObjectChanged(CsoObject* object) {
  UpdateAnyViews(kHintObjectChanged, object);
}

void CscSystem::OnBackgroundChanged() {
  if (!IsActive()) return;
  // The background's colours are part of the palette, so the old palette is dropped before the
  // views hear of the change.
  DiscardPalette();
  MarkModified();
  UpdateAllViews(nullptr, kHintBackground, nullptr);
  NotifyDocument(nullptr, kCauseBackground);
}

// Keeps the palette, unlike OnPictureReplaced, which discards it before notifying.
void CscSystem::OnPictureChanged(CsoObject* object) {
  if (!IsActive()) return;
  MarkModified();
  UpdateAllViews(nullptr, kHintPicture, object);
  NotifyDocument(object, kCausePicture);
}

void CscSystem::OnPictureReplaced(CsoObject* object) {
  if (!IsActive()) return;
  DiscardPalette();
  MarkModified();
  UpdateAllViews(nullptr, kHintPictureReplaced, object);
  NotifyDocument(object, kCausePictureReplaced);
}

// ---------------------------------------------------------------------------------------
// Views in one call

void CscSystem::AddToViews(CsoObject* object) {
  m_symbol.AddObject(object);
  m_scene.AddObject(object);
  m_connect.AddObject(object);
}

void CscSystem::RemoveFromViews(CsoObject* object) {
  m_symbol.RemoveObject(object);
  m_scene.RemoveObject(object);
  m_connect.RemoveObject(object);
}

// Mind the order: here the moved object comes first, while the views take the anchor first.
void CscSystem::PlaceRightOf(CsoObject* object, CsoObject* anchor) {
  m_symbol.PlaceRightOf(anchor, object);
  m_scene.PlaceRightOf(anchor, object);
  m_connect.PlaceRightOf(anchor, object);
}

// The first object is the anchor, so the two swap places on the way to PlaceRightOf. Nothing moves
// unless both are given.
void CscSystem::NotifyViewsPair(CsoObject* first, CsoObject* second, int32_t value) {
  if (first && second) PlaceRightOf(second, first);
}

// Only the system and scene views take part here and in ArrangeLinked; the connect view keeps its
// layout.
void CscSystem::PlaceBeside(CsoObject* source, CsoObject* copy) {
  m_symbol.PlaceBeside(source, copy);
  m_scene.PlaceBeside(source, copy);
}

void CscSystem::ArrangeLinked(CsoObject* object) {
  m_symbol.ArrangeLinked(object);
  m_scene.ArrangeLinked(object);
}

void CscSystem::ClearGroupOfContent(CsoObject* object) {
  m_symbol.ClearGroupOfContent(object);
  m_scene.ClearGroupOfContent(object);
  m_connect.ClearGroupOfContent(object);
}

void CscSystem::ClearGroupOfReferences(CsoObject* object) {
  m_symbol.ClearGroupOfReferences(object);
  m_scene.ClearGroupOfReferences(object);
  m_connect.ClearGroupOfReferences(object);
}

void CscSystem::ClearGroupOfLinks(CsoObject* object) {
  m_symbol.ClearGroupOfLinks(object);
  m_scene.ClearGroupOfLinks(object);
  m_connect.ClearGroupOfLinks(object);
}
