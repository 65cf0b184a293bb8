#pragma once
// Stand-ins around a system under test: a document that records hints and the board-lost
// sequence, an application with a recording board face, a virtual clock, the shell's
// scene services and the persistent classes, and a scene object that logs its hooks.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "drawing/visuals/visual_classes.h"
#include "platform/mmtime.h"
#include "scene/objects/scene_object.h"
#include "shell/class_registration.h"
#include "shell/forwarders/app_services.h"
#include "shell/forwarders/board_face.h"
#include "shell/system/device_table.h"
#include "shell/system/scene_services.h"
#include "shell/system/system.h"
#include "shell/system/system_document.h"

// One log that the document, the application, the face and the objects write in turn.
using EventLog = std::vector<std::string>;

class FakeDocument final : public CscSystemDocument {
 public:
  explicit FakeDocument(EventLog* log = nullptr) : log_(log) {}

  void UpdateViews(const void*, int32_t hint, CsoObject* object) override {
    hints.push_back(hint);
    hintObjects.push_back(object);
  }
  void StopRun() override {
    Note("doc:StopRun");
    if (active) active->StopRun();
    hints.push_back(6);
  }
  void OnStop() override {
    Note("doc:OnStop");
    if (active) active->StopRun();
    hints.push_back(6);
  }
  void SetModeDesign() override {
    Note("doc:SetModeDesign");
    if (active) active->SetRunMode(0);
  }
  CcdMedia* GetMedia() override { return nullptr; }
  CcdOption* GetOptionPart() override { return nullptr; }
  CscSystem* GetActiveSystem() const override { return active; }
  void SetActiveSystem(CscSystem* system) override { active = system; }
  uint32_t GetSchema() const override { return schema; }
  void OnValueChanged() override { ++valueChanges; }
  void ApplyChange(CsoObject*, int32_t cause) override { causes.push_back(cause); }
  void SetModified(bool flag) override { modified = flag; }

  bool HasHint(int32_t hint) const {
    for (int32_t h : hints)
      if (h == hint) return true;
    return false;
  }

  CscSystem* active = nullptr;
  uint32_t schema = 143;
  std::vector<int32_t> hints;
  std::vector<CsoObject*> hintObjects;
  std::vector<int32_t> causes;
  int32_t valueChanges = 0;
  bool modified = false;

 private:
  void Note(const char* what) {
    if (log_) log_->push_back(what);
  }
  EventLog* log_;
};

// The archive schema of the fake document an archive belongs to.
class DocumentSchema final : public AppArchiveSchemaService {
 public:
  DocumentSchema() { AppSetArchiveSchemaService(this); }
  ~DocumentSchema() override { AppSetArchiveSchemaService(nullptr); }
  uint32_t GetArchiveSchema(const CxxArchive& archive) override {
    return static_cast<const CscSystemDocument*>(archive.GetContext())->GetSchema();
  }
};

class FakeFace final : public CcdFace {
 public:
  explicit FakeFace(EventLog* log) : log_(log) {}
  bool Start(CscSystem*) override {
    log_->push_back("face:Start");
    return startAnswer;
  }
  bool ReadInputs(CscSystem*) override {
    log_->push_back("face:Read");
    if (readsLeft == 0) return false;
    if (readsLeft > 0) --readsLeft;
    return true;
  }
  void WriteOutputs(CscSystem*) override { log_->push_back("face:Write"); }
  int32_t ShutdownFace() override {
    log_->push_back("face:Shutdown");
    return 1;
  }
  bool CanAssignPorts() override { return canAssign; }
  void AssignAllPorts(CcdDeviceTable& table) override {
    ++assignAll;
    for (int32_t i = 0; i < table.GetCount(); ++i)
      if (table.Record(i)->portClass >= 23) table.Record(i)->pin = automaticPin;
  }
  void AssignFreePorts(CcdDeviceTable&) override { ++assignFree; }

  bool startAnswer = true;
  // Reads that succeed before every further one fails; -1 never fails.
  int32_t readsLeft = -1;
  bool canAssign = true;
  int32_t automaticPin = 7;
  int32_t assignAll = 0;
  int32_t assignFree = 0;

 private:
  EventLog* log_;
};

class FakeApplication final : public AppApplicationServices {
 public:
  explicit FakeApplication(EventLog* log) : face(log), log_(log) {
    previous_ = AppSetApplicationServices(this);
  }
  ~FakeApplication() override { AppSetApplicationServices(previous_); }
  CcdFace* GetFace() override { return &face; }
  void StartPolling(void (*)()) override { log_->push_back("app:StartPolling"); }
  void StopPolling() override { log_->push_back("app:StopPolling"); }
  void ReportLinkLost() override { log_->push_back("app:ReportLinkLost"); }
  void SetRunActive() override { log_->push_back("app:SetRunActive"); }
  void ClearRunActive() override { log_->push_back("app:ClearRunActive"); }

  FakeFace face;

 private:
  EventLog* log_;
  AppApplicationServices* previous_ = nullptr;
};

// timeGetTime answers `now` while installed.
class VirtualClock {
 public:
  VirtualClock() { PlatSetTickSource(&Now); }
  ~VirtualClock() { PlatSetTickSource(nullptr); }
  static uint32_t now;

 private:
  static uint32_t Now() { return now; }
};
inline uint32_t VirtualClock::now = 0;

// A scene object of any type and kind that logs its run hooks.
class LoggingObject final : public CsoObject {
 public:
  LoggingObject() = default;
  LoggingObject(EventLog* log, std::string name, int32_t type, int32_t kind = 0)
      : log_(log), name_(std::move(name)) {
    SetCodes(type, kind);
  }
  void OnRunStart() override { Note("start"); }
  void OnHardwareStart() override { Note("hardware"); }
  void OnTick() override { Note("tick"); }
  void OnRunStop() override { Note("stop"); }
  void OnRunPause() override { Note("pause"); }
  void OnRunResume() override { Note("resume"); }
  void SetCodesForTest(int32_t type, int32_t kind) { SetCodes(type, kind); }

 private:
  void Note(const char* what) {
    if (log_) log_->push_back(name_ + ":" + what);
  }
  EventLog* log_ = nullptr;
  std::string name_;
};

// The shell's services for the scene, the drawing's visuals and every persistent class,
// for one test.
class ShellEnvironment {
 public:
  ShellEnvironment()
      : previous_(CscInstallSceneServices()), previousFactory_(CsvInstallVisualFactory()) {
    KorvaneRegisterPersistentClasses();
  }
  ~ShellEnvironment() {
    CsoSetVisualFactory(previousFactory_);
    CsoSetSystemServices(previous_);
  }

 private:
  CsoSystemServices* previous_;
  CsoVisualFactory* previousFactory_;
};

// A system that is its fake document's active one, with the application and clock fakes.
struct SystemRig {
  SystemRig() : document(&log), application(&log) {
    system = std::make_unique<CscSystem>();
    system->SetDocument(&document);
    document.active = system.get();
  }
  ~SystemRig() {
    system.reset();
  }
  // A logging object registered with the system (the system owns it).
  LoggingObject* Add(const std::string& name, int32_t type, int32_t kind = 0) {
    auto* object = new LoggingObject(&log, name, type, kind);
    object->SetOwner(system.get());
    system->RegisterObject(object);
    return object;
  }
  void ClearLog() { log.clear(); }

  ShellEnvironment environment;
  EventLog log;
  VirtualClock clock;
  FakeDocument document;
  FakeApplication application;
  std::unique_ptr<CscSystem> system;
};
