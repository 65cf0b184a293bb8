// The module editing interface: the script view, the drag tools and the instruction
// dialogs change the module's current sentence through these operations, each ending
// with the upkeep of text, links and value devices.
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "flowchart/module/text_context.h"
#include "flowchart/module/workspace.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "flowchart/sentences/line_parts.h"
#include "scene/devices/value_device.h"
#include "scene/services/system_services.h"

namespace {

// The first two values are selectors, which PairOf turns into one of the current sentence's two
// condition pairs. The last two are drag types; with them a drop places a kind of condition and
// not the object of the dragged item.
constexpr int32_t kStartPair = 12;
constexpr int32_t kEndPair = 13;
constexpr int32_t kDragTime = 14;
constexpr int32_t kDragPulse = 15;

// Gives null for a null item, so callers test the object rather than the item before they use it.
CsoObject* ItemObject(const CsvRoot* item) {
  return item ? item->GetOwner() : nullptr;
}

// Both places of a pair count only under these two ops; several operations here ignore the second
// place under any other op.
bool IsPairOp(int32_t op) {
  return op == CsmOpAnd || op == CsmOpOr;
}

// The object is read without a check, so the caller must rule out null first, as SetResetTarget
// does.
bool TypeIn(const CsoObject* o, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (o->GetObjectType() == t) return true;
  return false;
}

const char16_t kTwoInputs[] = u"Only two inputs allowed";

// The part of the pair in use that counts pulses, or null.
CsmCondition* PulsePartOf(CsmBiCondition* pair) {
  if (!pair) return nullptr;
  // Counts the places the op really uses: two for and/or, one for CsmOpFirst, none otherwise. A
  // pulse kind left behind in an unused place is therefore not reported.
  const int32_t used = IsPairOp(pair->GetOp()) ? 2 : pair->GetOp() == CsmOpFirst ? 1 : 0;
  for (int32_t n = 0; n < used; ++n)
    if (pair->GetCondition(n)->GetKind() == CsmKindPulse) return pair->GetCondition(n);
  return nullptr;
}

}  // namespace

// Hands out the pair inside the current sentence, not a copy, so changes made through the pointer
// edit that sentence. It is null without a current sentence or for a selector that is neither
// pair, and callers have to test for that.
CsmBiCondition* CsmModule::PairOf(int32_t selector) const {
  CsmLine* line = GetCurrentLine();
  if (!line) return nullptr;
  if (selector == kStartPair) return &line->StartCondition();
  if (selector == kEndPair) return &line->EndCondition();
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Sentences

void CsmModule::AddLine() {
  // GetLines is called for its effect on m_lines, which the append below goes through.
  if (!m_lines) GetLines();
  CsmLineCreate create;
  create.module = this;
  create.kind = 1;
  create.noAttach = 1;
  m_lines->AppendLine(create);
  // The new sentence is the last one and becomes the one being edited: with three sentences before
  // the call, m_editLine ends at 3.
  m_editLine = GetLineCount() - 1;
  NotifyChanged(this);
  UpkeepOperands();
}

void CsmModule::DeleteLine() {
  const int32_t count = GetLineCount();
  // The only remaining sentence cannot be deleted, and an edit index outside the list changes
  // nothing.
  if (count < 2 || m_editLine < 0 || m_editLine >= count) return;
  m_lines->DeleteLineAt(m_editLine);
  // Deleting in the middle keeps the index, which then names the sentence that followed. Deleting
  // the last of four leaves index 3 past the end of three, so it drops to 2.
  if (m_editLine > GetLineCount() - 1) m_editLine = GetLineCount() - 1;
  NotifyChanged(this);
  UpkeepOperands();
  // The deleted sentence may have been the last one to use some object, so links are rebuilt after
  // it is gone.
  CsmEdit().RebuildAllLinks(GetOwner());
  SetChanged();
}

bool CsmModule::SetCurrentLineKind(int32_t command, int32_t flag) {
  CsmLine* line = GetCurrentLine();
  const int32_t kind = CsmEdit().CatalogueVariantOf(command);
  if (!line || kind <= 0) return false;
  // The notice goes out on both sides of SetKind: once while the sentence still has its old kind
  // and once when it has the new one.
  NotifyChanged(this);
  line->SetKind(kind, flag != 0);
  NotifyChanged(this);
  UpkeepOperands();
  return true;
}

bool CsmModule::MoveLinesFrom(CsmModule& other) {
  if (&other == this || !other.m_lines) return false;
  if (!m_lines) GetLines();
  // Counted before the loop, because the other module's list shrinks as sentences leave it and the
  // count is needed at the end.
  const int32_t moved = other.GetLineCount();
  // Taking index 0 each time keeps the sentences in order behind those already here. A sentence
  // leaves its old list before it gets its new owner and is added, so it is never in both lists.
  // The sentence objects themselves move, so pointers to them now lead into this module.
  while (other.m_lines->GetCount() > 0) {
    CsmLine* line = other.m_lines->LineAt(0);
    other.m_lines->RemoveLine(line);
    if (!line) break;
    line->SetOwner(m_lines);
    m_lines->Add(line);
    m_lines->RefreshTwoLineTexts();
  }
  // The moved sentences still name their objects, so this module takes over the other's links as
  // well. Nothing here removes them from the other module.
  for (int32_t i = 0; i < other.m_links.GetCount(); ++i)
    if (CsmLink* link = other.m_links.LinkAt(i)) m_links.AddOrUpdate(*link);
  if (moved == 1 && GetLineCount() > 0) m_lines->LineAt(GetLineCount() - 1)->GetTextOrGenerate();
  return true;
}

void CsmModule::GetScriptExcerpt(CxxTString& text, int32_t n) const {
  const int32_t count = GetLineCount();
  const int32_t cur = GetCurrentLineIndex();
  // The text is not cleared at the start, so the excerpt is added behind whatever the caller
  // passed in, with a line break between.
  auto appendLine = [&](const CxxTString& line) {
    if (!text.IsEmpty()) text += u"\r\n";
    text += line;
  };
  if (n == 0) return;
  int32_t start = 0;
  // The window has n lines, and each "..." uses up one of them. With ten sentences, index 5
  // current and n = 5, start is 5 - 2 = 3; the leading "..." moves it to 4 and leaves n = 4. As 4
  // + 4 < 10, limit is 3, so sentences 4, 5 and 6 appear, then the closing "...". A negative n, or
  // one not below the count, gives the whole script.
  if (n > 0 && n < count) {
    start = cur - n / 2;
    // Near the end the window is pushed back so that it stays full: ten sentences, n = 5 and index
    // 9 give start 7, lowered to 5. The next test catches a start below zero near the beginning.
    if (start > count - n) start = count - n;
    if (start < 0) start = 0;
    if (start > 0) {
      appendLine(CxxTString(u"..."));
      ++start;
      --n;
    }
  } else {
    start = 0;
    n = count;
  }
  const int32_t limit = start + n < count ? n - 1 : n;
  int32_t i = start;
  for (int32_t appended = 0; i < count && appended < limit; ++i, ++appended)
    if (const CsmLine* line = m_lines->LineAt(i)) appendLine(line->GetDisplayText());
  if (i < count) appendLine(CxxTString(u"..."));
}

bool CsmModule::GetCurrentLineText(CxxTString& text) const {
  text = CxxTString();
  const CsmLine* line = GetCurrentLine();
  if (!line) return false;
  text = line->GetDisplayText();
  return true;
}

bool CsmModule::SetCurrentLineText(const CxxTString& text) {
  CsmLine* line = GetCurrentLine();
  if (!line) return false;
  line->SetDisplayText(text);
  SetChanged();
  SendHint(19, nullptr);
  return true;
}

// ---------------------------------------------------------------------------------------
// Condition parts

bool CsmModule::IsFirstConditionPart(const CsmCondition* part) const {
  // Parts are recognised by address, so a copy, or a part of a sentence that is not current,
  // belongs to neither pair. Both places match whatever the op is, even when the second is not in
  // use.
  const CsmBiCondition* pair = PairOf(kStartPair);
  return part && pair && (part == pair->GetCondition(0) || part == pair->GetCondition(1));
}

bool CsmModule::IsSecondConditionPart(const CsmCondition* part) const {
  const CsmBiCondition* pair = PairOf(kEndPair);
  return part && pair && (part == pair->GetCondition(0) || part == pair->GetCondition(1));
}

CsmBiCondition* CsmModule::GetBiConditionOf(const CsmCondition* part) const {
  if (IsFirstConditionPart(part)) return PairOf(kStartPair);
  if (IsSecondConditionPart(part)) return PairOf(kEndPair);
  return nullptr;
}

CsmCondition* CsmModule::GetConditionOf(const CsmCondition* part, int32_t which,
                                        bool onlyPaired) const {
  CsmBiCondition* pair = GetBiConditionOf(part);
  if (!pair) return nullptr;
  // Zero asks for the first place and any other value for the second. With onlyPaired the second
  // is withheld unless the op is and/or.
  if (which == 0) return pair->GetCondition(0);
  if (onlyPaired && !IsPairOp(pair->GetOp())) return nullptr;
  return pair->GetCondition(1);
}

CsmCondition* CsmModule::GetPartnerCondition(const CsmCondition* part) const {
  CsmBiCondition* pair = GetBiConditionOf(part);
  if (!pair || !IsPairOp(pair->GetOp())) return nullptr;
  return part == pair->GetCondition(0) ? pair->GetCondition(1) : pair->GetCondition(0);
}

void CsmModule::GetLineText(const CsmCondition* part, CxxTString& text) const {
  text = CxxTString();
  // The text describes the other part of the pair, not the part passed in. It stays empty when the
  // pair is not joined by and/or, since there is then no partner.
  const CsmCondition* partner = GetPartnerCondition(part);
  CsmLine* line = GetCurrentLine();
  if (!partner || !line) return;
  CsmGenerateTextContext context;
  context.sentence = line;
  context.startPair = &line->StartCondition();
  context.endPair = &line->EndCondition();
  context.outputs = &line->Outputs();
  context.whichCondition = IsSecondConditionPart(part) ? 1 : 0;
  context.instructionFlag = 1;
  partner->Describe(text, context);
}

bool CsmModule::GetConditionSettings(const CsmCondition* part, int32_t& op, int32_t& testKind,
                                     CsoObject*& reference, CxxTString& operandText,
                                     bool& compares, CxxTString& partnerText) const {
  const CsmBiCondition* pair = GetBiConditionOf(part);
  op = pair ? pair->GetOp() : CsmOpFirst;
  // Neither of these two ops reaches the caller; both are reported as CsmOpPrevious.
  if (op == CsmOpNever || op == CsmOpAlways) op = CsmOpPrevious;
  testKind = part ? part->GetTestKind() : 0;
  reference = nullptr;
  operandText = CxxTString();
  if (part) part->GetOperand(reference, operandText);
  compares = CsmConditionDevice::ComparesWithOperand(testKind);
  GetLineText(part, partnerText);
  return true;
}

bool CsmModule::SetConditionTest(CsmCondition* part, int32_t op, int32_t testKind,
                                 CsoObject* reference, const CxxTString& operandText) {
  if (!GetCurrentLine() || !part) return false;
  CsmBiCondition* pair = GetBiConditionOf(part);
  // Only and/or is written to the pair. Any other value, such as the CsmOpPrevious that
  // GetConditionSettings can report, leaves the pair's op as it was.
  if (pair && IsPairOp(op)) pair->SetOp(op);
  part->SetTestKind(testKind);
  // The part is asked for its test kind again, so the decision rests on the kind it now holds. For
  // a test without an operand, the reference and text passed in are ignored.
  if (CsmConditionDevice::ComparesWithOperand(part->GetTestKind()))
    part->SetOperand(reference, operandText);
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
  UpkeepLinks();
  return true;
}

bool CsmModule::SetConditionTime(CsmCondition* part, uint32_t ms) {
  if (!part || !GetCurrentLine()) return false;
  part->SetTime(ms);
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
  return true;
}

bool CsmModule::SetConditionPulses(CsmCondition* part, uint32_t count) {
  if (!part || !GetCurrentLine()) return false;
  part->SetPulseCount(count);
  UpkeepText();
  SetChanged();
  SendHint(19, nullptr);
  return true;
}

CsmCondition* CsmModule::AddAndCondition(CsmCondition* part) {
  CsmBiCondition* pair = GetBiConditionOf(part);
  CsmLine* line = GetCurrentLine();
  if (!pair || !line) return nullptr;
  // The second place waits for a device of its own, as a second device dropped on the
  // pair gets; a copy of the first would name its device twice and leave no room.
  const CsmCondition fresh;
  // Whatever the second place held is overwritten, and a pair joined by or becomes an and pair.
  pair->GetCondition(1)->CopyFrom(fresh);
  pair->SetOp(CsmOpAnd);
  line->NormaliseSwitchKind();
  UpkeepText();
  UpkeepLinks();
  return pair->GetCondition(1);
}

CsmCondition* CsmModule::GetCounterCondition() const {
  CsmLine* line = GetCurrentLine();
  return line && line->GetKind() == 5 ? line->GetCondition() : nullptr;
}

CsmCondition* CsmModule::GetMemoryPart() const {
  CsmLine* line = GetCurrentLine();
  return line && line->GetKind() == 7 ? line->GetCondition() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Objects in conditions

bool CsmModule::ConditionAccepts(CsvRoot* item, int32_t dragType, int32_t selector) const {
  const CsmBiCondition* pair = PairOf(selector);
  if (!pair) return false;
  // The answer is whether the item is already in the pair, not whether it could be added;
  // DropDevice uses it to choose between removing and adding. The two tools carry no object, so
  // for them the kind says what is looked for.
  const bool tool = dragType == kDragTime || dragType == kDragPulse;
  CsmLink link(tool ? nullptr : ItemObject(item), 1, 0, 0);
  const int32_t kind = dragType == kDragPulse ? CsmKindPulse : CsmKindTime;
  switch (pair->GetOp()) {
    case CsmOpFirst: return pair->GetCondition(0)->HoldsObject(&link, kind);
    case CsmOpAnd:
    case CsmOpOr:
      return pair->GetCondition(0)->HoldsObject(&link, kind) ||
             pair->GetCondition(1)->HoldsObject(&link, kind);
    default: return false;
  }
}

bool CsmModule::CanAttachToCondition(CsvRoot* item, int32_t dragType, int32_t selector) const {
  CsoObject* object = ItemObject(item);
  if (!item) return false;
  // The module's own item stands for the two tools: a time fits either pair, but pulses fit only
  // the end pair of a kind 3 sentence.
  if (object == this) {
    if (dragType == kDragTime) return true;
    if (dragType == kDragPulse) return GetCurrentKind() == 3 && selector == kEndPair;
    return false;
  }
  return IsConditionObject(object);
}

bool CsmModule::CanDropOnCondition(CsvRoot* item, int32_t kind, int32_t selector) const {
  const int32_t dragType = kind == CsmKindTime ? kDragTime : kind == CsmKindPulse ? kDragPulse : 0;
  return CanAttachToCondition(item, dragType, selector);
}

CsmCondition* CsmModule::AddDeviceToLine(CsvRoot* item, int32_t dragType, int32_t selector) {
  if (!CanAttachToCondition(item, dragType, selector)) return nullptr;
  CsoObject* object = nullptr;
  int32_t kind = CsmKindTime;
  if (dragType == kDragTime) {
    kind = CsmKindTime;
  } else if (dragType == kDragPulse) {
    kind = CsmKindPulse;
  } else {
    object = ItemObject(item);
  }
  CsmLine* line = GetCurrentLine();
  CsmBiCondition* pair = PairOf(selector);
  if (!line || !pair) return nullptr;
  CsmLink link(object, 1, 0, 0);
  CsmCondition* first = pair->GetCondition(0);
  CsmCondition* second = pair->GetCondition(1);
  CsmCondition* c = nullptr;
  // The end time of a kind 1 or 2 sentence that nobody has edited is only a default, so the new
  // condition takes its place instead of joining it. Once EndEdited is set below, the next device
  // is placed by the op as usual.
  const bool defaultEnd = selector == kEndPair && (line->GetKind() == 1 || line->GetKind() == 2) &&
                          !line->GetEndEdited() && first->GetKind() == CsmKindTime;
  if (defaultEnd) {
    c = first;
  } else {
    const int32_t op = pair->GetOp();
    switch (op) {
      case 0: case 1: case 2: case 6: c = first; break;
      case 3: c = first->HoldsObject(&link, kind) || first->IsEmpty() ? first : second; break;
      // A place that already holds the object comes before an empty one, so dropping it again does
      // not fill a second place. If both places hold something else, c stays null and the drop is
      // refused.
      case 4: case 5:
        if (first->HoldsObject(&link, kind))
          c = first;
        else if (second->HoldsObject(&link, kind))
          c = second;
        else if (first->IsEmpty())
          c = first;
        else if (second->IsEmpty())
          c = second;
        break;
      default: break;
    }
  }
  // Up to here the sentence has only been read, so a drop that finds no place leaves it as it was.
  if (!c || !c->PlaceObject(object ? &link : nullptr, kind)) return nullptr;
  if (selector == kEndPair) line->SetEndEdited(1);
  pair->Normalise();
  // Filling the second place has no effect while the op uses only the first, so such a pair
  // becomes an and pair. An op above CsmOpFirst is kept.
  if (c == second && pair->GetOp() <= CsmOpFirst) pair->SetOp(CsmOpAnd);
  line->NormaliseSwitchKind();
  UpkeepText();
  // Registering recomputes the link flags from what the sentences use, so it has to follow
  // PlaceObject.
  if (object && object != this) RegisterObject(object);
  UpkeepLinks();
  return c;
}

bool CsmModule::RemoveFromConditions(CsvRoot* item, int32_t dragType, int32_t selector) {
  if (selector != kStartPair && selector != kEndPair) return false;
  CsmBiCondition* pair = PairOf(selector);
  CsmLine* line = GetCurrentLine();
  if (!pair || !line) return false;
  const bool tool = dragType == kDragTime || dragType == kDragPulse;
  CsoObject* object = tool ? nullptr : ItemObject(item);
  CsmLink link(object, 1, 0, 0);
  const int32_t kind = dragType == kDragPulse ? CsmKindPulse : CsmKindTime;
  bool removed = false;
  // Both places are checked whatever the op, so an object held twice is removed from both. Each
  // emptied place goes back to its previous kind.
  for (int32_t n = 0; n < 2; ++n) {
    CsmCondition* c = pair->GetCondition(n);
    if (!c->HoldsObject(&link, kind)) continue;
    c->RemoveObject(object);
    c->SetKind(c->GetPreviousKind());
    removed = true;
  }
  if (!removed) return false;
  // The pair is collapsed after the loop, so that both places are examined as they stood before
  // the removal.
  pair->Collapse();
  if (selector == kEndPair) line->SetEndEdited(1);
  line->NormaliseSwitchKind();
  UpkeepText();
  UpkeepOperands();
  return true;
}

CsmCondition* CsmModule::DropDevice(CsvRoot* item, int32_t dragType, int32_t selector,
                                    bool& added, bool& removed) {
  // The result is null both for a removal and for a refused drop; these two flags tell the caller
  // which it was.
  added = false;
  removed = false;
  if (!item) return nullptr;
  // Dropping works as a toggle: an item the pair already holds is taken out, and any other is
  // added.
  if (ConditionAccepts(item, dragType, selector)) {
    if (RemoveFromConditions(item, dragType, selector)) {
      removed = true;
      CsoSystem().NotifyDocument(GetOwner(), 147);
    }
    item->Invalidate();
    return nullptr;
  }
  CsmCondition* c = AddDeviceToLine(item, dragType, selector);
  item->Invalidate();
  if (c) {
    added = true;
    // A time that ends the sentence takes its one output's own time before the editor
    // opens, so that the editor shows the time the sentence says.
    if (selector == kEndPair && c->GetKind() == CsmKindTime) ApplySingleOutputTiming();
    CsoSystem().NotifyDocument(GetOwner(), 146);
    CsmEdit().OpenLinkProperties(item, c);
  } else {
    CsmEdit().ErrorBox(kTwoInputs);
    CsmBiCondition* pair = PairOf(selector);
    CsmEdit().OpenLinkProperties(item, pair ? pair->GetCondition(0) : nullptr);
  }
  return c;
}

CsmCondition* CsmModule::AddSecondConditionInput(CsvRoot* item) {
  if (!item) return nullptr;
  CsoObject* object = ItemObject(item);
  // The same rule as in CanAttachToCondition for pulses on the end pair; the two need to agree, or
  // the add below refuses what passed here.
  const bool fits = object == this ? GetCurrentKind() == 3 : IsConditionObject(object);
  if (!fits) return nullptr;
  // A sentence that ends on a count already keeps it as it is: asking again changes nothing.
  if (CsmCondition* counted = PulsePartOf(PairOf(kEndPair))) return counted;
  // With the pulse drag type the item's own object is not placed; the item only has to qualify.
  CsmCondition* c = AddDeviceToLine(item, kDragPulse, kEndPair);
  if (c) {
    CsoSystem().NotifyDocument(GetOwner(), 146);
  } else {
    CsmEdit().ErrorBox(kTwoInputs);
    CsmBiCondition* pair = PairOf(kEndPair);
    CsmEdit().OpenLinkProperties(item, pair ? pair->GetCondition(0) : nullptr);
  }
  return c;
}

bool CsmModule::ClearConditions(int32_t selector) {
  CsmLine* line = GetCurrentLine();
  CsmBiCondition* pair = PairOf(selector);
  if (!line || !pair) return false;
  if (selector == kStartPair && pair->IsConstant()) return false;
  if (selector == kEndPair && pair->IsNeverTrue()) return false;
  // Each ClearCondition also collapses the pair, so the order matters: the second part is cleared
  // while the first is still in place.
  for (int32_t n = 1; n >= 0; --n) {
    CsmCondition* c = pair->GetCondition(n);
    // Read before clearing, because the hints sent afterwards still have to name the device that
    // the condition has let go.
    CsdDevice* device = c->GetDevice();
    SendHint(29, nullptr);
    if (device) SendHint(29, device);
    ClearCondition(c);
    line->NormaliseSwitchKind();
    SendHint(29, nullptr);
    if (device) SendHint(29, device);
  }
  return true;
}

bool CsmModule::ClearCondition(CsmCondition* condition) {
  // This lookup also covers a null condition and one outside the current sentence, since both
  // belong to no pair.
  CsmBiCondition* pair = GetBiConditionOf(condition);
  CsmLine* line = GetCurrentLine();
  if (!pair || !line) return false;
  condition->ClearDevices();
  pair->Collapse();
  line->NormaliseSwitchKind();
  UpkeepText();
  UpkeepLinks();
  return true;
}

bool CsmModule::RemoveFromCurrentLine(CsvRoot* item) {
  CsoObject* object = ItemObject(item);
  CsmLine* line = GetCurrentLine();
  // An object that UsesDevice reports for this sentence is left alone, even though the sentence
  // refers to it.
  if (!object || !line || !line->RefersTo(object) || line->UsesDevice(object)) return false;
  line->RemoveObject(object);
  line->NormaliseSwitchKind();
  UpkeepText();
  UpkeepOperands();
  return true;
}

bool CsmModule::RemoveFromAllConditions(CsvRoot* item) {
  CsoObject* object = ItemObject(item);
  CsmLine* line = GetCurrentLine();
  if (!object || !line) return false;
  bool any = false;
  if (RemoveFromConditions(item, 0, kStartPair)) {
    SendHint(24, nullptr);
    any = true;
  }
  // These steps match what RemoveFromConditions does for the end pair, so a change to one belongs
  // in the other too.
  CsmBiCondition& end = line->EndCondition();
  CsmLink link(object, 1, 0, 0);
  bool removed = false;
  for (int32_t n = 0; n < 2; ++n) {
    CsmCondition* c = end.GetCondition(n);
    if (!c->HoldsObject(&link, CsmKindTime)) continue;
    c->RemoveObject(object);
    c->SetKind(c->GetPreviousKind());
    removed = true;
  }
  if (removed) {
    end.Collapse();
    line->SetEndEdited(1);
    line->NormaliseSwitchKind();
    UpkeepText();
    UpkeepOperands();
    SendHint(24, nullptr);
    any = true;
  }
  const int32_t kind = line->GetKind();
  // The kind decides how far the removal goes beyond the conditions. Kinds 1 to 3 lose the output
  // action and then any remaining reference, kind 5 skips the outputs, and kinds 0, 7 and 8 stop
  // after the conditions.
  if (kind >= 1 && kind <= 3 && RemoveOutputFromLine(item)) {
    SendHint(24, nullptr);
    any = true;
  }
  if (kind == 0 || kind == 7 || kind == 8) return any;
  if (RemoveFromCurrentLine(item)) {
    SendHint(24, nullptr);
    any = true;
  }
  return any;
}

// ---------------------------------------------------------------------------------------
// Objects in the instruction

bool CsmModule::SetCallTarget(CsvRoot* item) {
  // The cast gives null for an object that is not a module as well as for a missing one, so one
  // test covers both.
  auto* target = dynamic_cast<CsmModule*>(ItemObject(item));
  CsmLine* line = GetCurrentLine();
  if (!target || !line || line->GetKind() != 6) return false;
  // Choosing the present target again counts as success and skips the cycle check and the upkeep.
  if (line->CallPart().m_target == target) return true;
  // A module may not end up calling itself, directly or through others.
  if (WouldMakeCallCycle(target)) return false;
  line->CallPart().m_target = target;
  UpkeepText();
  UpkeepOperands();
  return true;
}

bool CsmModule::SetResetTarget(CsvRoot* item) {
  CsoObject* object = ItemObject(item);
  CsmLine* line = GetCurrentLine();
  // The null test has to come first because TypeIn reads the object. A listed type is not enough
  // on its own: the object must also be a CsdValue, which the cast below checks.
  if (!object || !line || line->GetKind() != 11 || !TypeIn(object, {6, 7, 8, 13, 20, 31}))
    return false;
  auto* value = dynamic_cast<CsdValue*>(object);
  if (!value) return false;
  if (line->ResetPart().m_target == value) return true;
  line->ResetPart().m_target = value;
  UpkeepText();
  UpkeepOperands();
  return true;
}
