// Real documents built in code drawn in the System, Scene and Connections views at every
// zoom, checked for their faces' colours at their places, for the run's colours, and
// against reviewed reference pictures.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "drawing/draw/scene_drawer.h"
#include "drawing/tests/draw_fixture.h"
#include "drawing/text/text_layout.h"
#include "drawing/visuals/visual_classes.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/visual_base.h"
#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "platform/mmtime.h"
#include "scene/devices/device.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/objects/scene_object.h"
#include "scene/values/device_value.h"
#include "media/items/media.h"
#include "media/picture/image_codec.h"
#include "media/picture/picture_jpg.h"
#include "media/picture/thumbnail_renderer.h"
#include "shell/catalogue/catalogue.h"
#include "shell/document/thumb_renderer.h"
#include "shell/options/option_data.h"
#include "shell/parts/content_views.h"
#include "shell/parts/media_list.h"
#include "shell/parts/option_part.h"
#include "media/items/media_services.h"
#include "shell/parts/media_names.h"
#include "shell/system/draw_services.h"
#include "shell/system/edit_services.h"
#include "shell/system/visual_services.h"
#include "shell/system/text_services.h"
#include "shell/tests/document/document_fixture.h"

namespace {

using document_test::DocumentTest;

uint32_t g_now = 0;
uint32_t VirtualClock() {
  return g_now;
}

// The program folder's pictures by their resource names, as the running program finds them.
class ResourceNames final : public CaaMediaServices {
 public:
  bool GetMediaResourceName(CxxTString& out, uint32_t id) override {
    return CcdGetMediaResourceName(out, id);
  }
};

constexpr int32_t kPushButton = 14;
constexpr int32_t kLight = 27;
constexpr int32_t kModule = 1;

class DocumentViews : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    previousFactory_ = CsvInstallVisualFactory();
    previousDraw_ = CscInstallDrawServices();
    previousModule_ = CscInstallEditServices();
    previousShell_ = CscInstallVisualServices();
    previousNames_ = CaaSetMediaServices(&names_);
    g_now = 1000;
    PlatSetTickSource(&VirtualClock);
  }
  void TearDown() override {
    PlatSetTickSource(nullptr);
    CaaSetMediaServices(previousNames_);
    CsvSetShellServices(previousShell_);
    CsmSetEditServices(previousModule_);
    CdwSetSceneServices(previousDraw_);
    CsoSetVisualFactory(previousFactory_);
    DocumentTest::TearDown();
  }

  // The scene font of the document is the pinned face at 8 pt.
  static void PinFont(CWrenDoc& doc) {
    UseTestFace(doc.GetSystem()->GetOption().GetData().m_captionFont, 80);
  }

  // "When the button is pressed switch on the light for 2 seconds".
  static void BuildButtonLamp(CWrenDoc& doc) {
    ASSERT_TRUE(doc.OnNewDocument());
    PinFont(doc);
    CscSystem* system = doc.GetSystem();
    auto* button = dynamic_cast<CsdDevice*>(system->CreateObjectByCode(kPushButton));
    auto* light = dynamic_cast<CsdDevice*>(system->CreateObjectByCode(kLight));
    auto* module = dynamic_cast<CsmModule*>(system->CreateObjectByCode(kModule));
    ASSERT_TRUE(button && light && module);
    CsmLine* line = module->GetLineAt(0);
    ASSERT_NE(line, nullptr);
    line->SetKind(CsmLineKindSwitchWhen, true);
    line->StartCondition().SetOp(CsmOpFirst);
    CsmCondition* pressed = line->StartCondition().GetCondition(0);
    pressed->SetKind(CsmKindInput);
    pressed->SetDevice(button);
    pressed->SetTestKind(CsdTestIsOn);
    line->Outputs().AddTarget(light);
    line->EndCondition().SetOp(CsmOpFirst);
    line->EndCondition().GetCondition(0)->SetKind(CsmKindTime);
    line->EndCondition().GetCondition(0)->SetTime(2000);
    module->RebuildLinks();
  }

  static void BuildEveryKind(CWrenDoc& doc) {
    ASSERT_TRUE(doc.OnNewDocument());
    PinFont(doc);
    for (const CsoCatalogueRow& row : CsoCatalogue::Rows())
      EXPECT_NE(doc.GetSystem()->CreateObjectByCode(row.code), nullptr) << row.code;
  }

  static CsoObject* Find(CWrenDoc& doc, int32_t objectType) {
    const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (objects.GetAt(i) && objects.GetAt(i)->GetObjectType() == objectType)
        return objects.GetAt(i);
    return nullptr;
  }

  static void Paint(Canvas& canvas, CWrenDoc& doc, int32_t mode, double zoom) {
    CdwViewPaint paint;
    paint.system = doc.GetSystem();
    paint.mode = mode;
    paint.zoom = zoom;
    paint.invalid = RECT{0, 0, canvas.width(), canvas.height()};
    CdwPaintView(canvas.dc(), paint);
  }

  // A scene point on a 96-dpi canvas at the zoom.
  static POINT Device(POINT p, double zoom) {
    int32_t window, viewport;
    CdwComputeZoomExtents(96, zoom, window, viewport);
    return POINT{static_cast<int32_t>(int64_t(p.x) * viewport / window),
                 static_cast<int32_t>(int64_t(p.y) * viewport / window)};
  }

  // The colour of a face's name band: just inside its bottom-left corner.
  static Rgb BandColour(Canvas& canvas, const CsvRootVisual& v, double zoom) {
    const POINT corner = Device(POINT{v.GetRect().left, v.GetRect().bottom}, zoom);
    const int in = static_cast<int>(std::ceil(3 * zoom));
    return canvas.At(corner.x + in, corner.y - in);
  }

 private:
  CsoVisualFactory* previousFactory_ = nullptr;
  CdwSceneServices* previousDraw_ = nullptr;
  CsmEditServices* previousModule_ = nullptr;
  CsvShellServices* previousShell_ = nullptr;
  CaaMediaServices* previousNames_ = nullptr;
  ResourceNames names_;
};

const Rgb kInput{127, 190, 224};
const Rgb kOutput{232, 147, 164};
const Rgb kGreen{192, 220, 192};
const Rgb kWhite{255, 255, 255};
const Rgb kCream{254, 251, 231};

TEST_F(DocumentViews, EveryViewDrawsAtEveryZoom) {
  CWrenDoc lamp, every;
  BuildButtonLamp(lamp);
  BuildEveryKind(every);
  const double zooms[] = {0.125, 0.5, 1.0, 1.25, 2.0, 4.0};
  for (CWrenDoc* doc : {&lamp, &every})
    for (int32_t mode : {kCdwSystemView, kCdwSceneView, kCdwConnectView})
      for (double zoom : zooms) {
        Canvas canvas(480, 320, Rgb{201, 13, 187});
        Paint(canvas, *doc, mode, zoom);
        const Rgb background = mode == kCdwSystemView ? kCream : kWhite;
        const int drawn = canvas.CountOther(background);
        EXPECT_GT(drawn, 50) << "mode " << mode << " zoom " << zoom;
        EXPECT_EQ(canvas.Count(Rgb{201, 13, 187}), 0) << "the whole invalid area is painted";
      }
}

TEST_F(DocumentViews, SystemViewIsPaleCreamAndItsFacesShowTheirFamilyColours) {
  CWrenDoc doc;
  BuildButtonLamp(doc);
  CscSystem* system = doc.GetSystem();

  struct Case {
    int32_t type;
    Rgb band;
  };
  const Case cases[] = {{CsoTypeSwitch, kInput}, {CsoTypeFlag, kOutput}, {CsoTypeModule, kGreen}};
  for (double zoom : {1.0, 1.25, 2.0}) {
    Canvas canvas(640, 480);
    Paint(canvas, doc, kCdwSystemView, zoom);
    EXPECT_EQ(canvas.At(600, 460), kCream);
    for (const auto& c : cases) {
      CsoObject* object = Find(doc, c.type);
      ASSERT_NE(object, nullptr);
      auto* v = CsvVisualOf(object->GetSystemVisual());
      ASSERT_NE(v, nullptr);
      ASSERT_TRUE(system->GetSymbol().IsItemShown(v));
      EXPECT_EQ(BandColour(canvas, *v, zoom), c.band) << c.type << " at zoom " << zoom;
    }
  }
}

TEST_F(DocumentViews, SceneViewFramesItsDevicesInDesignAndTheLinksJoinThem) {
  CWrenDoc doc;
  BuildButtonLamp(doc);
  Canvas canvas(640, 480);
  Paint(canvas, doc, kCdwSceneView, 1.0);
  // The Scene view is white around the devices.
  EXPECT_EQ(canvas.At(639, 479), kWhite);
  for (int32_t type : {CsoTypeSwitch, CsoTypeFlag}) {
    auto* v = CsvVisualOf(Find(doc, type)->GetSceneVisual());
    ASSERT_NE(v, nullptr);
    const RECT& r = v->GetRect();
    const Rgb frame = canvas.At(r.left, (r.top + r.bottom) / 2);
    EXPECT_EQ(frame, type == CsoTypeSwitch ? kInput : kOutput) << type;
  }
}

TEST_F(DocumentViews, DuringARunTheLitLampTakesItsActiveColour) {
  CWrenDoc doc;
  BuildButtonLamp(doc);
  auto* button = dynamic_cast<CsdDevice*>(Find(doc, CsoTypeSwitch));
  auto* light = dynamic_cast<CsdDevice*>(Find(doc, CsoTypeFlag));
  ASSERT_TRUE(button && light);
  auto* face = CsvVisualOf(light->GetSystemVisual());
  ASSERT_NE(face, nullptr);
  const POINT inside = Device(POINT{face->GetRect().left + 4, face->GetRect().top + 4}, 1.25);

  auto* picture = dynamic_cast<CsvDeviceVisual*>(CsvVisualOf(light->GetSceneVisual()));
  ASSERT_NE(picture, nullptr);

  doc.SetModeRun();
  doc.OnStart();
  Canvas before(640, 480), sceneBefore(640, 480);
  Paint(before, doc, kCdwSystemView, 1.25);
  Paint(sceneBefore, doc, kCdwSceneView, 1.0);
  EXPECT_EQ(before.At(inside.x, inside.y), (Rgb{160, 160, 160})) << "off: the grey face";
  doc.GetSystem()->SetObjectValue(button, CsdDeviceValue::FromState(1));
  for (int32_t step = 0; step < 3; ++step) {
    g_now += 100;
    doc.OnIdle();
  }
  ASSERT_TRUE(light->IsOn());
  Canvas lit(640, 480);
  Paint(lit, doc, kCdwSystemView, 1.25);
  EXPECT_EQ(lit.At(inside.x, inside.y), kOutput) << "on: the active colour";
  // In the Scene the lamp shows its lit picture: yellow where the lamp stands, nowhere else.
  EXPECT_EQ(picture->Media().currentFrame, 1);
  Canvas sceneLit(640, 480);
  Paint(sceneLit, doc, kCdwSceneView, 1.0);
  const RECT& r = picture->GetRect();
  const auto yellow = [&r](const Canvas& canvas, bool inside) {
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        const Rgb p = canvas.At(x, y);
        const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        n += in == inside && p.r > 200 && p.g > 200 && p.b < 100;
      }
    return n;
  };
  EXPECT_EQ(yellow(sceneBefore, true), 0) << "off: the unlit picture";
  EXPECT_GT(yellow(sceneLit, true), 300);
  EXPECT_EQ(yellow(sceneLit, false), 0);
  doc.OnStop();
  doc.SetModeDesign();
}

TEST_F(DocumentViews, DuringARunTheLoggerFaceShowsItsGraph) {
  CWrenDoc doc;
  BuildEveryKind(doc);
  auto* logger = Find(doc, CsoTypeLogger);
  ASSERT_NE(logger, nullptr);
  auto* face = dynamic_cast<CsvLogger*>(CsvVisualOf(logger->GetSystemVisual()));
  ASSERT_NE(face, nullptr);
  doc.SetModeRun();
  doc.OnStart();
  for (int32_t step = 0; step < 5; ++step) {
    g_now += 600;
    doc.OnIdle();
  }
  Canvas canvas(1280, 1024);
  Paint(canvas, doc, kCdwSystemView, 1.0);
  const CdwLoggerGraph& g = face->Graph();
  ASSERT_TRUE(g.valid) << "the run's repaint laid the graph out";
  EXPECT_EQ(g.unitText, CxxTString(u"seconds"));
  EXPECT_EQ(g.pointCount, dynamic_cast<CsdLogger*>(logger)->GetLog().GetCount());
  // The graph's light grey face, inside the plot away from the axes and the trace.
  EXPECT_EQ(canvas.At(g.plotRight - 2, g.plotTop + 2), (Rgb{192, 192, 192}));
  EXPECT_EQ(canvas.At(g.timeAxisX, (g.plotTop + g.plotBottom) / 2), (Rgb{160, 160, 160}))
      << "the value axis";
  doc.OnStop();
  doc.SetModeDesign();
}

TEST_F(DocumentViews, ViewsLookAsReviewed) {
  CWrenDoc lamp, every;
  BuildButtonLamp(lamp);
  BuildEveryKind(every);
  struct Case {
    CWrenDoc* doc;
    int32_t mode;
    double zoom;
    const char* name;
  };
  const Case cases[] = {
      {&lamp, kCdwSystemView, 1.25, "button_lamp_system.png"},
      {&lamp, kCdwSceneView, 1.25, "button_lamp_scene.png"},
      {&every, kCdwSystemView, 0.5, "every_kind_system.png"},
      {&every, kCdwSceneView, 0.5, "every_kind_scene.png"},
  };
  for (const auto& c : cases) {
    Canvas canvas(640, 400);
    Paint(canvas, *c.doc, c.mode, c.zoom);
    ExpectLikeReference(canvas, std::string("drawing/tests/data/") + c.name);
  }
}

// Visuals lying wholly under a later face that filled its rectangle when last drawn are
// left out of a repaint, and the view looks the same as with them: stacks of every kind,
// some exactly on top of one another, some half way, of different sizes.
TEST_F(DocumentViews, VisualsUnderAFilledFaceAreLeftOutAndTheViewLooksTheSame) {
  CWrenDoc doc;
  BuildEveryKind(doc);
  CscSystem* system = doc.GetSystem();
  for (const CsoCatalogueRow& row : CsoCatalogue::Rows()) system->CreateObjectByCode(row.code);
  CcdSymbol& list = system->GetSymbol();
  for (int32_t i = 0; i < list.GetItemCount(); ++i) {
    CsvRootVisual* v = list.GetItem(i);
    if (!v) continue;
    const RECT r = v->GetRect();
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    const POINT places[] = {{20, 20}, {200 + (i % 5) * w / 2, 20}, {20, 200 + (i % 3) * h / 3}};
    if (i % 4 == 3) continue;  // left where it was
    const POINT at = places[i % 4];
    v->SetRect(RECT{at.x, at.y, at.x + w, at.y + h});
  }
  for (const bool run : {false, true}) {
    if (run) {
      doc.SetModeRun();
      doc.OnStart();
    }
    // The first paint in a mode draws everything and learns which faces fill.
    Canvas all(640, 400), left(640, 400);
    const uint64_t before = CdwRoot::VisualsDrawn();
    Paint(all, doc, kCdwSystemView, 1.25);
    const uint64_t first = CdwRoot::VisualsDrawn() - before;
    Paint(left, doc, kCdwSystemView, 1.25);
    const uint64_t second = CdwRoot::VisualsDrawn() - before - first;
    EXPECT_LT(second * 2, first) << (run ? "run" : "design");
    int differ = 0;
    for (int y = 0; y < all.height(); ++y)
      for (int x = 0; x < all.width(); ++x) differ += !(all.At(x, y) == left.At(x, y));
    EXPECT_EQ(differ, 0) << (run ? "run" : "design");
  }
  doc.OnStop();
  doc.SetModeDesign();
}

// What leaving out hidden visuals rests on: a visual whose draw noted that it filled its
// rectangle painted every pixel of it and none outside, for every kind, in Design and Run.
TEST_F(DocumentViews, AFaceThatFilledItsRectanglePaintedAllOfItAndNothingOutside) {
  CWrenDoc doc;
  BuildEveryKind(doc);
  CscSystem* system = doc.GetSystem();
  CcdSymbol& list = system->GetSymbol();
  const Rgb sentinel{201, 13, 187};
  const double zoom = 1.25;
  int32_t below = 0;
  for (int32_t i = 0; i < list.GetItemCount(); ++i)
    if (CsvRootVisual* v = list.GetItem(i)) below = std::max(below, int32_t(v->GetRect().bottom) + 100);
  int32_t filled = 0;
  for (const bool run : {false, true}) {
    if (run) {
      doc.SetModeRun();
      doc.OnStart();
    }
    for (int32_t i = 0; i < list.GetItemCount(); ++i) {
      CsvRootVisual* v = list.GetItem(i);
      if (!v || !list.IsItemShown(v)) continue;
      // Alone, below the others.
      const RECT was = v->GetRect();
      v->SetRect(RECT{0, below, was.right - was.left, below + was.bottom - was.top});
      const RECT r = v->GetRect();
      ASSERT_EQ(r.top, below);
      const POINT topLeft = Device(POINT{r.left, r.top}, zoom);
      const POINT bottomRight = Device(POINT{r.right, r.bottom}, zoom);
      constexpr int kMargin = 12;
      Canvas canvas(bottomRight.x - topLeft.x + 2 * kMargin, bottomRight.y - topLeft.y + 2 * kMargin,
                    sentinel);
      CdwPrepareZoom(canvas.dc(), zoom);
      SetViewportOrgEx(canvas.dc(), kMargin - topLeft.x, kMargin - topLeft.y, nullptr);
      {
        CdwRoot drawer;
        drawer.GetDC().SetHDC(canvas.dc());
        drawer.SetZoom(zoom);
        drawer.SetSystem(system);
        drawer.SetList(&list);
        v->SetFilledMode(-1);
        ASSERT_TRUE(drawer.GetDC().BeginDraw(system));
        drawer.DrawInRect(r, false);
        drawer.GetDC().EndDraw();
      }
      v->SetRect(was);
      if (v->GetFilledMode() != (run ? 1 : 0)) continue;
      ++filled;
      // A pixel of tolerance at the edges, where the rounding of the corners falls.
      const int x0 = kMargin, y0 = kMargin;
      const int x1 = canvas.width() - kMargin, y1 = canvas.height() - kMargin;
      int unpainted = 0, outside = 0;
      for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
          const bool blank = canvas.At(x, y) == sentinel;
          if (x > x0 && x < x1 - 1 && y > y0 && y < y1 - 1) unpainted += blank;
          if (x < x0 - 1 || x > x1 || y < y0 - 1 || y > y1) outside += !blank;
        }
      EXPECT_EQ(unpainted, 0) << "type " << v->OwnerType() << (run ? " run" : " design");
      EXPECT_EQ(outside, 0) << "type " << v->OwnerType() << (run ? " run" : " design");
    }
  }
  doc.OnStop();
  doc.SetModeDesign();
  EXPECT_GT(filled, 100) << "most faces fill their rectangles in both modes";
}

// The pixels of a JPEG picture item; empty when it does not decode.
CaaImagePixels Decode(CaaMedia* picture) {
  CaaImagePixels image;
  uint32_t size = 0;
  HGLOBAL bytes = CaaMediaToGlobal(picture, size);
  if (!bytes) return image;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(bytes));
  CaaImageInfo info;
  if (!p || !CaaIsJpegData(p, size) || !CaaDecodeImage(p, size, info, &image)) image = {};
  GlobalUnlock(bytes);
  GlobalFree(bytes);
  return image;
}

Rgb PixelAt(const CaaImagePixels& image, int x, int y) {
  const uint32_t p = image.pixels[size_t(y) * image.width + x];
  return Rgb{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// JPEG moves colours a little.
bool Near(Rgb a, Rgb b, int tolerance = 24) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

bool RowIsWhite(const CaaImagePixels& image, int y) {
  for (int x = 0; x < image.width; ++x)
    if (!Near(PixelAt(image, x, y), kWhite, 8)) return false;
  return true;
}

// A JPEG background, red in its first half and blue in its second, the halves one above
// the other or side by side.
void AddTwoColourBackground(CWrenDoc& doc, int width = 64, int height = 32,
                            bool sideBySide = false) {
  CaaImagePixels image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const bool first = sideBySide ? x < image.width / 2 : y < image.height / 2;
      image.pixels.push_back(first ? 0xFFFF0000u : 0xFF0000FFu);
    }
  HGLOBAL bytes = CaaMFPicJPG::EncodeJpeg(image, 95);
  ASSERT_NE(bytes, nullptr);
  CaaMedia* picture = CaaMediaFromJpegBlock(bytes);
  GlobalFree(bytes);
  ASSERT_NE(picture, nullptr);
  picture = doc.GetMedia()->AddMedia(picture);
  doc.GetSystem()->GetScene().SetBackground(picture);
}

const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};

TEST_F(DocumentViews, JpegBackgroundCoversTheSceneKeepingItsShape) {
  // The scene is 672 x 394; the picture is scaled by the larger ratio and overflows.
  struct Case {
    int width, height;
    bool sideBySide;
    POINT red, blue;   // scene points inside each half as drawn
    POINT past;        // where an overflowing picture reaches in Design mode
  };
  const Case cases[] = {
      // 1344 x 394 at 1.0: drawn 1344 wide, the halves meeting at 672.
      {1344, 394, true, {600, 200}, {700, 200}, {1300, 200}},
      // 336 x 394 at 2.0: drawn 672 x 788, the halves meeting at 394.
      {336, 394, false, {300, 380}, {300, 420}, {300, 780}},
  };
  for (const auto& c : cases) {
    CWrenDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    AddTwoColourBackground(doc, c.width, c.height, c.sideBySide);
    Canvas canvas(1400, 820);
    Paint(canvas, doc, kCdwSceneView, 1.0);
    const auto at = [&canvas](POINT p) { return canvas.At(p.x, p.y); };
    EXPECT_TRUE(Near(at(c.red), kRed)) << c.width << ": " << at(c.red);
    EXPECT_TRUE(Near(at(c.blue), kBlue)) << c.width << ": " << at(c.blue);
    EXPECT_TRUE(Near(at(c.past), kBlue)) << c.width << ": " << at(c.past);
    EXPECT_EQ(canvas.At(1390, 810), kWhite) << c.width << ": beyond the picture";
  }
}

TEST_F(DocumentViews, ARunClipsTheVisualsToTheBackgroundAndDesignDoesNot) {
  CWrenDoc doc;
  BuildButtonLamp(doc);
  AddTwoColourBackground(doc);
  // The lamp stands below the 672 x 394 scene; the background covers its height exactly.
  auto* lamp = CsvVisualOf(Find(doc, CsoTypeFlag)->GetSceneVisual());
  ASSERT_NE(lamp, nullptr);
  lamp->SetRect(RECT{100, 420, 200, 520});
  const auto drawnBelow = [&doc](bool run) {
    Canvas canvas(900, 600);
    if (run) {
      doc.SetModeRun();
      doc.OnStart();
    }
    Paint(canvas, doc, kCdwSceneView, 1.0);
    if (run) {
      doc.OnStop();
      doc.SetModeDesign();
    }
    int n = 0;
    for (int y = 394; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) n += !(canvas.At(x, y) == kWhite);
    return n;
  };
  EXPECT_GT(drawnBelow(false), 200) << "Design: the lamp's picture below the background";
  EXPECT_EQ(drawnBelow(true), 0) << "Run: nothing below the background";
}

TEST_F(DocumentViews, SavedDocumentCarriesAJpegThumbnailOfTheScene) {
  CWrenDoc doc;
  BuildButtonLamp(doc);
  AddTwoColourBackground(doc);
  ASSERT_TRUE(doc.OnSaveDocument(folder.System("lamp.wqs")));
  CaaMedia* picture = nullptr;
  bool userChosen = true;
  ASSERT_TRUE(CcdThumb::ReadFileThumbnail(folder.System("lamp.wqs"), picture, userChosen));
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(userChosen);
  const CaaImagePixels image = Decode(picture);
  delete picture;
  ASSERT_EQ(image.width, 286);
  ASSERT_EQ(image.height, 154);
  // The background (672 x 394) fills the height; white bands stay left and right.
  EXPECT_TRUE(Near(PixelAt(image, 143, 66), kRed)) << PixelAt(image, 143, 66);
  EXPECT_TRUE(Near(PixelAt(image, 143, 134), kBlue)) << PixelAt(image, 143, 134);
  for (int y : {20, 134}) {
    EXPECT_TRUE(Near(PixelAt(image, 2, y), kWhite, 8)) << PixelAt(image, 2, y);
    EXPECT_TRUE(Near(PixelAt(image, 283, y), kWhite, 8)) << PixelAt(image, 283, y);
  }
  EXPECT_TRUE(Near(PixelAt(image, 20, 20), kRed)) << "the scene starts after the band";
  EXPECT_TRUE(Near(PixelAt(image, 266, 20), kRed)) << "and ends before the other";
  // The lamp's picture stands on the background: its dark outline where the lamp is.
  const RECT& lamp = CsvVisualOf(Find(doc, CsoTypeFlag)->GetSceneVisual())->GetRect();
  const auto thumb = [](int32_t v) { return int(v * 154 / 394); };
  int dark = 0;
  for (int y = thumb(lamp.top); y < thumb(lamp.bottom); ++y)
    for (int x = 12 + thumb(lamp.left); x < 12 + thumb(lamp.right); ++x) {
      const Rgb p = PixelAt(image, x, y);
      dark += p.r + p.g + p.b < 150;
    }
  EXPECT_GT(dark, 10);
}

TEST_F(DocumentViews, ThumbnailSizesAndFitting) {
  CWrenDoc doc;
  BuildButtonLamp(doc);
  AddTwoColourBackground(doc);
  struct Case {
    int32_t width, height;
    int32_t wantWidth, wantHeight;
  };
  const Case cases[] = {{0, 0, 286, 154}, {-3, 40, 286, 40}, {120, 0, 120, 154}, {64, 64, 64, 64}};
  for (const auto& c : cases) {
    CdwThumbRenderer renderer;
    renderer.SetDocument(&doc);
    CaaMedia* picture = nullptr;
    ASSERT_TRUE(renderer.RenderSceneToGlobal(picture, c.width, c.height));
    const CaaImagePixels image = Decode(picture);
    delete picture;
    EXPECT_EQ(image.width, c.wantWidth);
    EXPECT_EQ(image.height, c.wantHeight);
  }

  // In a square the wide scene is centred between white bands above and below.
  CdwThumbRenderer renderer;
  renderer.SetDocument(&doc);
  CaaMedia* picture = nullptr;
  ASSERT_TRUE(renderer.RenderSceneToGlobal(picture, 100, 100));
  const CaaImagePixels image = Decode(picture);
  delete picture;
  ASSERT_EQ(image.height, 100);
  // 100 / (672 / 394) is 58 rows of scene: bands of 21 rows.
  EXPECT_TRUE(RowIsWhite(image, 2));
  EXPECT_TRUE(RowIsWhite(image, 97));
  EXPECT_TRUE(Near(PixelAt(image, 50, 45), kRed));
  EXPECT_TRUE(Near(PixelAt(image, 50, 70), kBlue));
}

TEST_F(DocumentViews, ThumbnailOfTheCurrentViewAndOfAPicture) {
  CWrenDoc doc;
  BuildButtonLamp(doc);
  doc.GetSystem()->SetViewMode(CscSystem::kSystemView);
  CdwThumbRenderer renderer;
  renderer.SetDocument(&doc);
  CaaMedia* picture = nullptr;
  ASSERT_TRUE(renderer.RenderViewToGlobal(picture, 0, 0));
  CaaImagePixels image = Decode(picture);
  delete picture;
  ASSERT_EQ(image.width, 286);
  // The System view's faces, with their input, output and module bands.
  int input = 0, output = 0, module = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = PixelAt(image, x, y);
      input += Near(p, kInput, 12);
      output += Near(p, kOutput, 12);
      module += Near(p, kGreen, 12);
    }
  EXPECT_GT(input, 20);
  EXPECT_GT(output, 20);
  EXPECT_GT(module, 20);

  // One picture, stretched over the whole thumbnail.
  AddTwoColourBackground(doc);
  CaaMedia* background = doc.GetSystem()->GetScene().GetBackground();
  ASSERT_NE(background, nullptr);
  ASSERT_TRUE(renderer.RenderMediaToGlobal(picture, 40, 20, background));
  EXPECT_EQ(renderer.GetDocument(), nullptr);
  image = Decode(picture);
  delete picture;
  ASSERT_EQ(image.width, 40);
  EXPECT_TRUE(Near(PixelAt(image, 20, 3), kRed)) << PixelAt(image, 20, 3);
  EXPECT_TRUE(Near(PixelAt(image, 20, 16), kBlue)) << PixelAt(image, 20, 16);
}

TEST_F(DocumentViews, ThumbnailOfNothing) {
  CWrenDoc empty;
  ASSERT_TRUE(empty.OnNewDocument());
  CdwThumbRenderer renderer;
  CaaMedia* picture = nullptr;
  EXPECT_FALSE(renderer.RenderSceneToGlobal(picture, 0, 0)) << "no document";
  renderer.SetDocument(&empty);
  EXPECT_FALSE(renderer.RenderSceneToGlobal(picture, 0, 0)) << "a scene without visuals";
  EXPECT_EQ(picture, nullptr);
  EXPECT_FALSE(renderer.RenderMediaToGlobal(picture, 0, 0, nullptr));
  // Saving such a document stores no rendered thumbnail.
  ASSERT_TRUE(empty.OnSaveDocument(folder.System("empty.wqs")));
  EXPECT_EQ(empty.GetThumb().GetPicture(), nullptr);
}

// The program of a real document as the lines pane lays it out: the module's heading,
// then its sentences, read through the shell's text services.
class LinesView final : public CdwTextView {
 public:
  RECT GetClientRect() override { return RECT{0, 0, 400, 300}; }
  void LayoutScreen(CdwText& text) override { reached = text.LayoutLinesView(); }
  int32_t reached = 0;
};

TEST_F(DocumentViews, ProgramLinesOfARealDocument) {
  CWrenDoc doc;
  BuildButtonLamp(doc);
  CdwTextProgram* previous = CscInstallTextServices();
  UseTestFace(doc.GetSystem()->GetOption().GetData().m_instructionFont, 100);
  CdwTextProgram& program = CdwTextModel();
  CscSystem* system = doc.GetSystem();
  ASSERT_EQ(program.GetModuleCount(system), 1);
  const int32_t sentences = program.GetSentenceCount(system, 0);
  ASSERT_GE(sentences, 1);
  EXPECT_FALSE(program.GetSentenceText(system, 0, 0).IsEmpty());

  Canvas canvas(400, 300);
  LinesView view;
  CdwText text;
  text.Bind(system, &view);
  text.GetDC().SetHDC(canvas.dc());
  text.GetDC().RelayoutForScreen();
  const int32_t line = text.GetDC().metrics.tmHeight;
  ASSERT_GT(line, 0);
  EXPECT_GE(view.reached, (1 + sentences) * line) << "the heading and every sentence";
  text.HitTest(POINT{20, line + line / 2});
  EXPECT_EQ(text.GetDC().hitModule, 0);
  EXPECT_EQ(text.GetDC().hitSentence, 0);
  CdwSetTextProgram(previous);
}

}  // namespace

// A repaint of part of a view (a dragged tab, a ticking value) draws the same pixels there as
// a whole repaint: every face's text keeps its size whichever faces were drawn before it.
TEST_F(DocumentViews, APartialRepaintDrawsWhatAWholeRepaintDraws) {
  CWrenDoc every, lamp;
  BuildEveryKind(every);
  BuildButtonLamp(lamp);
  // The lamp's module selected: its tabs and their labels show, and the devices it uses.
  auto* module = CsvVisualOf(Find(lamp, CsoTypeModule)->GetSystemVisual());
  ASSERT_NE(module, nullptr);
  lamp.GetSystem()->GetSymbol().MarkItem(module);
  const auto partOf = [&](CWrenDoc& doc, int32_t mode, double zoom, bool marks) {
    const auto paint = [&](Canvas& canvas, RECT invalid) {
      CdwViewPaint p;
      p.system = doc.GetSystem();
      p.mode = mode;
      p.zoom = zoom;
      p.marks = marks;
      p.invalid = invalid;
      CdwPaintView(canvas.dc(), p);
    };
    Canvas whole(640, 400);
    paint(whole, RECT{0, 0, 640, 400});
    int differing = 0, compared = 0;
    for (int top = 0; top < 400 && differing == 0; top += 50)
      for (int left = 0; left < 640 && differing == 0; left += 80) {
        Canvas part(640, 400, Rgb{201, 13, 187});
        paint(part, RECT{left, top, left + 80, top + 50});
        for (int y = top; y < top + 50; ++y)
          for (int x = left; x < left + 80; ++x) {
            ++compared;
            // The anti-aliased edge of a line cut by the clip may differ by a few shades;
            // text drawn at another size differs by far more.
            const Rgb p = part.At(x, y), w = whole.At(x, y);
            const bool same = std::abs(p.r - w.r) <= 40 && std::abs(p.g - w.g) <= 40 &&
                              std::abs(p.b - w.b) <= 40;
            if (!same && differing++ == 0)
              ADD_FAILURE() << "first difference at " << x << "," << y;
          }
      }
    EXPECT_GT(compared, 0);
    return differing;
  };
  for (double zoom : {0.5, 1.0, 1.25})
    for (int32_t mode : {kCdwSystemView, kCdwSceneView}) {
      EXPECT_EQ(partOf(every, mode, zoom, false), 0) << "mode " << mode << " zoom " << zoom;
      EXPECT_EQ(partOf(lamp, mode, zoom, true), 0) << "selected, mode " << mode << " zoom " << zoom;
    }
  every.SetModeRun();
  every.OnStart();
  for (int32_t step = 0; step < 3; ++step) {
    g_now += 100;
    every.OnIdle();
  }
  for (int32_t mode : {kCdwSystemView, kCdwSceneView})
    EXPECT_EQ(partOf(every, mode, 0.5, false), 0) << "running, mode " << mode;
  every.OnStop();
  every.SetModeDesign();
}

// Back in Design after a Run the views look as they did before it.
TEST_F(DocumentViews, AfterARunDesignLooksAsBefore) {
  CWrenDoc every;
  BuildEveryKind(every);
  for (int32_t mode : {kCdwSystemView, kCdwSceneView}) {
    Canvas before(640, 400);
    Paint(before, every, mode, 0.5);
    every.SetModeRun();
    every.OnStart();
    for (int32_t step = 0; step < 3; ++step) {
      g_now += 100;
      every.OnIdle();
      Canvas running(640, 400);
      Paint(running, every, mode, 0.5);
    }
    every.OnStop();
    every.SetModeDesign();
    Canvas after(640, 400);
    Paint(after, every, mode, 0.5);
    int differing = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) differing += !(after.At(x, y) == before.At(x, y));
    if (differing) {
      before.Save("design_before_run.png");
      after.Save("design_after_run.png");
    }
    EXPECT_EQ(differing, 0) << "mode " << mode;
  }
}

// A level sensor's Scene picture shows its picture whole in Design, where it has no value, and
// beside the grey value box in a run.
TEST_F(DocumentViews, ALevelSensorsScenePictureHasItsValueBoxOnlyInARun) {
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  PinFont(doc);
  constexpr int32_t kTemperature = 22, kLightLevel = 23;
  CsoObject* sensors[] = {doc.GetSystem()->CreateObjectByCode(kTemperature),
                          doc.GetSystem()->CreateObjectByCode(kLightLevel)};
  // Pixels of the picture's left half: grey ones (the value box) or others.
  const auto count = [&](CsoObject* sensor, bool grey) {
    Canvas canvas(640, 480);
    Paint(canvas, doc, kCdwSceneView, 1.0);
    const RECT& logical = CsvVisualOf(sensor->GetSceneVisual())->GetRect();
    const POINT a = Device(POINT{logical.left, logical.top}, 1.0);
    const POINT b = Device(POINT{logical.right, logical.bottom}, 1.0);
    const RECT r{a.x, a.y, b.x, b.y};
    int n = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < (r.left + r.right) / 2 - 2; ++x) {
        const Rgb p = canvas.At(x, y);
        n += grey ? p == Rgb{192, 192, 192} : !(p == kWhite) && !(p == Rgb{192, 192, 192});
      }
    return n * 100 / ((r.bottom - r.top - 4) * ((r.right - r.left) / 2 - 4));
  };
  for (CsoObject* sensor : sensors) {
    ASSERT_NE(sensor, nullptr);
    EXPECT_LT(count(sensor, true), 20) << "Design: no bare grey box";
    EXPECT_GT(count(sensor, false), 1) << "Design: the picture";
  }
  doc.SetModeRun();
  doc.OnStart();
  g_now += 100;
  doc.OnIdle();
  for (CsoObject* sensor : sensors) {
    EXPECT_GT(count(sensor, true), 80) << "run: the value box";
  }
  doc.OnStop();
  doc.SetModeDesign();
}
