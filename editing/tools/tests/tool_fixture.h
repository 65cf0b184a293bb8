#pragma once
// What the tool tests stand on: a real document with its system, the shell's drawing and
// scene services, and a view of it with no window: its mapping and hit tests are the real
// ones on a measuring context, its capture, pointer and repaints are recorded. Events go to
// the current tool as a window's mouse messages would.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drawing/draw/draw_services.h"
#include "drawing/tests/draw_fixture.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_classes.h"
#include "drawing/visuals/visual_services.h"
#include "editing/edit/edit_controller.h"
#include "editing/edit/visual_shell.h"
#include "editing/tools/tests/undo_causes.h"
#include "editing/tools/tool.h"
#include "editing/tools/tool_view.h"
#include "editing/tools/view_geometry.h"
#include "flowchart/module/edit_services.h"
#include "scene/objects/scene_object.h"
#include "shell/document/document.h"
#include "shell/options/option_data.h"
#include "shell/parts/content_views.h"
#include "shell/system/draw_services.h"
#include "shell/system/edit_services.h"
#include "shell/system/system.h"
#include "shell/tests/document/document_fixture.h"

class FakeToolView final : public CcvToolView {
 public:
  explicit FakeToolView(CWrenDoc& doc, int32_t mode = 0) : doc_(doc), mode_(mode) {}

  CcdView* GetVisualList() override {
    CscSystem* system = GetSystem();
    if (!system) return nullptr;
    switch (mode_) {
      case 1: return &system->GetScene();
      case 2: return &system->GetConnect();
      default: return &system->GetSymbol();
    }
  }
  CscSystem* GetSystem() override { return doc_.GetSystem(); }
  void* GetWindowHandle() override { return this; }
  void* GetDocumentHandle() override { return &doc_; }
  POINT DPtoLP(POINT p) override { return Geometry().DPtoLP(p); }
  POINT LPtoDP(POINT p) override { return Geometry().LPtoDP(p); }
  CsvRootVisual* HitTestVisuals(POINT p, POINT& logical, int32_t* part) override {
    return Geometry().HitTestVisuals(p, logical, part);
  }
  CsvRootVisual* HitTestLinks(POINT p, POINT& logical, CsvRootVisual** second,
                              int32_t* flag) override {
    return Geometry().HitTestLinks(p, logical, second, flag);
  }
  RECT GetPartRect(CsvRootVisual* visual, int32_t code) override {
    return Geometry().GetPartRect(visual, code);
  }
  void InvalidateLogicalRect(const RECT&) override { ++invalidated; }
  void InvalidateAll() override { ++invalidated; }
  void UpdateWindowNow() override {}
  void SetCapture() override { capture = true; }
  void ReleaseCapture() override { capture = false; }
  bool HasCapture() override { return capture; }
  void SetCursor(int32_t id) override { cursorShape = id; }
  bool GetCursorClient(POINT& p) override {
    p = pointer;
    return IsClientPoint(pointer);
  }
  void SetCursorClient(POINT p) override { pointer = p; }
  bool IsClientPoint(POINT p) override {
    return p.x >= 0 && p.y >= 0 && p.x < kWidth && p.y < kHeight;
  }
  bool IsOwnWindowAt(POINT p) override { return IsClientPoint(p); }
  bool IsActiveView() override { return true; }
  // With `takesPresses`, the view keeps every press for itself as the Connections view keeps
  // those on its page buttons: it captures the mouse and counts the releases it gets back.
  bool ToolButtonDown(CcvTool&) override {
    if (takesPresses) SetCapture();
    return takesPresses;
  }
  bool ToolButtonUp(CcvTool&) override {
    if (!takesPresses) return false;
    ReleaseCapture();
    ++releasesTaken;
    return true;
  }

  CcvViewGeometry& Geometry() {
    geometry_.Paint().system = doc_.GetSystem();
    geometry_.Paint().mode = mode_;
    geometry_.Paint().zoom = 1.0;
    return geometry_;
  }

  // Mouse messages to the current tool; the pointer follows.
  void Press(POINT p, uint32_t flags = 0) {
    pointer = p;
    CcvTool::Current->OnLButtonDown(*this, flags | kMkLButton, p);
  }
  void Move(POINT p, uint32_t flags = kMkLButton) {
    pointer = p;
    CcvTool::Current->OnMouseMove(*this, flags, p);
  }
  void Release(POINT p, uint32_t flags = 0) {
    pointer = p;
    CcvTool::Current->OnLButtonUp(*this, flags, p);
  }
  void Click(POINT p, uint32_t flags = 0) {
    Press(p, flags);
    Release(p, flags);
  }
  void DragTo(POINT from, POINT to, uint32_t flags = 0) {
    Press(from, flags);
    // A few steps, as a real drag sends.
    for (int i = 1; i <= 4; ++i)
      Move(POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4},
           flags | kMkLButton);
    Release(to, flags);
  }
  // The arrow key held for `repeats` messages after the first, then released.
  void HoldArrow(int32_t dx, int32_t dy, int32_t repeats) {
    CcvTool::Current->OnKeyNudge(*this, dx, dy, true);
    for (int i = 0; i < repeats; ++i) CcvTool::Current->OnKeyNudge(*this, dx, dy, false);
    CcvTool::Current->OnKeyUp(*this);
  }

  // Device point of a visual's centre, and of one of its parts.
  POINT CentreOf(CsoObject* object) {
    CsvRootVisual* v = FindVisual(object);
    EXPECT_NE(v, nullptr);
    if (!v) return POINT{-1, -1};
    return LPtoDP(Centre(v->GetRect()));
  }
  POINT PartPoint(CsoObject* object, int32_t code) {
    CsvRootVisual* v = FindVisual(object);
    EXPECT_NE(v, nullptr);
    if (!v) return POINT{-1, -1};
    return LPtoDP(Centre(GetPartRect(v, code)));
  }
  static POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  static constexpr int32_t kWidth = 1000;
  static constexpr int32_t kHeight = 800;
  bool capture = false;
  int32_t cursorShape = 0;
  POINT pointer{-1, -1};
  int32_t invalidated = 0;
  bool takesPresses = false;
  int32_t releasesTaken = 0;

 private:
  CWrenDoc& doc_;
  int32_t mode_;
  CcvViewGeometry geometry_;
};

class ToolTest : public document_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    previousFactory_ = CsvInstallVisualFactory();
    previousDraw_ = CscInstallDrawServices();
    previousModule_ = CscInstallEditServices();
    previousShell_ = CcdInstallVisualShell();
    ASSERT_TRUE(doc_.OnNewDocument());
    UseTestFace(doc_.GetSystem()->GetOption().GetData().m_captionFont, 80);
    doc_.ResetUndo();
    CcvTool::CreateProgramTools();
    view_ = std::make_unique<FakeToolView>(doc_);
    view_->ResetTool();
    CcdEditController::Instance().ResetTarget();
  }
  void TearDown() override {
    view_.reset();
    doc_.DeleteContents();
    CsvSetShellServices(previousShell_);
    CsmSetEditServices(previousModule_);
    CdwSetSceneServices(previousDraw_);
    CsoSetVisualFactory(previousFactory_);
    DocumentTest::TearDown();
  }
  CscSystem& System() { return *doc_.GetSystem(); }
  CcdView& List() { return *view_->GetVisualList(); }
  int32_t ObjectCount() { return System().GetEntity().GetObjects().GetSize(); }
  CsvRootVisual* VisualOf(CsoObject* object) { return view_->FindVisual(object); }
  RECT RectOf(CsoObject* object) {
    CsvRootVisual* v = VisualOf(object);
    return v ? v->GetRect() : RECT{-1, -1, -1, -1};
  }
  // The causes of the undo snapshots after the first, oldest first.
  std::vector<int32_t> Causes() { return UndoCauses(doc_); }
  // Creates an object by code and drops it with the placing tool at a device point.
  CsoObject* Place(int32_t code, POINT at) {
    view_->pointer = at;
    EXPECT_TRUE(view_->StartCreate(code)) << code;
    CcdView& list = List();
    CsoObject* placed = nullptr;
    for (CxObject* entry : list.GetSelection())
      if (auto* v = dynamic_cast<CsvRoot*>(entry))
        if (!placed) placed = v->GetOwner();
    view_->Release(at);
    return placed;
  }

  CWrenDoc doc_;
  std::unique_ptr<FakeToolView> view_;
  CsoVisualFactory* previousFactory_ = nullptr;
  CdwSceneServices* previousDraw_ = nullptr;
  CsmEditServices* previousModule_ = nullptr;
  CsvShellServices* previousShell_ = nullptr;
};

inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
