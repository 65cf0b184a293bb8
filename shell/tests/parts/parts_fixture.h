/*
 * Gives each test one live system and the calls it makes back to its document. PartsTest::SetUp
 * registers the classes, installs the two global services, then creates the system and links it
 * with the document member in both directions. Tests create objects by code, and what the system
 * reports is collected in the hint and cause lists of PartsDocument for the assertions. TearDown
 * and the FixedSchema destructor put back the services they replaced, so the order of setting up
 * and undoing matters.
 */
#pragma once
// What the content-part tests stand on: the persistent classes registered, the shell's
// scene services and the visual factory installed, a real system owned by a small
// document that records the hints and changes it is sent, and an archive schema the test
// chooses.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/persist/archive_schema.h"
#include "base/persist/memory_archive.h"
#include "drawing/visuals/visual_classes.h"
#include "scene/objects/scene_object.h"
#include "shell/class_registration.h"
#include "shell/parts/media_list.h"
#include "shell/parts/media_owner.h"
#include "shell/system/scene_services.h"
#include "shell/system/system.h"
#include "shell/system/system_document.h"

class PartsDocument final : public CscSystemDocument, public CcdMediaOwner {
 public:
  PartsDocument() { media.SetOwner(this); }
  // The body runs before the members are destroyed, so media no longer has this document as its
  // owner when its own destructor runs.
  ~PartsDocument() override { media.SetOwner(nullptr); }

  void UpdateViews(const void* sender, int32_t hint, CsoObject* object) override {
    hints.push_back(hint);
  }
  void StopRun() override {}
  void OnStop() override {}
  void SetModeDesign() override {}
  CcdMedia* GetMedia() override { return &media; }
  CcdOption* GetOptionPart() override { return nullptr; }
  CscSystem* GetActiveSystem() const override { return active; }
  void SetActiveSystem(CscSystem* system) override { active = system; }
  uint32_t GetSchema() const override { return kAppArchiveSchemaCurrent; }
  void OnValueChanged() override {}
  void ApplyChange(CsoObject* object, int32_t cause) override { causes.push_back(cause); }
  void SetModified(bool) override {}

  // The test for null comes first because thumbnail is null by default; without it a null item
  // would count as used.
  bool ThumbnailUsesMedia(const CaaMedia* item) override { return item && item == thumbnail; }
  void ThumbnailForgetMedia(CaaMedia* item) override {
    if (item == thumbnail) thumbnail = nullptr;
  }
  bool SnapshotsUseMedia(const CaaMedia* item) override { return item && item == snapshot; }
  void SnapshotsForgetMedia(CaaMedia* item) override {
    if (item == snapshot) snapshot = nullptr;
  }

  // Each comparison adds 0 or 1, so hints of 29, 5, 29 counted for 29 give 2.
  int32_t CountHints(int32_t hint) const {
    int32_t n = 0;
    for (int32_t h : hints) n += h == hint;
    return n;
  }

  CcdMedia media;
  CscSystem* active = nullptr;
  CaaMedia* thumbnail = nullptr;
  CaaMedia* snapshot = nullptr;
  std::vector<int32_t> hints;
  std::vector<int32_t> causes;
};

// The schema every archive of the test is read and written by.
class FixedSchema final : public AppArchiveSchemaService {
 public:
  // The previous service is read in the initialiser list, before the body installs this one.
  // Nested instances must therefore end in reverse order, or a destroyed service would be put
  // back.
  explicit FixedSchema(uint32_t schema) : schema_(schema), previous_(AppGetArchiveSchemaService()) {
    AppSetArchiveSchemaService(this);
  }
  ~FixedSchema() override { AppSetArchiveSchemaService(previous_); }
  uint32_t GetArchiveSchema(const CxxArchive&) override { return schema_; }

 private:
  uint32_t schema_;
  AppArchiveSchemaService* previous_;
};

class PartsTest : public testing::Test {
 protected:
  void SetUp() override {
    KorvaneRegisterPersistentClasses();
    previousServices_ = CscInstallSceneServices();
    previousFactory_ = CsvInstallVisualFactory();
    system_ = std::make_unique<CscSystem>();
    system_->SetDocument(&document_);
    document_.active = system_.get();
  }
  void TearDown() override {
    // The system is emptied and destroyed while the document and both services are still in place.
    // Restoring the services first would leave its objects to end under other services than they
    // were made with.
    system_->Reset();
    system_.reset();
    CsoSetVisualFactory(previousFactory_);
    CsoSetSystemServices(previousServices_);
  }

  // A new object of a creation character, in the system and its three windows.
  CsoObject* Create(int32_t code) {
    CsoObject* object = system_->CreateObjectByCode(code);
    // The expectation does not stop the test: on failure null is returned, and a caller that goes
    // on must check it.
    EXPECT_NE(object, nullptr) << "code " << code;
    return object;
  }
  static RECT RectOf(CsvRoot* visual) {
    CsvRootVisual* v = CsvVisualOf(visual);
    // A visual that was never made gives -1 on all sides, so a comparison fails with a readable
    // value instead of a null access.
    return v ? v->GetRect() : RECT{-1, -1, -1, -1};
  }
  static CsvRootVisual* Visual(CsvRoot* visual) { return CsvVisualOf(visual); }

  // Declared before system_, so it is destroyed after it, and the pointer given to SetDocument
  // stays valid for the system's whole life.
  PartsDocument document_;
  std::unique_ptr<CscSystem> system_;
  CsoSystemServices* previousServices_ = nullptr;
  CsoVisualFactory* previousFactory_ = nullptr;
};

inline bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets the test library print a rectangle's sides in a failure message.
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
