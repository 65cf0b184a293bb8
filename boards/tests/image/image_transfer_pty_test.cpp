// A document's program compiled for a transfer, sent over a real pseudo-terminal as the
// board asks for it, validated and run by the simulated board against its own pins.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "boards/image/image_transfer.h"
#include "boards/tests/image/image_board_fixture.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "link/byte_routines.h"
#include "link/image/image_layout.h"
#include "link/link.h"
#include "link/link_timers.h"
#include "link/port_codes.h"
#include "link/router.h"
#include "platform/text_codec.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/switch_inputs.h"
#include "scene/values/device_value.h"
#include "shell/catalogue/catalogue.h"
#include "tools/simboard/sim_board.h"

namespace {

class ImageTransferPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.Open());
    sim.Start();
    CmbDeviceVItem device;
    device.serial = 1;
    device.path = PlatUtf8ToUtf16(sim.PortPath());
    device.name = device.path;
    CmbioPort::Instance().SetDevice(device);

    system = holder.system.get();
    button = dynamic_cast<CsdSwitch*>(system->CreateObjectByCode(14));
    lamp = dynamic_cast<CsdFlag*>(system->CreateObjectByCode(27));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(lamp, nullptr);
    button->SetPin(0, CxxTString(u"0"), 1);
    lamp->SetPin(1, CxxTString(u"1"), 1);

    // Switch the lamp on while the button is pressed, for at least 100 ms.
    ASSERT_NE(AddSwitchWhenModule(*system, button, lamp, 100), nullptr);
  }
  void TearDown() override {
    CmbLink::Instance().Close();
    sim.Stop();
  }

  // What the connection dialog does for a transfer: the pin setup, the compile into its
  // own record, then the link opened with the image until the board reports it running.
  bool Transfer(CcdImageTransfer& transfer, bool compile = true) {
    if (!app.board.Configure(system)) return false;
    if (compile && !system->CompileImage(&transfer)) return false;
    if (!CmbLink::Instance().OpenForTransfer(transfer.Data(), transfer.size)) return false;
    return sim.WaitFor(
        [] {
          const int32_t result = CmbioPort::Instance().GetResult();
          return result == kCmbResultReady || result == kCmbResultFailed;
        },
        10000);
  }
  // The board's program runs on the one interpreter of this process, which the next
  // compile takes over: the board stops it first.
  void EndBoardProgram() {
    CmbLink::Instance().Close();
    ASSERT_TRUE(sim.WaitFor([&] { return !sim.ProgramRunning(); }));
  }
  // The value that the program's pin-output frames last gave a pin.
  int32_t FramedValue(int pin) {
    const int group = CmbGroupOfPin(pin);
    int32_t value = -1;
    for (const CmbFrame& f : sim.ProgramFrames()) {
      if (f.Type() != kCmbPinOut0 + group) continue;
      for (int slot = 0; slot < 7; ++slot)
        if (CmbPinOfGroupSlot(group, slot) == pin) value = CmbGetU16(&f.b[1 + 2 * slot]);
    }
    return value;
  }

  SimBoard sim;
  CqtaGlobal global;
  ImageBoardApplication app;
  ImageSystemHolder holder;
  CscSystem* system = nullptr;
  CsdSwitch* button = nullptr;
  CsdFlag* lamp = nullptr;
};

TEST_F(ImageTransferPty, CompileImageFillsTheTransferRecordWithAWholeImage) {
  CcdImageTransfer transfer;
  ASSERT_TRUE(system->CompileImage(&transfer)) << transfer.error.ToStdStringUtf8();
  ASSERT_NE(transfer.Data(), nullptr);
  EXPECT_EQ(transfer.size, CmbImageSize(transfer.Data()));
  const CmbImageCounts counts = CmbImageHeaderCounts(transfer.Data());
  EXPECT_EQ(counts.devices, 2);
  EXPECT_EQ(counts.modules, 1);
  EXPECT_EQ(counts.outputs, 1);
}

TEST_F(ImageTransferPty, ImageTravelsInFrame29AndChunksAndRunsOnTheBoard) {
  CcdImageTransfer transfer;
  ASSERT_TRUE(Transfer(transfer));
  ASSERT_EQ(CmbioPort::Instance().GetResult(), kCmbResultReady);
  EXPECT_EQ(sim.CountReceived(kCmbImageStart), 1u);
  EXPECT_EQ(sim.CountReceived(kCmbImageChunk), (transfer.size + 17) / 18 - 1);
  EXPECT_EQ(sim.ProgramImage(),
            std::vector<uint8_t>(transfer.Data(), transfer.Data() + transfer.size));
  EXPECT_EQ(sim.ImagesRefused(), 0u);
  ASSERT_TRUE(sim.ProgramRunning());
  // The dialog lets the link go without a stop: the board keeps its program.
  CmbLink::Instance().Reset();

  sim.WaitFor([] { return false; }, 200);
  EXPECT_NE(FramedValue(1), 1023) << "the lamp waits for the button";
  sim.SetPinValue(0, 1);
  EXPECT_TRUE(sim.WaitFor([&] { return FramedValue(1) == 1023; }));
  EXPECT_EQ(sim.OutputValue(1), 1023);
  sim.SetPinValue(0, 0);
  EXPECT_TRUE(sim.WaitFor([&] { return FramedValue(1) == 0; }));
  EXPECT_EQ(sim.OutputValue(1), 0);
  EXPECT_TRUE(sim.ProgramRunning());
}

TEST_F(ImageTransferPty, NewConnectionEndsTheBoardsProgram) {
  CcdImageTransfer transfer;
  ASSERT_TRUE(Transfer(transfer));
  ASSERT_TRUE(sim.ProgramRunning());
  ASSERT_TRUE(CmbLink::Instance().Open());
  EXPECT_TRUE(sim.WaitFor([&] { return !sim.ProgramRunning(); }));
}

// A radio transmitter switched on by the program sends from the board: a message that
// reads as a number as a number frame, any other as a text frame.
TEST_F(ImageTransferPty, ProgramsRadioLeavesTheBoardAsRadioFrames) {
  struct Case {
    const char16_t* value;
    uint8_t type;
  };
  const Case cases[] = {{u"|42", kCmbRadioNumber}, {u"|hello", kCmbRadioText}};
  for (const Case& c : cases) {
    ImageSystemHolder radioHolder;
    CscSystem* radio = radioHolder.system.get();
    radio->GetOption().GetData().m_radioGroup = 9;
    CsoObject* transmitter = radio->CreateObjectByCode(CsoCatalogue::CodeOfKind(91));
    auto* module = dynamic_cast<CsmModule*>(radio->CreateObjectByCode(1));
    ASSERT_NE(transmitter, nullptr);
    ASSERT_NE(module, nullptr);
    CsmLine* line = module->GetLineAt(0);
    line->SetKind(CsmLineKindSwitch, true);
    line->StartCondition().SetOp(CsmOpAlways);
    line->EndCondition().SetOp(CsmOpFirst);
    line->EndCondition().GetCondition(0)->SetKind(CsmKindTime);
    line->EndCondition().GetCondition(0)->SetTime(300);
    CsmLineOutput* send = line->Outputs().AddTarget(transmitter);
    ASSERT_NE(send, nullptr);
    send->Value() = CsdDeviceValue(1, CxxTString(c.value));
    system = radio;

    CcdImageTransfer transfer;
    ASSERT_TRUE(Transfer(transfer));
    ASSERT_TRUE(sim.ProgramRunning());
    CmbFrame heard;
    ASSERT_TRUE(sim.WaitFor([&] {
      for (const CmbFrame& f : sim.ProgramFrames())
        if (f.Type() == c.type) {
          heard = f;
          return true;
        }
      return false;
    }));
    EXPECT_EQ(CmbGetU16(&heard.b[1]), 9) << "the sender is the program's radio group";
    if (c.type == kCmbRadioNumber)
      EXPECT_EQ(CmbGetU32(&heard.b[3]), 42u);
    else
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&heard.b[3])), "hello");
    EndBoardProgram();
    system = holder.system.get();
  }
}

// A damaged image never runs: the board answers with the error frame and the link
// reports the failure.
TEST_F(ImageTransferPty, CorruptedImagesAreRefused) {
  struct Case {
    const char* what;
    void (*damage)(uint8_t* block, uint32_t size);
  };
  const Case cases[] = {
      {"a flipped byte", [](uint8_t* b, uint32_t) { b[kCmbImageHeaderSize + 4] ^= 0x5A; }},
      {"a sentence target past the devices, check bytes made good",
       [](uint8_t* b, uint32_t size) {
         const CmbImageOffsets at = CmbImageLayout(CmbImageHeaderCounts(b));
         b[at.sentences + kCmbSentTarget] = 200;
         CmbFletcherCheckBytes(b, size - kCmbImageTrailerSize);
       }},
      {"a device count larger than the block, check bytes made good",
       [](uint8_t* b, uint32_t size) {
         b[7] = 9;
         CmbFletcherCheckBytes(b, size - kCmbImageTrailerSize);
       }},
  };
  size_t refused = 0;
  for (const Case& c : cases) {
    CcdImageTransfer transfer;
    ASSERT_TRUE(system->CompileImage(&transfer));
    c.damage(transfer.block.get(), transfer.size);
    ASSERT_TRUE(Transfer(transfer, false)) << c.what;
    EXPECT_EQ(CmbioPort::Instance().GetResult(), kCmbResultFailed) << c.what;
    EXPECT_EQ(sim.ImagesRefused(), ++refused) << c.what;
    EXPECT_FALSE(sim.ProgramRunning()) << c.what;
    EXPECT_TRUE(sim.ProgramFrames().empty()) << c.what;
    CmbLink::Instance().Close();
  }
}

}  // namespace
