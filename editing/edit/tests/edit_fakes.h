/*
 * Puts test doubles into the edit controller by constructing them and takes them out by destroying
 * them. FakeDialogs and FakeViews each keep the object that was installed before and put it back,
 * so nested ones must go in reverse order. Answers are set beforehand in public fields such as
 * answerOk, while the calls received pile up in public vectors. A menu's handler is held until the
 * test calls Choose.
 */
#pragma once
// Fakes of the windows the edit controller reaches: property windows that count their
// openings and closings, dialogs that record what was asked of them, and views that keep
// the menus shown so that a test can choose an entry.
#include <stdexcept>
#include <vector>

#include "editing/edit/edit_controller.h"
#include "scene/devices/state_sounds.h"
#include "scene/objects/scene_object.h"

// Must be created with new, because DestroyWindow deletes the object; nothing may use the pointer
// after that call. The destroyed list is a reference into FakeDialogs, which has to outlive the
// window.
class FakePropertyWindow final : public CcdPropertyWindow {
 public:
  FakePropertyWindow(CsoObject* object, CscSystem* system, std::vector<CsoObject*>& destroyed)
      : object_(object), system_(system), destroyed_(destroyed) {}
  bool Open() override { return opened_ = true; }
  void DestroyWindow() override {
    destroyed_.push_back(object_);
    // The controller is told while the window still exists, so the delete has to stay last.
    CcdEditController::Instance().OnDialogClosed(this);
    delete this;
  }
  bool IsChanged() const override { return changed_; }
  CsoObject* GetObject() const override { return object_; }
  CscSystem* GetDocumentSystem() const override { return system_; }
  void SetChanged() { changed_ = true; }
  bool opened_ = false;

 private:
  CsoObject* object_;
  CscSystem* system_;
  std::vector<CsoObject*>& destroyed_;
  bool changed_ = false;
};

struct OpenedWindow {
  CcdPropertyWindowClass windowClass;
  CsoObject* object;
};

class FakeDialogs final : public CcdEditDialogs {
 public:
  explicit FakeDialogs(CscSystem* system) : system_(system) {
    previous_ = CcdEditController::SetDialogs(this);
  }
  ~FakeDialogs() override {
    // An open window still writes to the destroyed list, so it is closed while the members of this
    // object are alive and before the previous dialogs return.
    CcdEditController::Instance().CloseDialogs();
    CcdEditController::SetDialogs(previous_);
  }
  CcdPropertyWindow* CreatePropertyWindow(CcdPropertyWindowClass windowClass, CsoObject* object,
                                          void*) override {
    // Thrown before the entry is made, so a failed build does not appear in opened.
    if (throwOnCreate) throw std::runtime_error("no window");
    opened.push_back({windowClass, object});
    return new FakePropertyWindow(object, system_, destroyed);
  }
  void OpenNameDialog(CsvRoot* visual) override { names.push_back(visual); }
  void OpenInstructionDialog(int32_t targetKind, CsvRoot*) override {
    instructions.push_back(targetKind);
  }
  bool HasPictureChooser() override { return true; }
  bool RunImage(CaaMediaManager*, CaaMedia*&, int32_t& kind, bool&) override {
    // Notes the kind as it came in, on Cancel too; only OK replaces it.
    shownKinds.push_back(kind);
    if (answerOk) kind = chosenKind;
    return answerOk;
  }
  bool RunDeviceTexts(CsdDevice*, CxxTString (&phrases)[17]) override {
    // Noted before the answer is looked at, so the phrases can be read after a Cancel as well.
    // Runs add up: two of them leave 34 entries.
    for (int32_t n = 0; n < 17; ++n) shownPhrases.push_back(phrases[n]);
    if (!answerOk) return false;
    // phraseToEdit counts from 1 and must be 1 to 17; 2 writes phrases[1].
    phrases[phraseToEdit - 1] = editedPhrase;
    return true;
  }
  bool RunObjectSound(CsdDevice*, CsdStateSounds&) override { return answerOk; }

  bool throwOnCreate = false;
  std::vector<OpenedWindow> opened;
  std::vector<CsoObject*> destroyed;
  std::vector<CsvRoot*> names;
  std::vector<int32_t> instructions;
  std::vector<int32_t> shownKinds;
  int32_t chosenKind = 1;
  bool answerOk = false;
  int32_t phraseToEdit = 1;
  CxxTString editedPhrase;
  std::vector<CxxTString> shownPhrases;

 private:
  CscSystem* system_;
  CcdEditDialogs* previous_ = nullptr;
};

class FakeViews final : public CcdEditViews {
 public:
  FakeViews() { previous_ = CcdEditController::SetViews(this); }
  ~FakeViews() override { CcdEditController::SetViews(previous_); }
  POINT CursorPosition() override { return cursor; }
  bool ShowChoiceMenu(const CcdChoiceList& choices, void* owner, CcdMenuHandler h) override {
    menus.push_back(choices);
    handler = std::move(h);
    return true;
  }
  bool ShowCreateMenu(const CcmCreateLayout& layout, POINT at, CcdMenuHandler h) override {
    createTables.push_back(layout.GetTable());
    createPoints.push_back(at);
    createCounts.push_back(layout.GetRowCount());
    handler = std::move(h);
    return true;
  }
  // Chooses entry n of the menu shown last.
  void Choose(int32_t n) {
    // Taken out and cleared before the call, because the handler may show another menu, as More...
    // does, and store a new handler that must survive. A second Choose with no new menu does
    // nothing.
    CcdMenuHandler h = std::move(handler);
    handler = nullptr;
    if (h) h(n);
  }

  POINT cursor{300, 200};
  std::vector<CcdChoiceList> menus;
  std::vector<int32_t> createTables;
  std::vector<POINT> createPoints;
  std::vector<int32_t> createCounts;
  CcdMenuHandler handler;

 private:
  CcdEditViews* previous_ = nullptr;
};
