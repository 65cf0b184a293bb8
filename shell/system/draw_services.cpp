/*
 * Connects the drawing library to the shell by answering its questions about views, options,
 * backgrounds and boards from the parts of a system. The adapter holds no state: a call goes
 * straight to the list or system passed in, so the answer reflects the state at that moment. A
 * null list or system is tested before use and gets a neutral answer such as null, 0 or false. The
 * install function has to run before the drawing library can reach any of this.
 */
#include "shell/system/draw_services.h"

#include "drawing/draw/draw_services.h"
#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/visual_base.h"
#include "flowchart/module/module.h"
#include "shell/parts/connect.h"
#include "shell/parts/connect_face.h"
#include "shell/parts/content_views.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"

namespace {

class CscDrawServices final : public CdwSceneServices {
 public:
  int32_t GetItemCount(const CcdView* list) override { return list ? list->GetItemCount() : 0; }
  CsvRootVisual* GetItem(const CcdView* list, int32_t index) override {
    return list ? list->GetItem(index) : nullptr;
  }
  // Without a list the answer is -1, because 0 would be a real position.
  int32_t FindItemIndex(const CcdView* list, const CsvRoot* visual) override {
    return list ? list->FindItemIndex(visual) : -1;
  }
  CsvRootVisual* FindItem(const CcdView* list, const CsoObject* object) override {
    return list && object ? list->FindItem(object) : nullptr;
  }
  bool IsItemShown(const CcdView* list, const CsvRoot* visual) override {
    return list && list->IsItemShown(visual);
  }
  int32_t GetItemState(CcdView* list, CsvRoot* visual) override {
    return list ? list->GetItemState(visual) : 0;
  }
  // Brings the marks into line by clearing them; nothing is marked again here.
  void SyncSelectionMarks(CcdView* list) override {
    if (list) list->ClearMarks();
  }
  bool IsSelected(const CcdView* list, const CsvRoot* visual) override {
    return list && list->IsMarked(visual);
  }
  bool IsSingleSelectedModule(const CcdView* list, const CsvRoot* visual) override {
    return list && list->IsSingleSelectedModule(visual);
  }
  bool IsLinkInUse(CcdView* list, CsvRoot* a, CsvRoot* b) override {
    return list && list->IsLinkActive(a, b, nullptr, 0);
  }
  bool IsPartInUse(CcdView* list, CsvRoot* visual, int32_t part) override {
    return list && list->IsModulePartActive(nullptr, nullptr, visual, part);
  }
  int32_t GetLinkMode(const CcdView* list) override { return list ? list->GetLinkMode() : 0; }
  CaaPalette* GetPalette(CcdView* list) override { return list ? list->GetPalette() : nullptr; }

  // The pointer leads to a part reached through the system, so it must not be deleted or kept
  // beyond that system. A mode other than the three listed gives null.
  CcdView* GetView(CscSystem* system, int32_t mode) override {
    if (!system) return nullptr;
    switch (mode) {
      case kCdwSystemView: return &system->GetSymbol();
      case kCdwSceneView: return &system->GetScene();
      case kCdwConnectView: return &system->GetConnect();
      default: return nullptr;
    }
  }
  const CxxFontSpec* GetSceneFont(CscSystem* system) override {
    return system ? &system->GetOption().GetData().m_captionFont : nullptr;
  }
  // Callers get a colour even without a system, so they need no test of their own.
  COLORREF GetLinkColour(CscSystem* system) override {
    return system ? system->GetOption().GetData().m_sceneLinkColour : 0x02000000;
  }
  bool IsShadingOn(CscSystem* system) override { return system && system->GetRevealInputs(); }

  CaaMedia* GetBackground(CscSystem* system) override {
    return system ? system->GetScene().GetBackground() : nullptr;
  }
  CaaPicIcon* GetBackgroundIcon(CscSystem* system) override {
    return system ? &system->GetScene().GetPictureCache() : nullptr;
  }
  RECT GetBackgroundSize(CscSystem* system) override {
    return system ? system->GetScene().GetBackgroundSize() : RECT{0, 0, 0, 0};
  }
  // The rectangle is zeroed before the system is tested, so the caller never reads an old value
  // when there is none.
  CaaMedia* GetFaceRect(CscSystem* system, RECT& rect) override {
    rect = RECT{0, 0, 0, 0};
    return system ? system->GetConnect().GetFaceRect(rect) : nullptr;
  }
  CaaPicIcon* GetBoardIcon(CscSystem* system) override {
    return system ? &system->GetConnect().GetPictureCache() : nullptr;
  }
  CaaMedia* GetPinPicture(CscSystem* system, int32_t index) override {
    // The sign is tested before the conversion, since -1 would otherwise turn into 4294967295.
    return system && index >= 0 ? system->GetConnect().GetPinPicture(uint32_t(index)) : nullptr;
  }
  bool GetDeviceLayout(CscSystem* system, const CsoObject* device,
                       CdwConnectRecord& record) override {
    CcdConnectLayout layout;
    // On failure the record is left untouched, so the caller must look at the result before
    // reading it.
    if (!system || !system->GetConnect().GetDeviceLayout(device, layout)) return false;
    record.shown = 1;
    record.pinPicture = -1;
    record.pictureRect = RECT{0, 0, 0, 0};
    // Only the first wire entry of the layout is passed on; the picture fields are set to none,
    // with -1 as index and an empty rectangle.
    record.pin = layout.wire[0];
    return true;
  }
  void DrawConnectPage(CscSystem* system, CdwRoot& drawer, const RECT&, bool marks) override {
    // The face gets the first chance to draw the page. If it answers false, or there is no system
    // to ask about, the drawer's own connection drawing takes over, so exactly one of the two
    // completes the page.
    if (!system || !CcdConnectFaces().DrawConnectPage(system->GetConnect(), drawer, marks))
      drawer.DrawConnections(marks);
  }
  CaaMedia* GetModuleKindPicture(const CsoObject* module) override {
    // The cast gives null both for a null object and for one that is not a module.
    auto* m = dynamic_cast<const CsmModule*>(module);
    return m ? m->GetCurrentKindInfo() : nullptr;
  }
};

}  // namespace

CdwSceneServices* CscInstallDrawServices() {
  // Static because the drawing library is given its address and uses it after this function has
  // returned; a local object would leave a dangling pointer. A repeated call passes the same
  // object again.
  static CscDrawServices services;
  return CdwSetSceneServices(&services);
}
