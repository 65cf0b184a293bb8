#pragma once
// A document's system with the application's board object, as the connection dialog and
// the run modes find them: the board services (which install the image compiler), a
// document that asks nothing of views, and the scene services of the shell. Shared by the
// board's and the image's tests.
#include <cstdint>
#include <memory>

#include "boards/board/board_face.h"
#include "boards/board/board_services.h"
#include "boards/drivers/interface_global.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/switch_inputs.h"
#include "shell/class_registration.h"
#include "shell/forwarders/app_services.h"
#include "shell/system/scene_services.h"
#include "shell/system/system.h"
#include "shell/system/system_document.h"

class QuietBoardDocument final : public CscSystemDocument {
 public:
  void UpdateViews(const void*, int32_t, CsoObject*) override {}
  void StopRun() override {
    if (active) active->StopRun();
  }
  void OnStop() override {
    if (active) active->StopRun();
  }
  void SetModeDesign() override {
    if (active) active->SetRunMode(0);
  }
  CcdMedia* GetMedia() override { return nullptr; }
  CcdOption* GetOptionPart() override { return nullptr; }
  CscSystem* GetActiveSystem() const override { return active; }
  void SetActiveSystem(CscSystem* system) override { active = system; }
  uint32_t GetSchema() const override { return 143; }
  void OnValueChanged() override {}
  void ApplyChange(CsoObject*, int32_t) override {}
  void SetModified(bool) override {}

  CscSystem* active = nullptr;
};

// The application as far as the run control, the image and the board are concerned: its
// board object and the link-lost report.
class BoardApplication final : public AppApplicationServices {
 public:
  BoardApplication() : services(board) { previous_ = AppSetApplicationServices(this); }
  ~BoardApplication() override { AppSetApplicationServices(previous_); }
  CcdFace* GetFace() override { return &board; }
  void ReportLinkLost() override { ++linkLost; }

  CcdBoardFace board;
  CcdBoardServices services;
  int linkLost = 0;

 private:
  AppApplicationServices* previous_ = nullptr;
};

// A system of its own document, with the shell's scene services installed.
class BoardSystemHolder {
 public:
  BoardSystemHolder() {
    previousScene_ = CscInstallSceneServices();
    KorvaneRegisterPersistentClasses();
    system = std::make_unique<CscSystem>();
    system->SetDocument(&document);
    document.active = system.get();
  }
  ~BoardSystemHolder() {
    if (system) system->StopRun();
    system.reset();
    CsoSetSystemServices(previousScene_);
  }
  BoardSystemHolder(const BoardSystemHolder&) = delete;
  BoardSystemHolder& operator=(const BoardSystemHolder&) = delete;

  QuietBoardDocument document;
  std::unique_ptr<CscSystem> system;

 private:
  CsoSystemServices* previousScene_ = nullptr;
};

// A module of the system: "when the button is pressed switch on the lamp", for at least
// `ms` milliseconds. Null when a part of it cannot be made.
inline CsmModule* AddSwitchWhenModule(CscSystem& system, CsdSwitch* button, CsdFlag* lamp,
                                      int32_t ms) {
  auto* module = dynamic_cast<CsmModule*>(system.CreateObjectByCode(1));
  CsmLine* line = module ? module->GetLineAt(0) : nullptr;
  if (!line) return nullptr;
  line->SetKind(CsmLineKindSwitchWhen, true);
  line->StartCondition().SetOp(CsmOpFirst);
  CsmCondition* when = line->StartCondition().GetCondition(0);
  when->SetKind(CsmKindInput);
  when->SetDevice(button);
  when->SetTestKind(CsdTestIsOn);
  line->EndCondition().SetOp(CsmOpFirst);
  line->EndCondition().GetCondition(0)->SetKind(CsmKindTime);
  line->EndCondition().GetCondition(0)->SetTime(ms);
  if (!line->Outputs().AddTarget(lamp)) return nullptr;
  return module;
}
