// A document's system in Check and Control mode through the board object and the micro:bit face,
// against the simulated board on a real pseudo-terminal: over USB serial, and over Bluetooth
// LE through the BlueZ stand-in on a private bus that relays the UART to the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "boards/board/board_face.h"
#include "boards/board/board_services.h"
#include "boards/drivers/interface_global.h"
#include "boards/tests/board_app_fixture.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "link/link.h"
#include "link/link_timers.h"
#include "link/router.h"
#include "platform/text_codec.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/switch_inputs.h"
#include "shell/system/system.h"
#include "tools/bluez_standin/bluez_standin.h"
#include "tools/simboard/sim_board.h"

namespace {

enum class Transport { Usb, Bluetooth };

const BluezStandinDevice kBleBoard{"BBC micro:bit [vazup]", "E1:02:03:04:05:06", true, true};

class BoardRunPty : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.Open());
    sim.Start();
    CmbDeviceVItem device;
    if (GetParam() == Transport::Bluetooth) {
      ASSERT_TRUE(standin.Start(sim.PortPath(), {kBleBoard}));
      device.serial = 0;
      device.path = PlatUtf8ToUtf16(BluezStandin::DevicePath(kBleBoard.address));
      device.name = PlatUtf8ToUtf16(kBleBoard.name);
    } else {
      device.serial = 1;
      device.path = PlatUtf8ToUtf16(sim.PortPath());
      device.name = device.path;
    }
    CmbioPort::Instance().SetDevice(device);

    button = dynamic_cast<CsdSwitch*>(system->CreateObjectByCode(14));
    lamp = dynamic_cast<CsdFlag*>(system->CreateObjectByCode(27));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(lamp, nullptr);
    button->SetPin(0, CxxTString(u"0"), 1);
    lamp->SetPin(1, CxxTString(u"1"), 1);
  }
  void TearDown() override {
    // The run ends and the system goes before the link closes under it.
    if (system) system->StopRun();
    system.reset();
    CmbLink::Instance().Close();
    standin.Stop();
    sim.Stop();
  }
  // The cable is pulled, or the board goes out of Bluetooth's reach.
  void Vanish() {
    if (GetParam() == Transport::Bluetooth)
      standin.Drop();
    else
      sim.Unplug();
  }

  // What the connection dialog does before the run: the pin setup, then the link.
  void Connect() {
    ASSERT_TRUE(app.board.Configure(system.get()));
    ASSERT_TRUE(CmbLink::Instance().Open());
    ASSERT_TRUE(sim.WaitFor([] { return CmbioPort::Instance().GetState() == kCmbStateRunning; }));
  }
  // Steps the run, as the user-interface loop does with the link's timers between the
  // steps, until the condition holds or the time is up.
  bool StepUntil(const std::function<bool()>& done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      CmbTimers::Instance().RunDue();
      system->Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  SimBoard sim;
  BluezStandin standin;
  CqtaGlobal global;
  BoardApplication app;
  BoardSystemHolder holder;
  std::unique_ptr<CscSystem>& system = holder.system;
  CsdSwitch* button = nullptr;
  CsdFlag* lamp = nullptr;
};

TEST_P(BoardRunPty, ThePinSetupNamesTheSwitchAndTheLamp) {
  Connect();
  ASSERT_GE(sim.CountReceived(kCmbPinSetup), 1u);
  CmbFrame setup;
  for (const CmbFrame& f : sim.Received())
    if (f.Type() == kCmbPinSetup) setup = f;
  EXPECT_EQ(setup.b[9] & 0x0F, 1) << "pin 0: a switch";
  EXPECT_EQ(setup.b[9] >> 4, 4) << "pin 1: an on/off output";
}

TEST_P(BoardRunPty, SwitchPressedOnTheBoardReachesTheSwitchAtTheNextTick) {
  Connect();
  system->SetRunMode(2);
  ASSERT_TRUE(system->IsRunning());
  EXPECT_EQ(button->GetState(), 0);
  sim.SetPinValue(0, 1);
  EXPECT_TRUE(StepUntil([&] { return button->GetState() == 1; }));
  sim.SetPinValue(0, 0);
  EXPECT_TRUE(StepUntil([&] { return button->GetState() == 0; }));
}

TEST_P(BoardRunPty, LampSwitchedOnInTheSceneReachesTheBoardAsPinFrames) {
  Connect();
  system->SetRunMode(2);
  ASSERT_TRUE(system->IsRunning());
  lamp->SetPendingState(1);
  EXPECT_TRUE(StepUntil([&] { return sim.OutputValue(1) == 1023; }));
  EXPECT_GE(sim.CountReceived(kCmbPinOut0) + sim.CountReceived(kCmbPinOut1) +
                sim.CountReceived(kCmbPinOut2),
            1u);
  lamp->SetPendingState(0);
  EXPECT_TRUE(StepUntil([&] { return sim.OutputValue(1) == 0; }));
}

TEST_P(BoardRunPty, BoardThatVanishesEndsTheRunInDesignMode) {
  Connect();
  system->SetRunMode(2);
  ASSERT_TRUE(system->IsRunning());
  Vanish();
  EXPECT_TRUE(StepUntil([&] { return !system->IsRunning(); }, 60000));
  EXPECT_EQ(system->GetRunMode(), 0);
  EXPECT_EQ(app.linkLost, 1);
}

TEST_P(BoardRunPty, ControlModeRunsWhenTheButtonIsPressedSwitchOnTheLamp) {
  // Long enough that a loaded machine still sees the lamp on.
  ASSERT_NE(AddSwitchWhenModule(*system, button, lamp, 60000), nullptr);

  Connect();
  system->SetRunMode(3);
  ASSERT_TRUE(system->IsRunning());
  StepUntil([] { return false; }, 200);
  EXPECT_EQ(sim.OutputValue(1), 0) << "the lamp waits for the button";
  sim.SetPinValue(0, 1);
  // The output goes to the board from the lamp's pending state; the lamp itself shows it
  // from its next tick, so the frame may arrive first.
  EXPECT_TRUE(StepUntil([&] { return sim.OutputValue(1) == 1023 && lamp->GetState() == 1; }));
}

TEST_P(BoardRunPty, RunDoesNotStartWithoutTheLink) {
  system->SetRunMode(2);
  EXPECT_FALSE(system->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Transports, BoardRunPty,
                         ::testing::Values(Transport::Usb, Transport::Bluetooth),
                         [](const auto& info) {
                           return info.param == Transport::Usb ? "Usb" : "Bluetooth";
                         });

}  // namespace
