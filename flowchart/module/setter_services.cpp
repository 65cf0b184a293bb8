#include "flowchart/module/setter_services.h"

#include "flowchart/module/module.h"
#include "scene/devices/results_variables.h"
#include "scene/objects/object_array.h"
#include "scene/services/system_services.h"

namespace {

class SetterClasses final : public CsdSetterClassifier {
 public:
  int32_t ClassifySetters(const CsoObject* object) override {
    return CsmModule::ClassifySetters(object);
  }
};

// The role rules are the same for every module; a module of the object's own system
// answers them, since a variable's role comes from that system's setter sentences.
bool FitsSetterSource(const CsoObject* object) {
  CscSystem* system = object ? object->GetOwner() : nullptr;
  const CsoObjectArray* objects = system ? CsoSystem().GetObjects(system) : nullptr;
  if (!objects) return false;
  for (int32_t i = 0; i < objects->GetSize(); ++i)
    if (auto* module = dynamic_cast<const CsmModule*>(objects->GetAt(i)))
      return module->IsUsableRole3(object);
  return false;
}

}  // namespace

CsmSetterServices CsmInstallSetterServices() {
  static SetterClasses classes;
  return CsmSetterServices{CsdSetSetterClassifier(&classes),
                           CsmSetSetterSourceFilter(&FitsSetterSource)};
}

void CsmRestoreSetterServices(const CsmSetterServices& previous) {
  CsdSetSetterClassifier(previous.classifier);
  CsmSetSetterSourceFilter(previous.sourceFilter);
}
