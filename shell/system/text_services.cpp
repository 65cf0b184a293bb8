/*
 * Looks up what the text layout asks about a program in the system passed with the call, keeping
 * no state between calls. Module and sentence indices go through ModuleAt and LineAt, which turn a
 * null system or a bad index into a null pointer; the methods then answer an empty string, 0, -1
 * or false. Marks, selection and link mode come from the system's current view, which may be
 * absent.
 */
#include "shell/system/text_services.h"

#include "drawing/text/text_layout.h"
#include "drawing/visuals/visual_base.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/options/option_data.h"
#include "shell/parts/content_views.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"

namespace {

// The range test runs before GetAt: with 3 modules, 0 to 2 pass while -1 and 3 answer null. The
// cast also gives null for an entry that is not a CsmModule.
CsmModule* ModuleAt(CscSystem* system, int32_t index) {
  if (!system) return nullptr;
  const CsoObjectArray& modules = system->GetEntity().GetModules();
  if (index < 0 || index >= modules.GetSize()) return nullptr;
  return dynamic_cast<CsmModule*>(modules.GetAt(index));
}

CsmLine* LineAt(CscSystem* system, int32_t module, int32_t sentence) {
  CsmModule* m = ModuleAt(system, module);
  return m ? m->GetLineAtOrNull(sentence) : nullptr;
}

class CscTextServices final : public CdwTextProgram {
 public:
  int32_t GetModuleCount(CscSystem* system) override {
    return system ? system->GetEntity().GetModules().GetSize() : 0;
  }
  CxxTString GetModuleName(CscSystem* system, int32_t module) override {
    CsmModule* m = ModuleAt(system, module);
    return m ? m->GetDisplayName() : CxxTString();
  }
  int32_t GetSentenceCount(CscSystem* system, int32_t module) override {
    CsmModule* m = ModuleAt(system, module);
    return m ? m->GetLineCount() : 0;
  }
  CxxTString GetSentenceText(CscSystem* system, int32_t module, int32_t sentence) override {
    CsmLine* line = LineAt(system, module, sentence);
    return line ? line->GetDisplayText() : CxxTString();
  }
  int32_t GetCurrentSentence(CscSystem* system, int32_t module) override {
    CsmModule* m = ModuleAt(system, module);
    return m ? m->GetCurrentLineIndex() : -1;
  }
  int32_t GetRunningCount(CscSystem* system, int32_t module, int32_t sentence) override {
    CsmLine* line = LineAt(system, module, sentence);
    return line ? line->GetEnteredCount() : 0;
  }
  bool GetPhraseRange(CscSystem* system, int32_t module, int32_t sentence, int32_t phrase,
                      int32_t& start, int32_t& end) override {
    CsmLine* line = LineAt(system, module, sentence);
    // Without a line, start and end stay as the caller left them, so the result has to be checked
    // before they are used.
    if (!line) return false;
    line->GetPhraseRange(phrase, start, end);
    // An empty range such as 4 to 4 counts as found; a negative start or an end before the start
    // does not.
    return start >= 0 && end >= start;
  }
  bool IsModuleMarked(CscSystem* system, int32_t module) override {
    CsmModule* m = ModuleAt(system, module);
    CcdView* view = system ? system->GetCurrentView() : nullptr;
    if (!m || !view) return false;
    // Marks belong to visuals, so the module is first translated into the visual that shows it in
    // this view.
    CsvRootVisual* v = view->FindItem(m);
    return v && view->IsMarked(v);
  }
  int32_t GetRunMode(CscSystem* system) override { return system ? system->GetRunMode() : 0; }
  const CxxFontSpec* GetInstructionFont(CscSystem* system) override {
    // The pointer leads into the system's own option data and is borrowed. The application's
    // options serve when there is no system.
    if (system) return &system->GetOption().GetData().m_instructionFont;
    CcdOptionData* options = AppGetOptionData();
    return options ? &options->m_instructionFont : nullptr;
  }
  bool IsDesignView(CscSystem* system) override {
    CcdView* view = system ? system->GetCurrentView() : nullptr;
    return view ? view->IsDesignMode() : true;
  }
  int32_t GetLinkMode(CscSystem* system) override {
    CcdView* view = system ? system->GetCurrentView() : nullptr;
    return view ? view->GetLinkMode() : 0;
  }
  int32_t GetSingleSelectedModule(CscSystem* system) override {
    CcdView* view = system ? system->GetCurrentView() : nullptr;
    if (!view || !view->IsSingleSelectedModule(nullptr)) return -1;
    CsvRootVisual* v = view->GetSingleSelection();
    // A view was found above, so system cannot be null here.
    return v ? system->GetEntity().GetModules().IndexOf(v->GetOwner()) : -1;
  }
};

}  // namespace

CdwTextProgram* CscInstallTextServices() {
  // The static object is made at the first call and lives until the program ends, so the installed
  // pointer stays valid.
  static CscTextServices services;
  return CdwSetTextProgram(&services);
}
