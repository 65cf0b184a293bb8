#pragma once
// What the scene drawer asks of the system and of the content view it paints, which live
// in the document shell above this layer: the visuals of a view in drawing order with
// their shown test, selection state and link-use tests, the scene background and the
// board picture with its connection records, the scene font, the link colour, the shading
// switch and the picture of a module's current sentence kind. The shell installs the real
// implementation (CscInstallDrawServices); with nothing installed the drawer sees empty
// views and draws nothing of them; tests install a fake.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

class CaaMedia;
class CaaPalette;
class CaaPicIcon;
class CcdView;
class CdwRoot;
class CscSystem;
class CsoObject;
class CsvRoot;
class CsvRootVisual;
class CxxFontSpec;

// The connection record of a device on the chosen board: whether its connector is shown
// on the board picture, its pin picture, the rectangle that picture goes into and the
// pin point its wire ends at.
struct CdwConnectRecord {
  int32_t shown = 0;
  int32_t pinPicture = -1;
  RECT pictureRect{0, 0, 0, 0};
  POINT pin{0, 0};
  int32_t GetPinX() const { return pin.x; }
  int32_t GetPinY() const { return pin.y; }
};

// Which content view of a system.
enum CdwViewMode : int32_t { kCdwSystemView = 0, kCdwSceneView = 1, kCdwConnectView = 2 };

class CdwSceneServices {
 public:
  virtual ~CdwSceneServices() = default;

  // The visual list (CcdView): count, item by index (drawing order, bottom first), index
  // of a visual (-1), this view's visual of an object, the shown test.
  virtual int32_t GetItemCount(const CcdView* list) { return 0; }
  virtual CsvRootVisual* GetItem(const CcdView* list, int32_t index) { return nullptr; }
  virtual int32_t FindItemIndex(const CcdView* list, const CsvRoot* visual) { return -1; }
  virtual CsvRootVisual* FindItem(const CcdView* list, const CsoObject* object) {
    return nullptr;
  }
  virtual bool IsItemShown(const CcdView* list, const CsvRoot* visual) { return false; }
  // 0 plain, 1 selected, 2 the single selection, 5 a link target.
  virtual int32_t GetItemState(CcdView* list, CsvRoot* visual) { return 0; }
  // CcdView::SyncSelectionMarks.
  virtual void SyncSelectionMarks(CcdView* list) {}
  virtual bool IsSelected(const CcdView* list, const CsvRoot* visual) { return false; }
  virtual bool IsSingleSelectedModule(const CcdView* list, const CsvRoot* visual) {
    return false;
  }
  // CcdView::IsLinkInUse (a, b) and IsPartInUse (visual, part 14 or 15).
  virtual bool IsLinkInUse(CcdView* list, CsvRoot* a, CsvRoot* b) { return false; }
  virtual bool IsPartInUse(CcdView* list, CsvRoot* visual, int32_t part) { return false; }
  virtual int32_t GetLinkMode(const CcdView* list) { return 0; }
  virtual CaaPalette* GetPalette(CcdView* list) { return nullptr; }

  // The system's view of a mode (CdwViewMode), or null.
  virtual CcdView* GetView(CscSystem* system, int32_t mode) { return nullptr; }
  // The scene font (the caption font of the system's options), or null for the default.
  virtual const CxxFontSpec* GetSceneFont(CscSystem* system) { return nullptr; }
  // "SceneLinkColour" of the options.
  virtual COLORREF GetLinkColour(CscSystem* system) { return 0x02000000; }
  virtual bool IsShadingOn(CscSystem* system) { return false; }

  // The scene background (none without one), its icon and CcdScene::GetBackgroundSize.
  virtual CaaMedia* GetBackground(CscSystem* system) { return nullptr; }
  virtual CaaPicIcon* GetBackgroundIcon(CscSystem* system) { return nullptr; }
  virtual RECT GetBackgroundSize(CscSystem* system) { return RECT{0, 0, 0, 0}; }
  // CcdConnect::GetFaceRect: the board picture and its rectangle; its icon.
  virtual CaaMedia* GetFaceRect(CscSystem* system, RECT& rect) {
    rect = RECT{0, 0, 0, 0};
    return nullptr;
  }
  virtual CaaPicIcon* GetBoardIcon(CscSystem* system) { return nullptr; }
  virtual CaaMedia* GetPinPicture(CscSystem* system, int32_t index) { return nullptr; }
  // CcdConnect::GetDeviceLayout; false without a record.
  virtual bool GetDeviceLayout(CscSystem* system, const CsoObject* device,
                               CdwConnectRecord& record) {
    return false;
  }
  // The board face draws the current page of its connection diagram (CcdFace::DrawConnectPage);
  // without one the drawer's own Connections painting serves.
  virtual void DrawConnectPage(CscSystem* system, CdwRoot& drawer, const RECT& update,
                               bool marks);

  // CsmModule::GetCurrentKindInfo: the picture of the module's current sentence kind.
  virtual CaaMedia* GetModuleKindPicture(const CsoObject* module) { return nullptr; }
};

CdwSceneServices& CdwScene();
// Not owned; null restores the defaults. Answers the one installed before.
CdwSceneServices* CdwSetSceneServices(CdwSceneServices* services);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CdwSceneInstalled();
