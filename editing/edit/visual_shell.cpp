#include "editing/edit/visual_shell.h"

#include "editing/edit/edit_controller.h"
#include "shell/system/visual_services.h"

namespace {

// The shell's answers, with the property windows and the anchor of the edit controller.
class VisualShell final : public CscVisualServices {
 public:
  void OpenProperties(CsvRoot* visual, int32_t part, int32_t flag) override {
    CcdEditController::Instance().OpenProperties(visual, part, flag);
  }
  void SetEditAnchor(void* view) override {
    // The visual's view is the tool view that shows it; the window it stands for is the
    // edit controller's anchor.
    if (view) CcdEditController::Instance().SetWindow(view);
  }
};

}  // namespace

CsvShellServices* CcdInstallVisualShell() {
  static VisualShell shell;
  return CsvSetShellServices(&shell);
}
