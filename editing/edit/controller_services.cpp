/*
 * Passes requests from the scene and from module editing on to the single edit controller, through
 * two stateless adapters that the install functions register.
 */
#include "editing/edit/controller_services.h"

#include "editing/edit/edit_controller.h"
#include "shell/system/edit_services.h"
#include "shell/system/scene_services.h"

namespace {

class SceneServices final : public CscSceneServices {
 public:
  void CloseDialogs() override { CcdEditController::Instance().CloseDialogs(); }
  bool EditDeviceTexts(CsdDevice* device) override {
    return CcdEditController::Instance().EditDeviceTexts(device);
  }
  bool EditObjectSound(CsoObject* object) override {
    return CcdEditController::Instance().EditObjectSound(object);
  }
};

class EditServices final : public CscEditServices {
 public:
  void OpenLinkProperties(CsvRoot* item, CsmCondition* part) override {
    // The item is both target and anchor, so the anchor rectangle is the item's own.
    CcdEditController::Instance().OpenLinkProperties(item, part, item);
  }
};

}  // namespace

CsoSystemServices* CcdInstallSceneServices() {
  // Static, because the pointer registered below is used after this call returns.
  static SceneServices services;
  return CsoSetSystemServices(&services);
}

CsmEditServices* CcdInstallEditServices() {
  static EditServices services;
  return CsmSetEditServices(&services);
}
