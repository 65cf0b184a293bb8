/*
 * Implements the flowchart module: a list of sentences, a table of links to the scene objects they
 * involve, and a workspace with the run position. The module owns the list and the workspace and
 * frees both. Edits that add an object offer it to the sentences first and then refresh the usage
 * recorded in the links, while RebuildLinks derives the whole table from the sentences again.
 * Sentences of kind 6 call other modules, and the resulting graph is searched for circles on
 * loading and on request.
 */
#include "flowchart/module/module.h"

#include <stdexcept>
#include <typeinfo>

#include "base/persist/archive.h"
#include "base/persist/class_startup.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "scene/devices/device.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"

namespace {

// The sentence lists that modules hold. A damaged file can hand one list to two
// modules; the second must not take it, or both would delete it.
std::set<const CsmLineArray*>& OwnedLists() {
  // Built on the first call, so it exists for any module, even one created while other static
  // objects are still being set up.
  static std::set<const CsmLineArray*> lists;
  return lists;
}

// Bundles the caller's visitor with its data, because the sentence list passes on a single user
// pointer. VisitSlot unpacks it and drops the arguments that a CsoContentVisitor does not take.
struct ContentVisit {
  CsoContentVisitor visitor;
  void* userData;
};

int32_t VisitSlot(void* userData, CsmModule*, void* slot, int32_t, int32_t, bool) {
  auto* visit = static_cast<ContentVisit*>(userData);
  return visit->visitor(slot, visit->userData);
}

}  // namespace

CsmModule::CsmModule() {
  SetCodes(CsoTypeModule, GetKind());
}

// DeleteLines is used instead of a plain delete because it also takes the list out of the owned
// set.
CsmModule::~CsmModule() {
  WithdrawFromLiveObjects();
  DeleteLines();
  delete m_workspace;
  m_workspace = nullptr;
  m_links.RemoveAll();
}

void CsmModule::CreateSceneVisual() {
  CsvRoot* visual = nullptr;
  // The pointer is declared outside the try block so that the handler can pass on whatever was
  // created; it is still null if the creation itself threw.
  try {
    visual = CsoCreateVisual("CsvModule", this);
    SetSceneVisual(visual);
  } catch (...) {
    AbortSceneVisual(visual);
  }
}

void CsmModule::CreateSystemVisual() {
  CsvRoot* visual = nullptr;
  try {
    visual = CsoCreateVisual("CsvModule", this);
    SetSystemVisual(visual);
  } catch (...) {
    AbortSystemVisual(visual);
  }
}

// A new module starts with exactly one sentence, whose kind comes from info.variant, and both the
// run index and the edit line point at it. The base goes first because the workspace is built from
// GetOwner().
void CsmModule::Initialise(const CsoCreateInfo& info) {
  CsoEntity::Initialise(info);
  SetWorkspace(new CsmWorkspace(GetOwner()));
  CsmLineArray* lines = GetLines();
  CsmLineCreate create;
  create.module = this;
  create.kind = info.variant;
  lines->AppendLine(create);
  m_workspace->SetIndex(0);
  m_editLine = 0;
  SetChanged();
}

// Takes ownership. The check for the same pointer matters: without it the workspace would be
// deleted and then kept. Null is accepted and leaves the module without one.
void CsmModule::SetWorkspace(CsmWorkspace* workspace) {
  if (workspace == m_workspace) return;
  delete m_workspace;
  m_workspace = workspace;
}

// Answers null on any failure, after detaching and deleting the half-made copy. Initialise adds a
// first sentence of variant 0, but CopyFrom starts a fresh list, so that sentence does not survive
// in the copy.
CsmModule* CsmModule::CreateInstance(CscSystem* owner, int32_t unregistered) const {
  CsmModule* copy = nullptr;
  try {
    copy = new CsmModule;
    CsoCreateInfo info;
    info.system = owner;
    info.unregistered = unregistered;
    info.objectType = GetObjectType();
    info.kind = GetKind();
    info.variant = 0;
    copy->Initialise(info);
    copy->CopyFrom(*this);
    return copy;
  } catch (...) {
    if (copy) {
      copy->Detach();
      delete copy;
    }
    return nullptr;
  }
}

void CsmModule::CopyFrom(const CsmModule& other) {
  // Needed for more than speed: GetLines below would delete the source's own sentences before they
  // could be copied.
  if (this == &other) return;
  AssignEntity(other);
  if (GetSceneVisual() && other.GetSceneVisual())
    GetSceneVisual()->CopySettings(*other.GetSceneVisual());
  if (GetSystemVisual() && other.GetSystemVisual())
    GetSystemVisual()->CopySettings(*other.GetSystemVisual());
  m_links.Assign(other.m_links);
  CsmLineArray* lines = GetLines();
  if (other.m_lines) lines->CopyFrom(*other.m_lines);
  m_calledOnly = other.m_calledOnly;
  if (!m_workspace) m_workspace = new CsmWorkspace(GetOwner());
  if (other.m_workspace) m_workspace->CopyFrom(*other.m_workspace);
  m_editLine = other.m_editLine;
  // The edit line is carried over, but the run position is not: a copy begins at its first
  // sentence.
  m_workspace->SetIndex(0);
}

// Not a plain getter: it deletes the current sentences and answers a new, empty list that the
// module owns. Code that only wants to read must use GetLineAt or GetLineCount instead.
CsmLineArray* CsmModule::GetLines() {
  DeleteLines();
  m_lines = new CsmLineArray;
  OwnedLists().insert(m_lines);
  return m_lines;
}

// Takes ownership of the list and enters it in the owned set. Null is allowed and leaves the
// module without sentences, which the other methods check for.
void CsmModule::SetLines(CsmLineArray* lines) {
  if (lines == m_lines) return;
  DeleteLines();
  m_lines = lines;
  if (m_lines) OwnedLists().insert(m_lines);
}

void CsmModule::DeleteLines() {
  if (!m_lines) return;
  // An address left in the set would make a later list allocated at the same place look as if
  // another module held it, and loading would then reject it.
  OwnedLists().erase(m_lines);
  m_lines->DeleteAll();
  delete m_lines;
  m_lines = nullptr;
}

// Hands the list to the caller, who must delete it or give it to a module. Leaving the owned set
// lets another module take it through SetLines; this one then has no sentences.
CsmLineArray* CsmModule::TakeLines() {
  CsmLineArray* lines = m_lines;
  if (lines) OwnedLists().erase(lines);
  m_lines = nullptr;
  return lines;
}

void CsmModule::Serialize(CxxArchive& archive) {
  CsoEntity::Serialize(archive);
  m_links.Serialize(archive);
  if (archive.IsStoring()) {
    CsmWriteLineArray(archive, m_lines);
    CsoPutI32(archive, m_calledOnly);
    CsoWriteObject(archive, m_workspace);
    return;
  }
  // Goes before the read so that the old list has left the owned set when the new one is looked up
  // there.
  DeleteLines();
  CsmLineArray* lines = CsmReadLineArray(archive);
  if (lines && OwnedLists().count(lines)) archive.Fail(kArchiveEmptyObject);
  SetLines(lines);
  m_calledOnly = CsoGetI32(archive);
  SetWorkspace(CsoReadObject<CsmWorkspace>(archive));
  // A file may hold no workspace; later code such as CopyFrom and the run index expects to find
  // one.
  if (!m_workspace) m_workspace = new CsmWorkspace(GetOwner());
  m_editLine = 0;
  // A call target that closes a circle of calls would run the modules into each other
  // without end; such a call loses its target.
  if (m_lines) {
    // Runs after SetLines, so this module's own calls are part of the graph. If B already calls A
    // and A is now read with a call to B, B->CallsModule(A) is true and A's call is cleared, while
    // B's stays. The target == this test catches a module that calls itself directly.
    for (int32_t i = 0; i < m_lines->GetCount(); ++i) {
      CsmLine* line = m_lines->LineAt(i);
      if (!line || line->GetKind() != 6) continue;
      CsmModule* target = line->CallPart().m_target;
      if (target && (target == this || target->CallsModule(this, true)))
        line->CallPart().m_target = nullptr;
    }
  }
}

bool CsmModule::HasProperties() const {
  return GetOwner() && CsoSystem().GetRunMode(GetOwner()) == 0;
}

// ---------------------------------------------------------------------------------------
// Sentence access

int32_t CsmModule::GetLineCount() const {
  return m_lines ? m_lines->GetCount() : 0;
}

// Throws on a bad index, for callers that have checked the range; GetLineAtOrNull answers null
// instead.
CsmLine* CsmModule::GetLineAt(int32_t n) const {
  if (n < 0 || n >= GetLineCount()) throw std::out_of_range("sentence index");
  return m_lines->LineAt(n);
}

CsmLine* CsmModule::GetLineAtOrNull(int32_t n) const {
  if (n < 0 || n >= GetLineCount()) return nullptr;
  return m_lines->LineAt(n);
}

// Run mode 0 uses the edit line, mode 2 the first sentence, and other modes the workspace's run
// index. An index out of range falls back to the last sentence: with 3 sentences, both 5 and -1
// give 2. An empty module gives -1, which GetCurrentLine turns into null.
int32_t CsmModule::GetCurrentLineIndex() const {
  if (!GetOwner()) return 0;
  const int32_t count = GetLineCount();
  if (count == 0) return -1;
  int32_t index = 0;
  switch (CsoSystem().GetRunMode(GetOwner())) {
    case 0: index = m_editLine; break;
    case 2: index = 0; break;
    default: index = m_workspace ? m_workspace->GetIndex() : 0; break;
  }
  if (index < 0 || index >= count) index = count - 1;
  return index;
}

CsmLine* CsmModule::GetCurrentLine() const {
  return GetLineAtOrNull(GetCurrentLineIndex());
}

int32_t CsmModule::GetCurrentKind() const {
  const CsmLine* line = GetCurrentLine();
  return line ? line->GetKind() : 0;
}

CaaMedia* CsmModule::GetCurrentKindInfo() const {
  return CsmEdit().StdPicture(GetOwner(), GetCurrentKind());
}

// ---------------------------------------------------------------------------------------
// Scene-object operations

bool CsmModule::UsesObject(const CsoObject* object) const {
  if (CsoEntity::UsesObject(object)) return true;
  if (m_links.Contains(object)) return true;
  return m_lines && m_lines->AnyRefersTo(object);
}

void CsmModule::ForgetObject(const CsoObject* object) {
  // Must be asked before the removals, since afterwards no reference is left to find and the
  // change would go unmarked.
  if (UsesObject(object)) SetChanged();
  if (m_lines) m_lines->RemoveObject(object);
  m_links.RemoveObject(object);
  CsoEntity::ForgetObject(object);
}

// Each part is remapped even when an earlier one has already changed; joining the calls with ||
// would skip the rest. The module is marked changed in every case, also when the result is false.
bool CsmModule::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  bool changed = m_lines && m_lines->RemapObjects(oldObjects, newObjects);
  if (m_links.ReplaceObject(oldObjects, newObjects)) changed = true;
  if (CsoEntity::RemapObjects(oldObjects, newObjects)) changed = true;
  SetChanged();
  return changed;
}

bool CsmModule::UsesMedia(const CaaMedia* item) const {
  return CsoEntity::UsesMedia(item) || (m_lines && m_lines->UsesMedia(item));
}

void CsmModule::ForgetMedia(CaaMedia* item) {
  CsoEntity::ForgetMedia(item);
  if (m_lines) m_lines->ForgetMedia(item);
}

int32_t CsmModule::VisitContent(CsoContentVisitor visitor, void* userData) {
  if (!m_lines) return 1;
  ContentVisit visit{visitor, userData};
  return m_lines->VisitOperands(this, &VisitSlot, &visit) ? 1 : 0;
}

void CsmModule::LocateContent(void* content, CsoObject* object) {
  if (m_lines) m_lines->SetOperandDevice(content, object);
}

// ---------------------------------------------------------------------------------------
// Links

bool CsmModule::RefersToInKind(const CsoObject* object) const {
  return m_lines && m_lines->RefersToInKind(object);
}

bool CsmModule::RefersToInOutputs(const CsoObject* object) const {
  return m_lines && m_lines->RefersToInOutputs(object);
}

bool CsmModule::RefersToInConditions(const CsoObject* object) const {
  return m_lines && m_lines->RefersToInConditions(object);
}

bool CsmModule::InstructionsUse(const CsoObject* object) const {
  return m_lines && m_lines->AnyInstructionUses(object);
}

// The link records where the object occurs: in a sentence's kind part, outputs or conditions.
// Usage is refreshed even for a null or already linked object, so the call also serves to bring
// the existing links up to date.
void CsmModule::RegisterObject(CsoObject* object) {
  if (object && object != this && !IsLinked(object)) {
    CsmLink link(object, RefersToInKind(object) ? 1 : 0, RefersToInOutputs(object) ? 1 : 0,
                 RefersToInConditions(object) ? 1 : 0);
    m_links.AddOrUpdate(link);
  }
  m_links.UpdateUsage(this);
}

// Starts from nothing, so a link added by hand that no sentence reports is lost.
void CsmModule::RebuildLinks() {
  m_links.RemoveAll();
  if (m_lines) m_lines->CollectLinks(this);
}

void CsmModule::RemoveUnusedLinks() {
  m_links.RemoveUnused(this);
}

bool CsmModule::IsLinked(const CsoObject* object) const {
  return object && FindLink(object) >= 0;
}

bool CsmModule::IsLinkedButUnused(const CsoObject* object) const {
  return object && object != this && IsLinked(object) && !InstructionsUse(object);
}

// Performs the unlinking as well as answering whether it was possible. An object that instructions
// still use is refused. Input and output devices and the listed types are forgotten in sentences,
// entity and links alike, whereas other objects lose only their link entry.
bool CsmModule::CanUnlink(CsoObject* object) {
  if (!object || object == this || !IsLinked(object) || InstructionsUse(object)) return false;
  const int32_t type = object->GetObjectType();
  const int32_t kind = object->GetKind();
  const bool forgetEverywhere = type == 34 || type == 36 || type == 37 || kind == 94 ||
                                kind == 78 || object->IsInputDevice() ||
                                object->IsOutputDevice() || type == 17 || type == 18 ||
                                type == 19 || type == 21;
  if (forgetEverywhere)
    ForgetObject(object);
  else
    m_links.Remove(object);
  SetChanged();
  return true;
}

bool CsmModule::CanUnlinkIfFlagged(CsoObject* object) {
  const int32_t n = FindLink(object);
  if (n < 0 || m_links.GetFlagAt(n) == 0) return false;
  return CanUnlink(object);
}

// An object that instructions use may still be linked if it has no link yet or its link carries
// flag 0; AddOrUpdate then updates that entry. An unused object is refused once it is linked, and
// otherwise its type decides.
bool CsmModule::CanLink(CsoObject* object) const {
  if (!object || object == this) return false;
  if (InstructionsUse(object)) {
    const int32_t n = FindLink(object);
    return n < 0 || m_links.GetFlagAt(n) == 0;
  }
  if (IsLinked(object)) return false;
  const int32_t type = object->GetObjectType();
  if (type == 34 || type == 36 || type == 37 || object->IsScreenInput() ||
      object->IsInputDevice() || object->IsOutputDevice() || type == 17 || type == 19 ||
      type == 21)
    return true;
  return object->IsValueDevice() || type == 18 || UsesObject(object);
}

bool CsmModule::LinkObject(CsoObject* object) {
  if (!CanLink(object)) return false;
  // In a module without sentences there is nothing to search, so the object counts as belonging to
  // the kind part.
  const int32_t first = GetLineCount() == 0 ? 1 : (RefersToInKind(object) ? 1 : 0);
  CsmLink link(object, first, RefersToInOutputs(object) ? 1 : 0,
               RefersToInConditions(object) ? 1 : 0);
  if (!m_links.AddOrUpdate(link)) return false;
  if (m_lines) m_lines->AttachObject(object);
  // Comes after AttachObject, because a sentence that takes the object changes the usage recorded
  // just before.
  m_links.UpdateUsage(this);
  SetChanged();
  return true;
}

void CsmModule::OfferObject(CsoObject* object) {
  if (m_lines) m_lines->AttachObject(object);
  m_links.UpdateUsage(this);
}

// ---------------------------------------------------------------------------------------
// Object use and module relations

bool CsmModule::IsObjectInCurrentLine(const CsmLink& link) const {
  const CsmLine* line = GetCurrentLine();
  return line && line->RefersTo(link.GetTarget());
}

namespace {
// Visits the modules among the system's objects and skips everything else. The callback returns
// false to stop early; a null system means no visits at all.
template <typename F>
void ForEachModule(CscSystem* system, F f) {
  const CsoObjectArray* objects = system ? CsoSystem().GetObjects(system) : nullptr;
  if (!objects) return;
  for (int32_t i = 0; i < objects->GetSize(); ++i)
    if (auto* module = dynamic_cast<CsmModule*>(objects->GetAt(i)))
      if (!f(module)) return;
}
}  // namespace

// Asks this module first, which also covers a module that has no owner and so no list of objects
// to walk.
bool CsmModule::IsUsedByAnyModule(const CsoObject* object) const {
  if (InstructionsUse(object)) return true;
  bool used = false;
  ForEachModule(GetOwner(), [&](CsmModule* m) {
    if (m != this && m->InstructionsUse(object)) used = true;
    return !used;
  });
  return used;
}

bool CsmModule::CallsModule(const CsmModule* module, bool recursive) const {
  std::set<const CsmModule*> visited;
  return CallsModuleFrom(module, recursive, visited);
}

// Depth-first search through the call sentences. The visited set lets each module be searched
// once, so a circle that already exists cannot cause endless recursion. With A calling B and B
// calling C, A reaches C only when recursive is true: B is not C, so the search goes on into B.
bool CsmModule::CallsModuleFrom(const CsmModule* module, bool recursive,
                                std::set<const CsmModule*>& visited) const {
  if (!module || !visited.insert(this).second) return false;
  const int32_t count = GetLineCount();
  for (int32_t i = 0; i < count; ++i) {
    CsmLine* line = m_lines->LineAt(i);
    if (!line || line->GetKind() != 6) continue;
    const CsmModule* target = line->CallPart().m_target;
    if (!target) continue;
    if (target == module) return true;
    if (recursive && target->CallsModuleFrom(module, true, visited)) return true;
  }
  return false;
}

// Ask this before setting a call target: if the target already reaches this module, the new call
// would close the circle.
bool CsmModule::WouldMakeCallCycle(const CsmModule* target) const {
  return target && (target == this || target->CallsModule(this, true));
}

void CsmModule::MarkCalledModules() {
  if (m_lines) m_lines->MarkCalledModules();
}

bool CsmModule::RefreshTextsFor(CsoObject* object, int32_t flag) {
  if (!UsesObject(object)) return false;
  SetChanged();
  if (m_lines) m_lines->RefreshTextsFor(object, flag);
  return true;
}

void CsmModule::NormaliseSwitchKinds() {
  if (m_lines && m_lines->NormaliseSwitchKinds(this)) NotifyChanged(this);
}

// Empties the caller's slot first, so that a slot inside a sentence does not count as a use of its
// own device. The device leaves the system only when no module's instructions use it and the
// system reports no other user. True means the slot was emptied, not that the device was removed.
bool CsmModule::DropValueDevice(CsdDevice*& device) {
  if (!device) return false;
  CsdDevice* old = device;
  device = nullptr;
  bool usedSomewhere = false;
  ForEachModule(GetOwner(), [&](CsmModule* m) {
    if (m->InstructionsUse(old)) usedSomewhere = true;
    return !usedSomewhere;
  });
  if (!usedSomewhere && !InstructionsUse(old)) {
    if (m_lines) m_lines->RemoveObject(old);
    if (!CsoSystem().IsUsedByOtherModule(GetOwner(), old))
      CsoSystem().RemoveObject(GetOwner(), old);
  }
  return true;
}

// The old device is dropped before the slot is refilled, since DropValueDevice sets the slot to
// null. Passing the device already held changes nothing and answers false.
bool CsmModule::ReplaceValueDevice(CsdDevice*& device, CsdDevice* newDevice) {
  if (device == newDevice) return false;
  DropValueDevice(device);
  device = newDevice;
  OfferObject(newDevice);
  return true;
}

// ---------------------------------------------------------------------------------------
// Upkeep

void CsmModule::UpkeepText() {
  if (CsmLine* line = GetCurrentLine()) line->UpdateText();
}

// Ends with a table built only from the sentences, and marks the module changed whether or not a
// link differs.
void CsmModule::UpkeepLinks() {
  m_links.UpdateUsage(this);
  RemoveUnusedLinks();
  RebuildLinks();
  SetChanged();
}

// Value devices are settled first, as the links are then rebuilt from the sentences; dead objects
// are purged last, once the table no longer holds outdated entries.
void CsmModule::UpkeepOperands() {
  CsmEdit().UpdateModuleValueDevices(GetOwner(), this);
  UpkeepLinks();
  CsmEdit().PurgeDeadObjects(GetOwner());
  SetChanged();
}

// A null object stands for the module itself, here and in NotifyChanged.
void CsmModule::SendHint(int32_t hint, CsoObject* object) {
  CsoSystem().UpdateAllViews(GetOwner(), nullptr, hint, object ? object : this);
}

void CsmModule::NotifyChanged(CsoObject* object) {
  CsoSystem().NotifyObjectChanged(GetOwner(), object ? object : this);
}

void CsmOfferModuleClasses(CxxClassOffers& offers) {
  offers.Offer<CsmModule>("CsmModule");
  offers.Offer<CsmWorkspace>("CsmWorkspace");
}

// Covers the condition, sentence and module classes in one call, so start-up code needs only this
// function for the flowchart part.
void CsmOfferFlowchartClasses(CxxClassOffers& offers) {
  CsmOfferConditionClasses(offers);
  CsmOfferSentenceClasses(offers);
  CsmOfferModuleClasses(offers);
}
