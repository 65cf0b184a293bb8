// The Connections view of a real document on every board: the board face's page goes
// through the scene drawer, so the devices' faces show where the page places them.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "boards/faces/face_4tronix.h"
#include "boards/faces/face_kitronik.h"
#include "boards/faces/face_mb.h"
#include "boards/faces/face_sciencescope.h"
#include "link/port_codes.h"
#include "boards/tests/board_app_fixture.h"
#include "drawing/draw/scene_drawer.h"
#include "drawing/tests/draw_fixture.h"
#include "drawing/visuals/visual_classes.h"
#include "flowchart/module/edit_services.h"
#include "shell/options/option_data.h"
#include "shell/parts/connect.h"
#include "shell/parts/option_part.h"
#include "shell/system/draw_services.h"
#include "shell/system/edit_services.h"
#include "shell/tests/document/document_fixture.h"

namespace {

constexpr int32_t kPushButton = 14;
constexpr int32_t kLight = 27;

class ConnectView : public document_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    previousFactory_ = CsvInstallVisualFactory();
    previousDraw_ = CscInstallDrawServices();
    previousModule_ = CscInstallEditServices();
    app_ = std::make_unique<BoardApplication>();
  }
  void TearDown() override {
    app_.reset();
    CsmSetEditServices(previousModule_);
    CdwSetSceneServices(previousDraw_);
    CsoSetVisualFactory(previousFactory_);
    DocumentTest::TearDown();
  }
  CcdBoardFace& Board() { return app_->board; }

 private:
  std::unique_ptr<BoardApplication> app_;
  CsoVisualFactory* previousFactory_ = nullptr;
  CdwSceneServices* previousDraw_ = nullptr;
  CsmEditServices* previousModule_ = nullptr;
};

const Rgb kInput{127, 190, 224};

// The system's Connections view at zoom 1, one layout unit a pixel.
void PaintConnections(Canvas& canvas, CscSystem* system) {
  CdwViewPaint paint;
  paint.system = system;
  paint.mode = kCdwConnectView;
  paint.zoom = 1.0;
  paint.invalid = RECT{0, 0, canvas.width(), canvas.height()};
  CdwPaintView(canvas.dc(), paint);
}

// Counts the pages on their way to the painter the board services installed.
class CountingPainter final : public CmbDiagramPainter {
 public:
  CountingPainter() : next_(CmbSetPainter(this)) {}
  ~CountingPainter() override { CmbSetPainter(next_); }
  void Paint(CdwRootDC* drawer, CcdConnect* connect, const CmbDiagram& diagram) override {
    ++calls;
    next_->Paint(drawer, connect, diagram);
  }
  int32_t calls = 0;

 private:
  CmbDiagramPainter* next_;
};

TEST_F(ConnectView, EveryBoardPaintsItsPageThroughTheSceneDrawer) {
  CountingPainter counting;
  for (int32_t board = 53; board <= 61; ++board) {
    Board().SetBoard(board);
    CWrenDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    UseTestFace(doc.GetSystem()->GetOption().GetData().m_captionFont, 80);
    CscSystem* system = doc.GetSystem();
    auto* button = dynamic_cast<CsdDevice*>(system->CreateObjectByCode(kPushButton));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(system->CreateObjectByCode(kLight), nullptr);
    CcdConnect& part = system->GetConnect();
    part.RefreshBoard(true);

    auto* face = dynamic_cast<CmbFaceMB*>(&Board().CurrentFace());
    ASSERT_NE(face, nullptr) << board;
    const CmbDiagram diagram = face->BuildDiagram(&part, false);
    const CmbDiagramItem* placed = nullptr;
    for (const CmbDiagramItem& item : diagram.items)
      if (item.step == CmbDiagramStep::Visual && item.device == button) placed = &item;
    ASSERT_NE(placed, nullptr) << "board " << board << " shows the button";

    Canvas canvas(800, 600);
    const int32_t before = counting.calls;
    PaintConnections(canvas, system);
    EXPECT_EQ(counting.calls, before + 1) << "board " << board << ": the face's page painted";
    EXPECT_GT(canvas.CountOther(Rgb{255, 255, 255}), 2000) << "board " << board;
    // The button's face band, in the input colour, where the page put the visual.
    int input = 0;
    const RECT& r = placed->rect;
    for (int y = r.top; y < r.bottom && y < canvas.height(); ++y)
      for (int x = r.left; x < r.right && x < canvas.width(); ++x)
        input += canvas.At(x, y) == kInput;
    EXPECT_GT(input, 20) << "board " << board;
    // Every board's page as a person reviewed it: its picture's sockets where the wires end,
    // the plug pictures beside the devices' places.
    ExpectLikeReference(canvas, "boards/tests/data/connect_view_" + std::to_string(board) + ".png");
  }
}

// A pad or socket as a board's page shows it: its name, a point on its contact, and the
// middle and letter height of the name printed beside it. The names are stroked in the
// pictures at a cell of 0.8 of the height a letter, 0.6 of it inked.
struct NamedPad {
  std::string name;
  POINT pad;
  double labelX, labelY, height;
};

POINT Middle(const CmbFaceSocket& s) {
  return POINT{LONG(s.x + s.width / 2), LONG(s.bottom - s.height / 2)};
}

std::string PinName(int32_t pin) {
  std::string name;
  for (const char16_t* c = CmbInputCodeName(pin); *c; ++c) name += char(*c);
  return name;
}

// micro:bit alone: the rings' names stand above the rings, whose foot is the pin's point.
std::vector<NamedPad> MicrobitPads() {
  std::vector<NamedPad> pads;
  for (int32_t pin : {0, 1, 2}) {
    POINT at{};
    CmbFaceMB::GetPinPoint(pin, at);
    pads.push_back({PinName(pin), POINT{at.x, at.y - 4}, double(at.x), at.y - 54.0, 9});
  }
  return pads;
}

// Robo:Bit: each edge socket's name to the right of its marker, on the wire's row; the motor
// sockets' names on the side that faces the edge sockets.
std::vector<NamedPad> RobobitPads() {
  std::vector<NamedPad> pads;
  for (int32_t pin : {2, 13, 14, 23, 24, 15, 16}) {
    CmbFaceSocket s{};
    EXPECT_TRUE(CmbFace4Tronix::GetSocket(pin, s)) << pin;
    pads.push_back({PinName(pin), Middle(s), s.x + s.width + 15, s.y0, 9});
  }
  CmbFaceSocket a{}, b{};
  CmbFace4Tronix::GetSocket(40, a);
  CmbFace4Tronix::GetSocket(41, b);
  pads.push_back({"Motor A", Middle(a), a.x + a.width / 2, a.bottom - a.height - 9, 8});
  pads.push_back({"Motor B", Middle(b), b.x + b.width / 2, b.bottom + 9, 8});
  return pads;
}

// Breakout and Control: every pin's name above its socket.
std::vector<NamedPad> ScienceScopePads(bool control) {
  std::vector<NamedPad> pads;
  for (int32_t pin = 0; pin <= 18; ++pin) {
    POINT at{};
    if (control) {
      at = CmbFaceDCControl::PinPoint(pin);
    } else if (!CmbFaceDCBreakout::GetPinPoint(pin, at)) {
      continue;
    }
    if (at.x == 0 && at.y == 0) continue;
    pads.push_back({PinName(pin), at, double(at.x), at.y - 15.0, 9});
  }
  return pads;
}

// GVS: the signal contact under the marker, the number below the socket's column.
std::vector<NamedPad> GvsPads() {
  std::vector<NamedPad> pads;
  for (int32_t pin = 0; pin <= 16; ++pin) {
    const RECT m = CmbFaceDCGVS::SocketMarker(pin);
    const POINT middle{(m.left + m.right) / 2, (m.top + m.bottom) / 2};
    pads.push_back({PinName(pin), middle, double(middle.x), middle.y + 53.0, 8});
  }
  return pads;
}

// Kitronik buggies: the names above the sockets, of the buggy's own pins on its own page and
// of the connector's pins on the connector's page.
std::vector<NamedPad> BuggyPads(bool connector) {
  std::vector<NamedPad> pads;
  for (int32_t pin : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 23, 24, 42,
                      43}) {
    if (CmbFaceKtkMotorDriver::IsBuiltInPin(pin) == connector) continue;
    CmbFaceSocket s{};
    EXPECT_TRUE(CmbFaceKtkMotorDriver::GetSocket(pin, s)) << pin;
    const std::string name = pin == 42 ? "Motor 1" : pin == 43 ? "Motor 2" : PinName(pin);
    const double top = s.bottom - s.height;
    pads.push_back({name, Middle(s), s.x + s.width / 2, top - 9, connector ? 8.0 : 9.0});
  }
  return pads;
}

// Servo:Lite: the servo names above the sockets.
std::vector<NamedPad> ServoLitePads() {
  std::vector<NamedPad> pads;
  for (const auto& [pin, name] : {std::pair{2, "Servo 2"}, {1, "Servo 1"}, {0, "Servo 3"}}) {
    CmbFaceSocket s{};
    EXPECT_TRUE(CmbFaceKtkServoLite::GetSocket(pin, s)) << pin;
    pads.push_back({name, Middle(s), s.x + s.width / 2, s.bottom - s.height - 9.5, 9});
  }
  return pads;
}

bool IsGold(const Rgb& c) {
  return std::abs(c.r - 216) <= 40 && std::abs(c.g - 176) <= 40 && std::abs(c.b - 64) <= 40;
}

// The names are light strokes on a dark board.
bool IsLetterInk(const Rgb& c) {
  return std::min({c.r, c.g, c.b}) >= 130;
}

// The pad's contact lies at its point unless a device's marker covers it, and its name's
// strokes fill the place the name takes, centred where the pad puts it.
void ExpectNamedPad(const Canvas& canvas, const NamedPad& pad, bool covered,
                    const std::string& board) {
  const std::string what = board + " \"" + pad.name + "\"";
  if (!covered) {
    EXPECT_TRUE(IsGold(canvas.At(pad.pad.x, pad.pad.y)))
        << what << ": no contact at " << pad.pad.x << "," << pad.pad.y;
  }
  const double k = pad.height / 10;
  const double width = pad.name.size() * 8 * k - 2 * k + 1.6, height = pad.height + 1.6;
  const int left = int(pad.labelX - width / 2 - 3), right = int(pad.labelX + width / 2 + 3);
  const int top = int(pad.labelY - height / 2 - 3), bottom = int(pad.labelY + height / 2 + 3);
  int ink = 0, inkLeft = right, inkRight = left, inkTop = bottom, inkBottom = top;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (IsLetterInk(canvas.At(x, y))) {
        ++ink;
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x + 1);
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y + 1);
      }
  const size_t letters = std::count_if(pad.name.begin(), pad.name.end(), [](char c) { return c != ' '; });
  ASSERT_GE(ink, int(3 * letters)) << what << ": no name near " << pad.labelX << "," << pad.labelY;
  EXPECT_NEAR((inkLeft + inkRight) / 2.0, pad.labelX, 2.0) << what;
  EXPECT_NEAR((inkTop + inkBottom) / 2.0, pad.labelY, 2.0) << what;
  EXPECT_NEAR(inkRight - inkLeft, width, 3.0) << what;
  EXPECT_NEAR(inkBottom - inkTop, height, 3.0) << what;
}

void SaveScreenshot(const Canvas& canvas, const std::string& name) {
  const char* shots = std::getenv("KORVANE_SCREENSHOTS");
  const char* program = std::getenv("KORVANE_PROGRAM_DIR");
  if (!shots && !program) return;
  const std::string dir = shots ? shots : std::string(program) + "/../screenshots";
  std::filesystem::create_directories(dir);
  canvas.Save(dir + "/" + name + ".png");
}

TEST_F(ConnectView, EveryBoardsPageNamesItsPadsWhereItsGeometryPlacesThem) {
  struct Case {
    int32_t board;
    const char* name;
    std::vector<NamedPad> pads;
    int32_t devicePin;  // a device on this pin, -1 for an empty page
  };
  const Case cases[] = {
      {53, "microbit", MicrobitPads(), -1},
      {54, "breakout", ScienceScopePads(false), -1},
      {55, "control", ScienceScopePads(true), -1},
      {57, "robobit", RobobitPads(), -1},
      {58, "buggy", BuggyPads(false), -1},
      {58, "buggy_connector", BuggyPads(true), 3},
      {61, "buggy2_connector", BuggyPads(true), 13},
      {59, "servolite", ServoLitePads(), -1},
      {60, "gvs", GvsPads(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board().SetBoard(c.board);
    CWrenDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CscSystem* system = doc.GetSystem();
    CcdConnect& part = system->GetConnect();
    part.RefreshBoard(true);
    if (c.devicePin >= 0) {
      // A light on a pin of the edge connector: the buggy's page shows the connector.
      auto* light = dynamic_cast<CsdDevice*>(system->CreateObjectByCode(kLight));
      ASSERT_NE(light, nullptr);
      part.RefreshBoard(true);
      light->SetPin(c.devicePin, CxxTString(CmbInputCodeName(c.devicePin)), 1);
    }
    Canvas canvas(800, 600);
    PaintConnections(canvas, system);
    SaveScreenshot(canvas, std::string("board_page_") + c.name);
    ASSERT_FALSE(c.pads.empty());
    for (const NamedPad& pad : c.pads) {
      const bool covered = c.devicePin >= 0 && pad.name == PinName(c.devicePin);
      ExpectNamedPad(canvas, pad, covered, c.name);
    }
  }
}

}  // namespace
