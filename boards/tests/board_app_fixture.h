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
