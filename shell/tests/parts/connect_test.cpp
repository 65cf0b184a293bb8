// The Connections window's part: its archive by schema, the board it was laid out for,
// and where the board face puts the devices.
#include <vector>

#include "media/items/media.h"
#include "shell/parts/connect.h"
#include "shell/parts/connect_face.h"
#include "shell/tests/parts/parts_fixture.h"

namespace {

constexpr int32_t kSwitch = 14;
constexpr int32_t kModule = 1;

// A board face with a chosen name and a record for every device.
class FakeFace final : public CcdConnectFace {
 public:
  FakeFace() : previous_(CcdSetConnectFace(this)) {}
  ~FakeFace() override { CcdSetConnectFace(previous_); }
  void BoardName(CxxTString& text) override { text = name; }
  int32_t LayoutNumber() override { return layout; }
  void LoadPictures(CcdConnect& part) override { ++loads; }
  bool GetConnectLayout(CcdConnect& part, const CsoObject*, CcdConnectLayout& record) override {
    passes.push_back(part.GetLayoutPass());
    record.rect = RECT{700, 10 + 60 * placed, 800, 50 + 60 * placed};
    ++placed;
    return true;
  }
  CxxTString name = u"micro:bit";
  int32_t layout = 0;
  int32_t loads = 0;
  int32_t placed = 0;
  // The part's layout pass at each layout asked for.
  std::vector<uint64_t> passes;

 private:
  CcdConnectFace* previous_;
};

class Connect : public PartsTest {};

std::vector<uint8_t> Written(CcdConnect& part) {
  CxxMemoryArchive out;
  out.SetStoring(true);
  part.Serialize(out);
  return out.GetBytes();
}

TEST_F(Connect, OlderArchivesHaveNoBoardNameAndTheOldestARectangleToSkip) {
  PartsDocument document;
  struct Case {
    uint32_t schema;
    size_t extra;  // bytes after the empty visual array
  };
  const Case cases[] = {{79, 16}, {80, 0}};
  for (const Case& c : cases) {
    FixedSchema fixed(c.schema);
    std::vector<uint8_t> bytes = {0, 0};  // no visuals
    bytes.resize(2 + c.extra, 0x5A);
    bytes.push_back(0x77);  // what follows the part
    CxxMemoryArchive in(bytes);
    in.SetContext(&document);
    CcdConnect part;
    part.SetPage(3);
    part.Serialize(in);
    EXPECT_EQ(in.GetPosition(), 2 + c.extra) << c.schema;
    EXPECT_EQ(part.GetBoardName().Std(), u"(none)");
    EXPECT_EQ(part.GetLayoutNumber(), 0);
    EXPECT_EQ(part.GetPage(), 0);
  }
}

TEST_F(Connect, TheCurrentArchiveKeepsTheBoardNameAndLayoutNumber) {
  FakeFace face;
  face.name = u"Robo:Bit";
  face.layout = 0;
  CcdConnect& part = system_->GetConnect();
  part.RefreshBoard();
  CcdConnect read;
  CxxMemoryArchive in(Written(part));
  read.Serialize(in);
  EXPECT_EQ(read.GetBoardName().Std(), u"Robo:Bit");
  EXPECT_EQ(read.GetLayoutNumber(), 0);
}

TEST_F(Connect, DevicesWithAPinTakeTheirPlaceFromTheBoardFace) {
  FakeFace face;
  CsoObject* device = Create(kSwitch);
  CsoObject* module = Create(kModule);
  CcdConnect& part = system_->GetConnect();
  part.UpdateObject(device);
  EXPECT_EQ(RectOf(device->GetConnectVisual()).left, 700);
  if (module->GetConnectVisual()) {
    part.UpdateObject(module);
    EXPECT_EQ(RectOf(module->GetConnectVisual()).left, 168) << "no pin: the default column";
  }
}

// A face may keep what it found of the items for one pass of UpdateAllDevices: every layout of
// a pass sees the same pass, each pass its own, and a layout asked for alone none.
TEST_F(Connect, EachUpdateOfAllDevicesIsALayoutPassOfItsOwn) {
  FakeFace face;
  CsoObject* first = Create(kSwitch);
  Create(kSwitch);
  Create(kSwitch);
  CcdConnect& part = system_->GetConnect();
  face.passes.clear();
  part.UpdateAllDevices();
  const std::vector<uint64_t> one = face.passes;
  face.passes.clear();
  part.UpdateAllDevices();
  const std::vector<uint64_t> two = face.passes;
  ASSERT_EQ(one.size(), 3u);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_NE(one[0], 0u);
  EXPECT_EQ(one, std::vector<uint64_t>(3, one[0]));
  EXPECT_EQ(two, std::vector<uint64_t>(3, two[0]));
  EXPECT_NE(one[0], two[0]);
  EXPECT_EQ(part.GetLayoutPass(), 0u) << "the pass ends with the update";
  face.passes.clear();
  part.UpdateObject(first);
  EXPECT_EQ(face.passes, std::vector<uint64_t>{0});
}

TEST_F(Connect, AfterLoadLaysTheDevicesOutAgainOnlyForAnotherBoard) {
  FakeFace face;
  CsoObject* device = Create(kSwitch);
  CcdConnect& part = system_->GetConnect();
  part.RefreshBoard();
  Visual(device->GetConnectVisual())->SetRect(RECT{5, 5, 50, 50});
  part.AfterLoad();
  EXPECT_TRUE(SameRect(RectOf(device->GetConnectVisual()), RECT{5, 5, 50, 50}))
      << "the same board keeps the stored places";
  face.name = u"Buggy";
  EXPECT_TRUE(part.HasBoardChanged());
  part.AfterLoad();
  EXPECT_EQ(RectOf(device->GetConnectVisual()).left, 700);
  EXPECT_FALSE(part.HasBoardChanged());
  EXPECT_GE(face.loads, 2);
}

TEST_F(Connect, PinPicturesBeyondTheLastAreNone) {
  CcdConnect& part = system_->GetConnect();
  auto* picture = new CaaMedia;
  document_.media.Attach(picture);
  part.SetPinPicture(31, picture);
  part.SetPinPicture(32, picture);
  EXPECT_EQ(part.GetPinPicture(31), picture);
  EXPECT_EQ(part.GetPinPicture(32), nullptr);
  EXPECT_TRUE(part.UsesMedia(picture));
  part.ForgetMedia(picture);
  EXPECT_EQ(part.GetPinPicture(31), nullptr);
}

}  // namespace
