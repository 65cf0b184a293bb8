#pragma once
// What the variables and the setter sentences ask of the modules: the phrase class of a
// system's variables (CsmModule::ClassifySetters) and the role a setter's source must fit
// (role 3). The application installs them at start-up, with what was there before kept.
#include "flowchart/sentences/line_parts.h"

class CsdSetterClassifier;

struct CsmSetterServices {
  CsdSetterClassifier* classifier = nullptr;
  CsmObjectFilter sourceFilter = nullptr;
};

// Installs the modules' answers; answers those installed before.
CsmSetterServices CsmInstallSetterServices();
// Puts back what an install answered.
void CsmRestoreSetterServices(const CsmSetterServices& previous);
