// The Connections view of a real document on every board: the board face's page goes
// through the scene drawer, so the devices' faces show where the page places them.
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <string>

#include "boards/faces/face_mb.h"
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
    CdwViewPaint paint;
    paint.system = system;
    paint.mode = kCdwConnectView;
    paint.zoom = 1.0;
    paint.invalid = RECT{0, 0, canvas.width(), canvas.height()};
    const int32_t before = counting.calls;
    CdwPaintView(canvas.dc(), paint);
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

}  // namespace
