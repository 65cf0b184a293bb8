#pragma once
// A document's system with the application's board object, as the connection dialog and
// the run modes find them: the board services (which install the image compiler), a
// document that asks nothing of views, and the scene services of the shell.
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

class QuietImageDocument final : public CscSystemDocument {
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

// The application as far as the image and the board are concerned: its board object.
class ImageBoardApplication final : public AppApplicationServices {
 public:
  ImageBoardApplication() : services(board) { previous_ = AppSetApplicationServices(this); }
  ~ImageBoardApplication() override { AppSetApplicationServices(previous_); }
  CcdFace* GetFace() override { return &board; }

  CcdBoardFace board;
  CcdBoardServices services;

 private:
  AppApplicationServices* previous_ = nullptr;
};

// A system of its own document, with the shell's scene services installed.
class ImageSystemHolder {
 public:
  ImageSystemHolder() {
    previousScene_ = CscInstallSceneServices();
    KorvaneRegisterPersistentClasses();
    system = std::make_unique<CscSystem>();
    system->SetDocument(&document);
    document.active = system.get();
  }
  ~ImageSystemHolder() {
    if (system) system->StopRun();
    system.reset();
    CsoSetSystemServices(previousScene_);
  }
  ImageSystemHolder(const ImageSystemHolder&) = delete;
  ImageSystemHolder& operator=(const ImageSystemHolder&) = delete;

  QuietImageDocument document;
  std::unique_ptr<CscSystem> system;

 private:
  CsoSystemServices* previousScene_ = nullptr;
};
