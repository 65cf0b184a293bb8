// Which scene objects fit which place of a sentence, and how variables take their role
// from the setter sentences of the whole system.
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "flowchart/sentences/line_parts.h"
#include "scene/devices/device.h"
#include "scene/services/system_services.h"

namespace {

// Decides which objects may stand in which place of a sentence, and fills the pickers with the
// linked ones. Ordinary objects are judged by type, kind or device class. A variable has no fixed
// nature of its own, so it is judged by the setter sentences that write it, found by walking the
// modules of its system in order. The same walk serves the methods that sum up a variable's
// setters. The order of modules and sentences therefore matters, because the first setter that
// decides ends the search.
bool TypeIn(const CsoObject* o, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (o->GetObjectType() == t) return true;
  return false;
}

bool IsVariable(const CsoObject* o) {
  return o && o->GetObjectType() == CsoTypeSetter;
}

// Every setter sentence of every module of the object's system, in module and sentence
// order, until `f` answers false.
template <typename F>
bool ForEachSetter(const CsoObject* object, F f) {
  CscSystem* system = object ? object->GetOwner() : nullptr;
  const CsoObjectArray* objects = system ? CsoSystem().GetObjects(system) : nullptr;
  // False means there was no system or store to walk. An early stop by f still gives true, so a
  // caller that needs to know about a stop has to record it itself, as ClassifySetters does with
  // its ended flag.
  if (!objects) return false;
  for (int32_t i = 0; i < objects->GetSize(); ++i) {
    auto* module = dynamic_cast<CsmModule*>(objects->GetAt(i));
    // The store holds other scene objects too; the cast picks out the modules.
    if (!module) continue;
    for (int32_t n = 0; n < module->GetLineCount(); ++n) {
      CsmLine* line = module->GetLineAtOrNull(n);
      if (line && line->GetKind() == 15 && !f(line->SetterPart())) return true;
    }
  }
  return true;
}

}  // namespace

bool CsmModule::IsObjectUsable(const CsoObject* object, int32_t role) const {
  switch (role) {
    case 0: return IsUsableRole0(object);
    case 1: return IsUsableRole1(object);
    case 2: return IsUsableRole2(object);
    case 3: return IsUsableRole3(object);
    case 4: return IsUsableRole4(object);
    case 5: return IsUsableRole5(object);
    case 6: return IsUsableRole6(object);
    case 7: return IsUsableRole7(object);
    case 8: return IsUsableRole8(object);
    case 9: return IsUsableRole9(object);
    // A role outside 0 to 9 sets no restriction, so even a null object passes here.
    default: return true;
  }
}

bool CsmModule::IsUsableRole0(const CsoObject* o) const {
  if (!o) return false;
  // A variable is answered here for good: if its setters do not fit the role, the type list below
  // is not tried.
  if (IsVariable(o)) return IsUsedInModules(o, 0);
  return TypeIn(o, {34, 36, 37, 21, 17, 19, 18}) || o->IsScreenInput() || o->IsInputDevice() ||
         o->IsOutputDevice() || CcdIsValueKind(o);
}

bool CsmModule::IsUsableRole2(const CsoObject* o) const {
  if (!o) return false;
  if (IsVariable(o)) return IsUsedInModules(o, 2);
  return TypeIn(o, {2, 21, 23, 37}) || CcdIsValueKind(o);
}

bool CsmModule::IsUsableRole3(const CsoObject* o) const {
  if (!o) return false;
  if (IsVariable(o)) return IsUsedInModules(o, 3);
  return TypeIn(o, {34, 36, 37, 17, 21, 19, 18}) || o->IsScreenInput() || o->IsInputDevice() ||
         o->IsOutputDevice() || o->GetKind() == 73 || CcdIsValueKind(o);
}

bool CsmModule::IsUsableRole5(const CsoObject* o) const {
  if (!o) return false;
  if (IsVariable(o)) return IsUsedInModules(o, 5);
  return TypeIn(o, {2, 4, 17, 23, 36, 37, 21, 19, 6, 7, 8, 20, 32}) || o->GetKind() == 73;
}

bool CsmModule::IsUsableRole7(const CsoObject* o) const {
  if (!o) return false;
  if (IsVariable(o)) return IsUsedInModules(o, 7);
  return o->IsDevice();
}

// Looks for the first setter that settles the role. A setter with a mode outside the role's range,
// or a copy without a source, is passed over. For role 5, modes 3 and then 1 give true, since 3
// says nothing and 1 decides. Without a deciding setter the answer is false.
bool CsmModule::IsUsedInModules(const CsoObject* variable, int32_t role) const {
  if (!variable || !variable->GetOwner()) return false;
  bool answer = false;
  ForEachSetter(variable, [&](const CsmLineSetter& s) {
    const int32_t mode = s.m_valueMode;
    // The accepted modes depend on the role: 0 to 3 for role 7, 1 and 2 for roles 5 and 6, and 0
    // to 2 for the rest.
    const bool decides = role == 7 ? (mode >= 0 && mode <= 3)
                         : (role == 5 || role == 6) ? (mode == 1 || mode == 2)
                                                    : (mode >= 0 && mode <= 2);
    if (decides) {
      answer = true;
      return false;
    }
    // A copy settles the matter either way: if its source does not fit the role, later setters are
    // not asked. Stopping at a variable source also keeps two variables that copy each other from
    // sending this search round in circles.
    if (mode == 4 && s.m_source) {
      // A variable copying another variable fits as well as any variable would.
      answer = IsVariable(s.m_source) || IsObjectUsable(s.m_source, role);
      return false;
    }
    return true;
  });
  return answer;
}

bool CsmModule::IsConditionObject(const CsoObject* o) {
  if (!o) return false;
  return TypeIn(o, {37, 34, 1, 2, 21, 23, 17, 19, 18}) || o->GetKind() == 94 ||
         o->GetKind() == 78 || o->IsOutputDevice() || CcdIsValueKind(o);
}

bool CsmModule::IsOutputObject(const CsoObject* o) {
  if (!o) return false;
  // Type 4 is settled here by kind, so it is absent from the list below.
  if (o->GetObjectType() == 4) return o->GetKind() != 39 && o->GetKind() != 40;
  return TypeIn(o, {36, 3, 14, 17, 19, 25, 32}) || o->GetKind() == 72 || o->GetKind() == 73;
}

bool CsmModule::IsNumberSource(const CsoObject* o) {
  return o && TypeIn(o, {6, 7, 8, 20, 31});
}

bool CsmModule::IsLinkedGateFilter(const CsoObject* o, const CsmModule* m) {
  // FindLink gives a negative index for an object the module has no link to, so an unlinked object
  // fails here whatever its type. The other linked filters test the same way.
  return o && m && m->FindLink(o) >= 0 && o->GetObjectType() == 18;
}

bool CsmModule::IsLinkedType6Filter(const CsoObject* o, const CsmModule* m) {
  return o && m && m->FindLink(o) >= 0 && o->GetObjectType() == 6;
}

bool CsmModule::IsLinkedInputFilter(const CsoObject* o, const CsmModule* m) {
  return o && m && m->FindLink(o) >= 0 &&
         (TypeIn(o, {37, 34, 1, 2, 21, 23}) || o->GetKind() == 94 || o->GetKind() == 78);
}

bool CsmModule::IsLinkedOutputFilter(const CsoObject* o, const CsmModule* m) {
  return o && m && m->FindLink(o) >= 0 &&
         (TypeIn(o, {36, 3, 4, 14, 17, 19, 25, 32}) || o->GetKind() == 72);
}

namespace {
// CountLinkedOutputs and LinkedOutputAt both go through this test, which keeps the count and the
// numbering in agreement.
bool IsCountedOutput(const CsoObject* o) {
  if (!o || o->GetKind() == 39 || o->GetKind() == 40) return false;
  return TypeIn(o, {3, 4, 14, 17, 19, 25, 32}) || o->GetKind() == 72;
}
}  // namespace

int32_t CsmModule::CountLinkedOutputs() const {
  int32_t n = 0;
  for (int32_t i = 0; i < m_links.GetCount(); ++i)
    if (IsCountedOutput(m_links.GetTargetAt(i))) ++n;
  return n;
}

CsdDevice* CsmModule::LinkedOutputAt(int32_t n) const {
  for (int32_t i = 0; i < m_links.GetCount(); ++i) {
    CsoObject* target = m_links.GetTargetAt(i);
    // The && lowers n only at counted outputs, so n numbers those and not the links. With links
    // counted, uncounted, counted and n = 1, the first lowers n to 0, the second is passed by and
    // the third is returned. A target that is no CsdDevice gives null.
    if (IsCountedOutput(target) && n-- == 0) return dynamic_cast<CsdDevice*>(target);
  }
  return nullptr;
}

// Folds the setters into one code. Mode 0 alone gives 1; mode 0 followed by a copy from a source
// of display group 4, 7 or 10 gives 4. Modes 1 to 3, or a copy from a variable or from a source of
// another group, end the walk with 11.
int32_t CsmModule::ClassifySetters(const CsoObject* object) {
  int32_t r = 0;
  bool ended = false;
  if (!ForEachSetter(object, [&](const CsmLineSetter& s) {
        const int32_t mode = s.m_valueMode;
        if (mode == 0) {
          if (r == 0) r = 1;
        } else if (mode == 4 && !s.m_source) {
        } else if (mode == 4 && !IsVariable(s.m_source) &&
                   (s.m_source->DisplayGroup() == 4 || s.m_source->DisplayGroup() == 7 ||
                    s.m_source->DisplayGroup() == 10)) {
          if (r == 1) r = 4;
        } else if (mode >= 1 && mode <= 4) {
          ended = true;
          return false;
        }
        return true;
      }))
    return 11;
  // Code 11 also covers a variable that has no setters.
  if (ended || r == 0) return 11;
  return r;
}

bool CsmModule::AllSettersPlain(const CsoObject* object) {
  bool any = false, plain = true;
  ForEachSetter(object, [&](const CsmLineSetter& s) {
    any = true;
    if (s.m_valueMode >= 1 && s.m_valueMode <= 4) {
      plain = false;
      return false;
    }
    return true;
  });
  // A variable that is not set at all does not count as plain, hence the separate any flag.
  return any && plain;
}

bool CsmModule::CommonSetterSource(const CsoObject* object, int32_t& kindCode, int32_t& mode,
                                   CsdDevice*& source, int32_t& displayGroup) {
  kindCode = 95;
  mode = 5;
  source = nullptr;
  displayGroup = 0;
  bool taken = false;
  ForEachSetter(object, [&](const CsmLineSetter& s) {
    const int32_t m = s.m_valueMode;
    if (m >= 0 && m <= 3) {
      // The first deciding setter fills the outputs, and later ones are compared with it without
      // overwriting them.
      if (!taken) {
        kindCode = 74;
        mode = m;
        displayGroup = 11;
        taken = true;
        return true;
      }
      return m == mode;
    }
    if (m == 4 && s.m_source) {
      if (IsVariable(s.m_source)) return false;
      if (!taken) {
        kindCode = s.m_source->GetKind();
        source = s.m_source;
        displayGroup = s.m_source->DisplayGroup();
        taken = true;
        return true;
      }
      return s.m_source->DisplayGroup() == displayGroup;
    }
    return true;
  });
  return false;
}

namespace {

// The pickers offer the system's whole store through a module filter, so an item's data
// (base + store index) leads straight back to its object.
void FillPicker(const CsmModule& module, CsoComboSink& combo, int32_t base,
                CsoObjectFilter filter) {
  const CsoObjectArray* objects = CsoSystem().GetObjects(module.GetOwner());
  // The filter receives its context as an untyped, non-const pointer, so the const is cast away
  // here and the lambdas below cast the pointer back to the module.
  if (objects) objects->FillComboBox(combo, base, filter, const_cast<CsmModule*>(&module));
}

}  // namespace

void CsmModule::FillGatePicker(CsoComboSink& combo, int32_t base) const {
  FillPicker(*this, combo, base, [](CsoObject* o, void* m) {
    return IsLinkedGateFilter(o, static_cast<CsmModule*>(m));
  });
}

void CsmModule::FillType6Picker(CsoComboSink& combo, int32_t base) const {
  FillPicker(*this, combo, base, [](CsoObject* o, void* m) {
    return IsLinkedType6Filter(o, static_cast<CsmModule*>(m));
  });
}

void CsmModule::FillInputPicker(CsoComboSink& combo, int32_t base) const {
  FillPicker(*this, combo, base, [](CsoObject* o, void* m) {
    return IsLinkedInputFilter(o, static_cast<CsmModule*>(m));
  });
}

void CsmModule::FillOutputPicker(CsoComboSink& combo, int32_t base) const {
  FillPicker(*this, combo, base, [](CsoObject* o, void* m) {
    return IsLinkedOutputFilter(o, static_cast<CsmModule*>(m));
  });
}
