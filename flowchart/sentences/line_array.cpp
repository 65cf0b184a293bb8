/*
 * Holds a module's sentences as an owning pointer array and passes each request on to the
 * sentences one by one. Run and pause calls go from last to first, while the queries and updates
 * go from first to last. Slots may be null, because loading and copying keep null entries, so the
 * loops test the result of LineAt before using it. Texts depend on how many sentences there are,
 * so adding, deleting and loading end with a text refresh. A load publishes the list through one
 * file-wide pointer for as long as its sentences are being read.
 */
#include "flowchart/sentences/line_array.h"

#include <memory>
#include <typeinfo>
#include <set>
#include <vector>

#include "base/persist/archive.h"
#include "base/persist/archive_error.h"
#include "base/persist/container_archive.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"

namespace {
// Null while no list is loading. Serialize sets it and puts the earlier value back on both the
// normal and the failing way out.
CsmLineArray* g_loading = nullptr;
}  // namespace

CsmLineArray* CsmLineArray::LoadingList() {
  return g_loading;
}

// Gives null for an index outside 0 to count - 1 and also for a null slot, so callers cannot tell
// the two apart and need only one test.
CsmLine* CsmLineArray::LineAt(int32_t n) const {
  if (n < 0 || n >= GetCount()) return nullptr;
  return static_cast<CsmLine*>(GetAt(static_cast<size_t>(n)));
}

void CsmWriteLineArray(CxxArchive& archive, const CsmLineArray* list) {
  // typeid(*list) yields the run-time type, so a derived list is recorded under its own name.
  // Applied to a null pointer it would throw std::bad_typeid, hence the static type for a null
  // list.
  if (!archive.WriteObject(list, list ? typeid(*list).name() : typeid(CsmLineArray).name()))
    archive.Fail(archive.GetError());
}

CsmLineArray* CsmReadLineArray(CxxArchive& archive) {
  void* object = nullptr;
  if (!archive.ReadObjectOfType(object, typeid(CsmLineArray).name()))
    archive.Fail(archive.GetError());
  return static_cast<CsmLineArray*>(object);
}

void CsmLineArray::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    // The texts are rebuilt before they are written, not only after: a save must write
    // what reading the file back rebuilds, so that saving again changes nothing.
    UpdateAllText();
    CxObArray::Serialize(archive);
    return;
  }
  // Loading replaces the content: the old sentences are freed first, otherwise the ones read would
  // be appended to them.
  DeleteAll();
  // The earlier value is kept so that a list loaded inside another one hands the role back to the
  // outer list when it finishes.
  CsmLineArray* previous = g_loading;
  g_loading = this;
  try {
    const uint32_t count = CxxReadContainerCount(archive);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t before = archive.GetLoadCount();
      CsmLine* line = nullptr;
      if (!archive.ReadObjectAs(line)) archive.Fail(archive.GetError());
      // Only a sentence read just now is the list's own; one met before belongs to
      // whoever took it first, and two owners would both delete it.
      if (line && archive.GetLoadCount() == before) archive.Fail(kArchiveBadClass);
      // A null record is added too, which keeps the later sentences at their stored indexes.
      Add(line);
    }
  } catch (...) {
    // What was taken so far is freed with the list, by whoever drops it.
    g_loading = previous;
    throw;
  }
  g_loading = previous;
  UpdateAllText();
}

bool CsmLineArray::RemapObjects(const CsoObjectArray& oldObjects,
                                const CsoObjectArray& newObjects) {
  bool changed = false;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsmLine* line = LineAt(i); line && line->RemapObjects(oldObjects, newObjects))
      changed = true;
  return changed;
}

// Builds a sentence from the request and puts it at index; a negative index means the front and
// one past the end means append. Returns null on failure, with the list as it was before. The list
// owns the returned sentence.
CsmLine* CsmLineArray::InsertLine(int32_t index, CsmLineCreate& request) {
  if (index < 0) index = 0;
  request.owner = this;
  std::unique_ptr<CsmLine> line;
  try {
    line = std::make_unique<CsmLine>();
    line->InitFromCreate(request);
    const int32_t count = GetCount();
    // The sentence joins at the end and is then moved. With 3 sentences and index 1 it lands in
    // slot 3, is taken out and goes back in at 1; with index 7, at becomes 3 and it stays where it
    // is.
    Add(line.get());
    const int32_t at = index < count ? index : count;
    if (at != count) {
      RemoveAt(static_cast<size_t>(count));
      InsertAt(static_cast<size_t>(at), line.get());
    }
  } catch (...) {
    // The unique_ptr still owns the sentence here and frees it on return, so its slot must go
    // first. If construction itself failed the pointer is null and RemoveLine does nothing.
    RemoveLine(line.get());
    // Cleared so that the caller is not left with a pointer to the sentence that is about to be
    // freed.
    request.created = nullptr;
    return nullptr;
  }
  CsmLine* made = line.release();
  // The first sentence was built before it joined the list; a lone sentence's text
  // depends on being alone.
  RefreshSingleLineText();
  // Going from one sentence to two ends the first one's being alone, so both are asked for their
  // text again.
  RefreshTwoLineTexts();
  return made;
}

CsmLine* CsmLineArray::AppendLine(CsmLineCreate& request) {
  return InsertLine(GetCount(), request);
}

void CsmLineArray::DeleteLineAt(int32_t index) {
  if (index < 0 || index >= GetCount()) return;
  CsmLine* line = LineAt(index);
  RemoveAt(static_cast<size_t>(index));
  delete line;
  RefreshSingleLineText();
}

// Takes out each slot holding this sentence without freeing it. Walking backwards keeps the
// remaining indexes valid after a removal. A null argument returns early, so null slots are never
// removed by it.
void CsmLineArray::RemoveLine(const CsmLine* line) {
  if (!line) return;
  for (size_t i = GetSize(); i-- > 0;)
    if (GetAt(i) == line) RemoveAt(i);
}

void CsmLineArray::FreeLine(CsmLine* line) {
  RemoveLine(line);
  delete line;
}

void CsmLineArray::DeleteAll() {
  // Until RemoveAll runs the slots still hold freed pointers, so nothing may read the list in
  // between.
  for (size_t i = GetSize(); i-- > 0;) delete static_cast<CsmLine*>(GetAt(i));
  CxObArray::RemoveAll();
}

// Appends to what is already there and does not clear first. Null slots are copied as null, so on
// an empty list the indexes match those of the source.
void CsmLineArray::CopyFrom(const CsmLineArray& other) {
  for (int32_t i = 0; i < other.GetCount(); ++i) {
    const CsmLine* source = other.LineAt(i);
    if (!source) {
      Add(nullptr);
      continue;
    }
    CxObject* copy = new CsmLine;
    try {
      auto* line = static_cast<CsmLine*>(copy);
      line->CopyFrom(*source);
      // Set after the copying, so that the sentence ends up belonging to this list whatever the
      // copy did to its owner.
      line->SetOwner(this);
    } catch (...) {
      DiscardAndRethrow(copy);
    }
    Add(copy);
  }
}

// A null source gives a new empty list, so a null result means that copying failed. The caller
// owns the result.
CsmLineArray* CsmLineArray::NewCopy(const CsmLineArray* other) {
  auto* list = new CsmLineArray;
  if (!other) return list;
  try {
    list->CopyFrom(*other);
  } catch (...) {
    list->DeleteAll();
    delete list;
    return nullptr;
  }
  return list;
}

void CsmLineArray::RunStart(CsmWorkspace& w) {
  for (int32_t i = GetCount(); i-- > 0;)
    if (CsmLine* line = LineAt(i)) line->RunStart(w);
}
void CsmLineArray::RunStop(CsmWorkspace& w) {
  for (int32_t i = GetCount(); i-- > 0;)
    if (CsmLine* line = LineAt(i)) line->RunStop(w);
}
void CsmLineArray::PauseAll(CsmWorkspace& w) {
  for (int32_t i = GetCount(); i-- > 0;)
    if (CsmLine* line = LineAt(i)) line->Pause(w);
}
void CsmLineArray::ResumeAll(CsmWorkspace& w) {
  for (int32_t i = GetCount(); i-- > 0;)
    if (CsmLine* line = LineAt(i)) line->Resume(w);
}
void CsmLineArray::SaveDeviceStates() {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsmLine* line = LineAt(i)) line->SaveDeviceState();
}
void CsmLineArray::RestoreDeviceStates(bool writeBack) {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsmLine* line = LineAt(i)) line->RestoreDeviceState(writeBack);
}

// Expands to a whole function body: expr is tested on each non-null sentence under the name line,
// and the first hit returns true. It ends in return false without a semicolon, so it must be the
// last statement.
#define CSM_ANY_LINE(expr)                   \
  for (int32_t i = 0; i < GetCount(); ++i) { \
    const CsmLine* line = LineAt(i);         \
    if (line && (expr)) return true;         \
  }                                          \
  return false

bool CsmLineArray::AnyRefersTo(const CsoObject* object) const {
  CSM_ANY_LINE(line->RefersTo(object));
}
bool CsmLineArray::RefersToInConditions(const CsoObject* object) const {
  CSM_ANY_LINE(line->ControlsWith(object));
}
bool CsmLineArray::RefersToInOutputs(const CsoObject* object) const {
  CSM_ANY_LINE(line->Outputs(object));
}
bool CsmLineArray::RefersToInKind(const CsoObject* object) const {
  CSM_ANY_LINE(line->RefersToInLine(object));
}
bool CsmLineArray::AnyInstructionUses(const CsoObject* object) const {
  CSM_ANY_LINE(line->UsesDevice(object));
}
bool CsmLineArray::UsesMedia(const CaaMedia* item) const {
  CSM_ANY_LINE(line->UsesMedia(item));
}

#undef CSM_ANY_LINE

// Searches with a work list instead of calling itself. If this list calls B and B calls C, asking
// for C finds it only with recursive set; without it nothing is pushed and just this list is read.
bool CsmLineArray::CallsModule(const CsmModule* module, bool recursive) const {
  if (!module) return false;
  // Modules may call each other in a circle: each list is searched once.
  std::set<const CsmLineArray*> visited;
  std::vector<const CsmLineArray*> pending{this};
  while (!pending.empty()) {
    const CsmLineArray* list = pending.back();
    pending.pop_back();
    if (!list || !visited.insert(list).second) continue;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      CsmLine* line = list->LineAt(i);
      if (!line || line->GetKind() != CsmLineKindCall) continue;
      const CsmModule* target = line->CallPart().m_target;
      if (!target) continue;
      // Tested before the target's list is pushed, so a module that reaches itself through a
      // circle is still found.
      if (target == module) return true;
      if (recursive) pending.push_back(target->Lines());
    }
  }
  return false;
}

void CsmLineArray::MarkCalledModules() const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    CsmLine* line = LineAt(i);
    if (line && line->GetKind() == CsmLineKindCall && line->CallPart().m_target)
      line->CallPart().m_target->SetCalledOnly(1);
  }
}

// Calls the visitor for eight parts of each sentence, used or not, with a flag for the active one;
// three sentences make 24 calls. Returns false only if the visitor stopped the walk, and true when
// there is no visitor. Null slots are skipped but still count in the index.
bool CsmLineArray::VisitOperands(CsmModule* module, CsmOperandVisitor visitor, void* userData) {
  if (!visitor) return true;
  for (int32_t i = 0; i < GetCount(); ++i) {
    CsmLine* line = LineAt(i);
    if (!line) continue;
    CsmLineBase* parts[] = {&line->TimerPart(),  &line->CounterPart(), &line->MemoryPart(),
                            &line->LoggerPart(), &line->MessagePart(), &line->MusicPart(),
                            &line->ResultPart(), &line->SetterPart()};
    for (CsmLineBase* part : parts) {
      CsmLineValue* operand = part->GetOperand();
      // A part without an operand is still visited, with type code 0.
      const int32_t type = operand ? operand->GetTypeCode() : 0;
      if (!visitor(userData, module, part->GetDeviceSlot(), type, i, part == line->GetActive()))
        return false;
    }
  }
  return true;
}

// The result is the number of slots, null ones included, not the number of links found.
int32_t CsmLineArray::CollectLinks(CsmModule* module) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (const CsmLine* line = LineAt(i)) line->CollectLinks(module);
  return GetCount();
}

void CsmLineArray::RemoveObject(const CsoObject* object) {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsmLine* line = LineAt(i)) line->RemoveObject(object);
}

void CsmLineArray::AttachObject(CsoObject* object) {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsmLine* line = LineAt(i)) line->AttachObject(object);
}

// Stops at the first sentence that takes the slot; the later ones are not asked.
bool CsmLineArray::SetOperandDevice(void* slot, CsoObject* device) {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsmLine* line = LineAt(i); line && line->SetOperandDevice(slot, device)) return true;
  return false;
}

void CsmLineArray::ForgetMedia(CaaMedia* item) {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsmLine* line = LineAt(i)) line->ForgetMedia(item);
}

void CsmLineArray::RefreshTextsFor(const CsoObject* object, int32_t role) {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsmLine* line = LineAt(i)) line->RefreshTextIfUses(object, role);
}

void CsmLineArray::UpdateAllText() {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CsmLine* line = LineAt(i)) line->UpdateText();
}

bool CsmLineArray::NormaliseSwitchKinds(CsmModule* module) {
  bool any = false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    CsmLine* line = LineAt(i);
    if (!line) continue;
    // Both results are fetched before they are tested, because joining the calls with || would
    // skip the end condition whenever the start condition had changed.
    const bool a = line->StartCondition().ResolveEmpty(module, 1);
    const bool b = line->EndCondition().ResolveEmpty(module, 0);
    if (!a && !b) continue;
    line->NormaliseSwitchKind();
    line->UpdateText();
    any = true;
  }
  return any;
}

void CsmLineArray::RefreshTwoLineTexts() {
  if (GetCount() != 2) return;
  for (int32_t i = 0; i < 2; ++i)
    if (CsmLine* line = LineAt(i)) line->GetTextOrGenerate();
}

void CsmLineArray::RefreshSingleLineText() {
  if (GetCount() != 1) return;
  if (CsmLine* line = LineAt(0)) line->GetTextOrGenerate();
}
