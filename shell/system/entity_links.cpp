/*
 * Answers and changes links by asking the holder, whose type number selects one of five classes
 * and with it the method that does the work. Adding, finding and removing all pass through the
 * same dispatch, so a holder of another type gets false everywhere. Views are told of an added
 * link after it exists, but of a removed one while it still does.
 */
#include "shell/system/entity.h"

#include <type_traits>

#include "scene/devices/gates.h"
#include "scene/devices/ports.h"
#include "scene/objects/caption.h"
#include "shell/system/entity_internal.h"
#include "shell/system/system.h"

// ---------------------------------------------------------------------------------------
// Links

namespace {

constexpr int32_t kHintLinkAdded = 23;
constexpr int32_t kHintLinkRemoved = 24;

// Joins several lambdas into one callable, and the holder's pointer type picks the lambda at
// compile time. The dispatch calls it with all five classes, so each set of lambdas must accept
// all five or it does not compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Carries the holder's const over to the class it is cast to, so that FindLink can use the same
// dispatch on a const holder.
template <class Holder, class T>
using Like = std::conditional_t<std::is_const_v<Holder>, const T, T>;

// Calls `f` with the holder as its own class: module, caption, gate, OUT port or IN port.
// Any other holder answers false.
template <class Holder, class F>
bool WithLinkHolder(Holder* holder, F&& f) {
  if (!holder) return false;
  switch (holder->GetObjectType()) {
    case CsoTypeModule:
      if (auto* h = dynamic_cast<Like<Holder, CsmModule>*>(holder)) return f(h);
      break;
    case CsoTypeCaption:
      if (auto* h = dynamic_cast<Like<Holder, CsoCaption>*>(holder)) return f(h);
      break;
    case CsoTypeGate:
      if (auto* h = dynamic_cast<Like<Holder, CsdGate>*>(holder)) return f(h);
      break;
    case CsoTypeOutPort:
      if (auto* h = dynamic_cast<Like<Holder, CsdOutPort>*>(holder)) return f(h);
      break;
    case CsoTypeInPort:
      if (auto* h = dynamic_cast<Like<Holder, CsdInPort>*>(holder)) return f(h);
      break;
    default:
      break;
  }
  // Also reached when the type number matches but the cast fails, so a mislabelled object is
  // refused rather than used as the wrong class.
  return false;
}

// The flag matters for modules alone; the other four classes remove the link the same way either
// way.
bool RemoveTypeLink(CsoObject* holder, CsoObject* target, bool onlyFlagged) {
  return WithLinkHolder(holder, Overloaded{
      [&](CsmModule* m) { return onlyFlagged ? m->CanUnlinkIfFlagged(target) : m->CanUnlink(target); },
      [&](CsoCaption* c) { return c->RemoveLink(target); },
      [&](CsdGate* g) { return g->RemoveInput(target); },
      [&](CsdOutPort* p) { return p->RemoveOutput(target); },
      [&](CsdInPort* p) { return p->RemoveInput(target); },
  });
}

}  // namespace

bool CcdEntity::CanAddLink(CsoObject* holder, CsoObject* target) const {
  return WithLinkHolder(holder, Overloaded{
      [&](CsmModule* m) { return m->CanLink(target); },
      [&](CsoCaption* c) { return c->CanLink(target); },
      [&](CsdGate* g) { return g->CanAddInput(target); },
      [&](CsdOutPort* p) { return p->CanAddOutput(target); },
      [&](CsdInPort* p) { return p->CanAddInput(target); },
  });
}

bool CcdEntity::AddLink(CsoObject* holder, CsoObject* target) {
  const bool added = WithLinkHolder(holder, Overloaded{
      [&](CsmModule* m) { return m->LinkObject(target); },
      [&](CsoCaption* c) { return c->AddLink(target); },
      [&](CsdGate* g) { return g->AddInput(target); },
      [&](CsdOutPort* p) { return p->AddOutputLink(target); },
      [&](CsdInPort* p) { return p->AddInputLink(target); },
  });
  // Sent only after the holder accepted the link; the hint object is the holder, not the target.
  if (added && GetSystem()) GetSystem()->UpdateAllViews(nullptr, kHintLinkAdded, holder);
  return added;
}

bool CcdEntity::FindLink(const CsoObject* holder, const CsoObject* target) const {
  return WithLinkHolder(holder, Overloaded{
      [&](const CsmModule* m) { return m->IsLinked(target); },
      [&](const CsoCaption* c) { return c->HasLink(target); },
      [&](const CsdGate* g) { return g->HasInput(target); },
      [&](const CsdOutPort* p) { return p->HasLink(target); },
      [&](const CsdInPort* p) { return p->HasLink(target); },
  });
}

bool CcdEntity::CanRemoveLink(CsoObject* holder, CsoObject* target) const {
  if (!holder || !target) return false;
  // A module must also have no instruction that uses the target; for the other classes it is
  // enough that the link exists.
  if (auto* m = CcdAsModule(holder)) return m->IsLinked(target) && !m->InstructionsUse(target);
  return FindLink(holder, target);
}

bool CcdEntity::RemoveLink(CsoObject* holder, CsoObject* target) {
  if (!CanRemoveLink(holder, target)) return false;
  // The views hear of this before the link goes, and whatever the removal then answers.
  if (GetSystem()) GetSystem()->UpdateAllViews(nullptr, kHintLinkRemoved, holder);
  return RemoveTypeLink(holder, target, false);
}

bool CcdEntity::RemoveFlaggedLink(CsoObject* holder, CsoObject* target) {
  if (!CanRemoveLink(holder, target)) return false;
  if (GetSystem()) GetSystem()->UpdateAllViews(nullptr, kHintLinkRemoved, holder);
  return RemoveTypeLink(holder, target, true);
}
