#include "shell/catalogue/composite_builder.h"

#include <vector>

#include "scene/devices/ports.h"
#include "scene/objects/scene_object.h"
#include "shell/catalogue/catalogue.h"

namespace {

constexpr int32_t kPortPins = 4;

// What a failed build must take down again: the parts inserted so far and the main
// object, whether inserted or not.
class Made {
 public:
  explicit Made(CcdCompositeTarget& target) : m_target(target) {}
  ~Made() {
    if (m_kept) return;
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) m_target.RemoveObject(*it);
    if (m_main) m_target.RemoveObject(m_main);
  }
  CsoObject* Part(int32_t code) {
    CsoObject* part = m_target.CreateFromCatalogue(code);
    if (!part) return nullptr;
    if (!m_target.InsertObject(part)) return nullptr;
    m_parts.push_back(part);
    return part;
  }
  CsoObject* Main(int32_t code) {
    m_main = m_target.CreateFromCatalogue(code);
    return m_main;
  }
  // The main object's insertion; a target that fails removes the object itself.
  bool InsertMain() {
    CsoObject* main = m_main;
    m_main = nullptr;
    if (!m_target.InsertObject(main)) return false;
    m_main = main;
    return true;
  }
  CsoObject* Keep() {
    m_kept = true;
    return m_main;
  }

 private:
  CcdCompositeTarget& m_target;
  std::vector<CsoObject*> m_parts;
  CsoObject* m_main = nullptr;
  bool m_kept = false;
};

CsoObject* BuildBuggy(CcdCompositeTarget& target) {
  Made made(target);
  CsoObject* left = made.Part('+');
  if (!left) return nullptr;
  CsoObject* right = made.Part(',');
  if (!right) return nullptr;
  CsoObject* buggy = made.Main('!');
  if (!buggy) return nullptr;
  left->References().Empty();
  left->References().Add(buggy);
  left->References().Add(right);
  right->References().Empty();
  right->References().Add(buggy);
  right->References().Add(left);
  buggy->References().Empty();
  buggy->References().Add(left);
  buggy->References().Add(right);
  if (!made.InsertMain()) return nullptr;
  target.ArrangeLinked(buggy);
  target.MoveReferencesClear(buggy);
  return made.Keep();
}

template <class Port>
CsoObject* BuildPort(CcdCompositeTarget& target, int32_t portCode, int32_t pinCode,
                     bool (Port::*addLink)(CsoObject*)) {
  Made made(target);
  CsoObject* main = made.Main(portCode);
  if (!main || !made.InsertMain()) return nullptr;
  auto* port = dynamic_cast<Port*>(main);
  if (!port) return nullptr;
  for (int32_t i = 0; i < kPortPins; ++i) {
    CsoObject* pin = made.Part(pinCode);
    if (!pin || !(port->*addLink)(pin)) return nullptr;
  }
  target.ArrangeLinked(port);
  target.MoveLinkTargetsClear(port);
  return made.Keep();
}

CsoObject* BuildSingle(CcdCompositeTarget& target, int32_t code) {
  Made made(target);
  CsoObject* object = made.Main(code);
  if (!object || !made.InsertMain()) return nullptr;
  if (object->GetObjectType() == 11) target.MoveContentClear(object);
  return made.Keep();
}

}  // namespace

CsoObject* CcdCreateObjectByCode(CcdCompositeTarget& target, int32_t code) {
  try {
    switch (code) {
      case '!':
        return BuildBuggy(target);
      case '>':
        return BuildPort<CsdOutPort>(target, '>', '?', &CsdOutPort::AddOutputLink);
      case 'B':
        return BuildPort<CsdInPort>(target, 'B', 'C', &CsdInPort::AddInputLink);
      default:
        return BuildSingle(target, code);
    }
  } catch (...) {
    // Made's destructor has taken down everything this build inserted.
    return nullptr;
  }
}
