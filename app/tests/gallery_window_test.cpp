// The gallery window with real input: a device copied into the gallery opens it from the
// create buttons of the Scene view, its page bar chooses the page, a press on an item
// carries a copy out of it onto the scene (shown over the gallery while it passes), a copy
// brought back onto the gallery is not placed, and leaving the Scene view closes it.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <string>

#include "app/tests/main_window_fixture.h"
#include "editing/tools/tool.h"
#include "shell/parts/gallery.h"
#include "shell/parts/option_part.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "uikit/app/area_tip.h"
#include "uikit/app/command_ids.h"
#include "uikit/app/wx_text.h"
#include "views/base/graphic_view.h"
#include "views/frame/tool_bar.h"
#include "views/frame/wren_split.h"
#include "views/gallery/gallery_bar.h"
#include "views/gallery/gallery_frame.h"
#include "views/gallery/gallery_view.h"

namespace {

using namespace korvane::testing;

constexpr int32_t kLampCode = 27;
constexpr int32_t kPictureCode = '#';
constexpr int32_t kCmdCopyToGallery = 33030;
constexpr int32_t kCmdDisplayGallery = 33024;

CscSystem& System() { return *Doc().GetSystem(); }
CcdGallery& Gallery() { return System().GetGallery(); }
int32_t ObjectCount() { return System().GetEntity().GetObjects().GetSize(); }
CcvRoot* Scene() { return Frame().GetSplit()->GetModeView(); }
CcfGallery* OpenGallery() { return Frame().GetGalleryWindow(); }

wxPoint Centre(const wxRect& r) { return r.GetPosition() + r.GetSize() / 2; }

// The device rectangle of an object's visual in a view.
wxRect DeviceRect(CcvRoot* view, CsvRootVisual* visual) {
  RECT r = visual ? visual->GetRect() : RECT{0, 0, 0, 0};
  view->LPtoDPRect(r);
  return wxRect(wxPoint(r.left, r.top), wxPoint(r.right - 1, r.bottom - 1));
}

bool Placing() { return CcvTool::Current && CcvTool::Current->GetId() == kToolPlace; }

// The pointer at a screen point, the move handled.
void PointAt(wxUIActionSimulator& sim, wxPoint screen) {
  sim.MouseMove(screen);
  Pump();
}

// The pointer carried from one screen point to another in even steps, each handled before
// the next, as a hand drags.
void MoveInSteps(wxUIActionSimulator& sim, wxPoint from, wxPoint to, int steps) {
  for (int i = 1; i <= steps; ++i) PointAt(sim, from + (to - from) * i / steps);
}

// Pixels of the area that are not the view's white ground.
int InkIn(const wxImage& image, const wxRect& area) {
  const wxRect inside = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
  return inside.width * inside.height - CountPixels(image, inside, *wxWHITE, 24);
}

class GalleryWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    System().GetOption().GetData().m_construction = 1;
    ChooseCommand(32776);  // the Scene view
    ASSERT_TRUE(WaitFor([] { return System().GetViewMode() == 1; }));
    Frame().RecalcLayout();
  }
  void TearDown() override {
    wxUIActionSimulator().MouseUp();
    Pump();
    Frame().CloseGallery();
    Doc().SetModified(false);
    App().OnFileNew();
    Pump();
  }

  // A new object in the scene, selected, copied into the gallery by Copy To Gallery.
  CsoObject* CopyNewObject(int32_t code) {
    CsoObject* object = System().CreateObjectByCode(code);
    if (!object) return nullptr;
    Doc().ApplyChange(object, 141);
    if (!WaitFor([&] { return Scene()->FindVisual(object) != nullptr; })) return nullptr;
    Scene()->SelectObject(object, false);
    const int32_t before = Gallery().GetItemCount();
    ChooseCommand(kCmdCopyToGallery);
    if (!WaitFor([&] { return Gallery().GetItemCount() == before + 1; })) return nullptr;
    // The item keeps the object's place in the scene; the user has moved it to the
    // gallery's top left.
    CsvRootVisual* item = Gallery().GetItem(before);
    const RECT r = item->GetRect();
    item->SetRect(RECT{8, 8, 8 + r.right - r.left, 8 + r.bottom - r.top});
    return item->GetOwner();
  }
  // A real click on a button of the main tool bar.
  static void ClickMainButton(int32_t command) {
    CBarTool* bar = Frame().GetToolBarWindow();
    const wxRect button = bar->GetButtonRect(command);
    ASSERT_FALSE(button.IsEmpty()) << command << " is not on the bar";
    ASSERT_TRUE(WaitFor([&] {
      bar->UpdateButtonStates();
      return bar->IsButtonEnabled(command);
    })) << command << " is greyed";
    ClickAt(bar, Centre(button));
  }
  // A lamp copied into the gallery, which Display Gallery shows on its Devices page: its
  // item's place in the gallery's view and the number of objects in the system before.
  struct Lamp {
    CsoObject* lamp = nullptr;
    CcvGallery* view = nullptr;
    int32_t before = 0;
    wxRect item;
  };
  void OpenOnDevices(Lamp& shown) {
    CsoObject* lamp = CopyNewObject(kLampCode);
    ASSERT_NE(lamp, nullptr);
    ChooseCommand(kCmdDisplayGallery);
    ASSERT_TRUE(GalleryShown());
    CcbGallery* bar = OpenGallery()->GetBar();
    ClickAt(bar, Centre(bar->GetButtonRect(33034)));
    ASSERT_TRUE(WaitFor([] { return Gallery().GetPage() == CcdGallery::kDevices; }));
    shown.lamp = lamp;
    shown.view = OpenGallery()->GetView();
    shown.before = ObjectCount();
    shown.item = DeviceRect(shown.view, Gallery().FindItem(lamp));
  }
  static bool GalleryShown() {
    return WaitFor([] { return OpenGallery() && OpenGallery()->IsShownOnScreen(); }) &&
           WaitUntilSettled(OpenGallery());
  }
};

TEST_F(GalleryWindow, TheOutputButtonOpensTheDevicesGalleryForThatPageAlone) {
  CsoObject* copy = CopyNewObject(kLampCode);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(System().GetEntity().GetObjects().IndexOf(copy), -1) << "the copy stays out";

  ClickMainButton(33089);
  ASSERT_TRUE(GalleryShown());
  CcfGallery* gallery = OpenGallery();
  EXPECT_TRUE(gallery->IsSingleKind());
  EXPECT_EQ(Gallery().GetPage(), CcdGallery::kDevices);
  EXPECT_EQ(gallery->GetTitle().utf8_string(), "Devices gallery");
  EXPECT_FALSE(gallery->GetBar()->IsShown()) << "a gallery of one kind shows no page bar";
  // Sized to its content: the lamp is shown whole, with no scroll bars.
  CcvGallery* view = gallery->GetView();
  const wxRect item = DeviceRect(view, Gallery().FindItem(copy));
  EXPECT_TRUE(wxRect(view->GetClientSize()).Contains(item)) << "the item is cut off";
  // The tiles' place: below the pointer.
  const wxPoint pointer = wxGetMousePosition();
  EXPECT_NEAR(gallery->GetPosition().y, pointer.y + 32, 4);
  const wxImage shot = WaitForSteadyScreen(gallery, true);
  SaveScreenshot(shot, "gallery_devices_single_kind");
  EXPECT_GT(InkIn(Screenshot(view), item), item.width * item.height / 20) << "the lamp is not drawn";

  // Leaving the Scene view closes it.
  ClickMainButton(32777);
  EXPECT_TRUE(WaitFor([] { return OpenGallery() == nullptr; }));
}

TEST_F(GalleryWindow, DisplayGalleryShowsThePageBarWhoseButtonsChooseThePage) {
  CsoObject* lamp = CopyNewObject(kLampCode);
  ASSERT_NE(lamp, nullptr);
  ChooseCommand(kCmdDisplayGallery);
  ASSERT_TRUE(GalleryShown());
  CcfGallery* gallery = OpenGallery();
  EXPECT_FALSE(gallery->IsSingleKind());
  EXPECT_EQ(gallery->GetTitle().utf8_string(), "Gallery");
  CcbGallery* bar = gallery->GetBar();
  ASSERT_TRUE(bar->IsShown());
  // As wide as the three buttons with the same margin on both sides.
  const wxRect sensors = bar->GetButtonRect(33033), objects = bar->GetButtonRect(33035);
  EXPECT_EQ(gallery->GetClientSize().x, sensors.GetLeft() + objects.GetRight() + 1);

  struct Case {
    int32_t command;
    int32_t page;
    bool lampShown;
  };
  const Case cases[] = {{33033, 0, false}, {33035, 2, false}, {33034, 1, true}};
  for (const Case& c : cases) {
    ClickAt(bar, Centre(bar->GetButtonRect(c.command)));
    ASSERT_TRUE(WaitFor([&] { return Gallery().GetPage() == c.page; })) << c.command;
    EXPECT_EQ(Gallery().IsItemShown(Gallery().FindItem(lamp)), c.lampShown) << c.command;
    EXPECT_TRUE(WaitFor([&] {
      bar->UpdateButtonStates();
      return bar->IsButtonChecked(c.command);
    })) << c.command << " is not marked";
  }
  SaveScreenshot(WaitForSteadyScreen(gallery, true), "gallery_with_page_bar");
}

TEST_F(GalleryWindow, ACopyDraggedOutOfTheGalleryIsPlacedWhereItIsDropped) {
  Lamp shown;
  ASSERT_NO_FATAL_FAILURE(OpenOnDevices(shown));
  const auto& [lamp, view, before, item] = shown;
  const wxPoint below(Centre(item).x, item.GetBottom() + item.height);
  const wxRect empty = wxRect(item.GetLeft(), item.GetBottom() + item.height / 2, item.width,
                              item.height).Intersect(wxRect(view->GetClientSize()));
  ASSERT_GT(empty.width * empty.height, 100) << "no room below the item";
  EXPECT_LT(InkIn(Screenshot(view), empty), empty.width * empty.height / 50) << "not empty at first";

  wxUIActionSimulator sim;
  PointAt(sim, view->ClientToScreen(Centre(item)));
  sim.MouseDown();
  ASSERT_TRUE(WaitFor([] { return Placing(); })) << "the press carries no copy";
  EXPECT_EQ(Gallery().GetMarkedCount(), 0) << "the gallery keeps no selection";
  EXPECT_EQ(ObjectCount(), before + 1) << "the copy is in the system while it is carried";
  // Over the gallery's empty part the gallery shows what is carried.
  MoveInSteps(sim, view->ClientToScreen(Centre(item)), view->ClientToScreen(below), 4);
  const wxImage carried = WaitForScreen(view, [&](const wxImage& shot) {
    return InkIn(shot, empty) > empty.width * empty.height / 20;
  });
  SaveScreenshot(carried, "gallery_carrying_a_copy");
  EXPECT_GT(InkIn(carried, empty), empty.width * empty.height / 20) << "the carried copy is not shown";

  // Onto the scene, well clear of the gallery.
  const wxPoint drop(260, 360);
  const wxPoint from = view->ClientToScreen(below), to = Scene()->ClientToScreen(drop);
  MoveInSteps(sim, from, to, 8);
  sim.MouseUp();
  ASSERT_TRUE(WaitFor([] { return !Placing(); }));
  ASSERT_EQ(ObjectCount(), before + 1);
  CsoObject* placed = System().GetEntity().GetObjects().GetAt(before);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetKind(), lamp->GetKind());
  EXPECT_TRUE(DeviceRect(Scene(), Scene()->FindVisual(placed)).Contains(drop))
      << "the copy is not where it was dropped";
  EXPECT_EQ(System().GetChangeCause(), 141);
  EXPECT_TRUE(Frame().IsActive()) << "the press on the gallery took the main window's focus";
  // The gallery no longer shows it below its item.
  EXPECT_TRUE(WaitFor([&] { return InkIn(Screenshot(view), empty) < empty.width * empty.height / 50; }));
  SaveScreenshot(WaitForSteadyScreen(Scene()), "gallery_copy_dropped_on_scene");
}

TEST_F(GalleryWindow, ACopyBroughtBackOntoTheGalleryIsNotPlaced) {
  Lamp shown;
  ASSERT_NO_FATAL_FAILURE(OpenOnDevices(shown));
  const auto& [lamp, view, before, item] = shown;

  wxUIActionSimulator sim;
  const wxPoint gallery = view->ClientToScreen(Centre(item));
  PointAt(sim, gallery);
  sim.MouseDown();
  ASSERT_TRUE(WaitFor([] { return Placing(); }));
  const wxPoint scene = Scene()->ClientToScreen(wxPoint(260, 360));
  MoveInSteps(sim, gallery, scene, 8);
  MoveInSteps(sim, scene, gallery, 8);
  sim.MouseUp();
  ASSERT_TRUE(WaitFor([] { return !Placing(); }));
  EXPECT_TRUE(WaitFor([&] { return ObjectCount() == before; })) << "the copy was placed";
  EXPECT_EQ(Gallery().GetItemCount(), 1) << "the gallery keeps its item";
}

TEST_F(GalleryWindow, AControlClickSelectsAnItemThatDeleteFromGalleryRemoves) {
  Lamp shown;
  ASSERT_NO_FATAL_FAILURE(OpenOnDevices(shown));
  const auto& [lamp, view, before, item] = shown;
  // Control held: the press goes to the gallery's select tool and nothing is made.
  wxUIActionSimulator sim;
  PointAt(sim, view->ClientToScreen(Centre(item)));
  sim.KeyDown(WXK_CONTROL);
  sim.MouseClick();
  sim.KeyUp(WXK_CONTROL);
  ASSERT_TRUE(WaitFor([] { return Gallery().GetMarkedCount() == 1; }));
  EXPECT_FALSE(Placing());
  EXPECT_EQ(ObjectCount(), before);

  // A rubber band from the empty part, drawn while it is dragged, selects what it meets.
  const wxPoint corner(item.GetRight() + 12, item.GetBottom() + 40);
  PointAt(sim, view->ClientToScreen(corner));
  sim.KeyDown(WXK_CONTROL);
  sim.MouseDown();
  const wxPoint across = Centre(item);
  MoveInSteps(sim, view->ClientToScreen(corner), view->ClientToScreen(across), 6);
  const wxRect edge(corner.x - 2, across.y + 4, 5, corner.y - across.y - 8);
  const wxImage band = WaitForScreen(view, [&](const wxImage& shot) { return InkIn(shot, edge) > 0; });
  SaveScreenshot(band, "gallery_rubber_band");
  EXPECT_GT(InkIn(band, edge), 0) << "the rubber band is not drawn";
  sim.MouseUp();
  sim.KeyUp(WXK_CONTROL);
  ASSERT_TRUE(WaitFor([] { return Gallery().GetMarkedCount() == 1; }));
  EXPECT_TRUE(WaitFor([&] { return !CaaGetAreaTip(view).empty(); })) << "the pointer rests on the item";
  ChooseCommand(33039);
  ASSERT_TRUE(WaitFor([] { return Gallery().GetItemCount() == 0; }));
  EXPECT_EQ(System().GetChangeCause(), 142);
  EXPECT_TRUE(WaitFor([&] { return CaaGetAreaTip(view).empty(); }))
      << "the deleted item's tip stays: " << CaaGetAreaTip(view);
  EXPECT_TRUE(WaitFor([&] { return InkIn(Screenshot(view), item) < item.width * item.height / 50; }))
      << "the deleted item is still shown";
  SaveScreenshot(Screenshot(view), "gallery_after_delete");
}

TEST_F(GalleryWindow, ItsLayoutIsKeptForTheNextOpening) {
  Lamp lamp;
  ASSERT_NO_FATAL_FAILURE(OpenOnDevices(lamp));
  CcfGallery* gallery = OpenGallery();
  gallery->SetClientSize(wxSize(300, 420));
  ASSERT_TRUE(WaitFor([&] { return gallery->GetView()->GetClientSize().x == 300; }));
  const wxSize shown = gallery->GetView()->GetClientSize();
  Frame().CloseGallery();
  ASSERT_TRUE(WaitFor([] { return OpenGallery() == nullptr; }));
  // Kept in logical units: the client area at the zoom of 1.25.
  const RECT kept = Gallery().GetRect();
  EXPECT_NEAR(kept.right - kept.left, shown.x / 1.25, 2);
  EXPECT_NEAR(kept.bottom - kept.top, shown.y / 1.25, 2);

  ChooseCommand(kCmdDisplayGallery);
  ASSERT_TRUE(GalleryShown());
  const wxSize again = OpenGallery()->GetView()->GetClientSize();
  EXPECT_NEAR(again.x, shown.x, 3);
  EXPECT_NEAR(again.y, shown.y, 3);
}

TEST_F(GalleryWindow, TheObjectButtonWantsAPictureInTheGallery) {
  CBarTool* bar = Frame().GetToolBarWindow();
  bar->UpdateButtonStates();
  EXPECT_FALSE(bar->IsButtonEnabled(33090)) << "no picture in the gallery yet";
  ASSERT_NE(CopyNewObject(kPictureCode), nullptr);
  ClickMainButton(33090);
  ASSERT_TRUE(GalleryShown());
  EXPECT_EQ(OpenGallery()->GetTitle().utf8_string(), "Objects gallery");
  EXPECT_EQ(Gallery().GetPage(), CcdGallery::kObjects);
  // A second press opens it afresh for the same page.
  CcfGallery* first = OpenGallery();
  ClickMainButton(33090);
  EXPECT_TRUE(WaitFor([&] { return OpenGallery() && OpenGallery() != first; }));
  ASSERT_TRUE(GalleryShown());
  SaveScreenshot(WaitForSteadyScreen(OpenGallery(), true), "gallery_objects_single_kind");
}

}  // namespace
