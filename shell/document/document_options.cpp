// The document's option, reveal and gallery commands.
#include "shell/document/document.h"

#include "shell/document/document_host.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/options/option_data.h"
#include "shell/parts/gallery.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"

namespace {
constexpr int32_t kCauseOptions = 144;
}  // namespace

// Callers change the option data first, then come here. The history is marked only in design mode,
// while the other steps run in every mode.
void CWrenDoc::ApplyOptionChange() {
  if (!m_system) return;
  if (m_system->IsDesignMode()) m_undo.MarkChanged();
  SetModified(true);
  CWrenDocGetHost().RecalcLayout();
  UpdateViews(nullptr, kHintOptions, nullptr);
  RecordUndo(m_system, kCauseOptions);
}

// The system is tested here as well because its option data is reached before ApplyOptionChange
// makes its own test.
void CWrenDoc::ApplyPreset(void (CcdOptionData::*preset)()) {
  if (!m_system) return;
  (m_system->GetOption().GetData().*preset)();
  ApplyOptionChange();
}

void CWrenDoc::OnPreset1() { ApplyPreset(&CcdOptionData::SetPreset1); }
void CWrenDoc::OnPreset2() { ApplyPreset(&CcdOptionData::SetPreset2); }
void CWrenDoc::OnPreset3() { ApplyPreset(&CcdOptionData::SetPreset3); }

void CWrenDoc::OnConstructionOff() {
  if (!m_system) return;
  CcdOption& options = m_system->GetOption();
  // Leaving early keeps a repeated command from marking the document modified or recording another
  // undo step.
  if (options.GetData().m_construction == 0) return;
  options.GetData().m_construction = 0;
  options.GetDefaults().m_construction = 0;
  // Hands over the system's whole default set, not just the switch cleared above, so it must
  // follow that change.
  AppSetOptionData(options.GetDefaults());
  ApplyOptionChange();
}

void CWrenDoc::OnReveal() {
  // Any nonzero state becomes 0, and 0 becomes 1.
  if (m_system) m_system->SetRevealInputs(m_system->GetRevealInputs() ? 0 : 1);
}

void CWrenDoc::OnDeleteFromGallery() {
  if (m_system) m_system->GetGallery().DeleteSelection();
}
