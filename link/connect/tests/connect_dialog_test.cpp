// The connection dialog's pages, texts and connection state machine against the simulated
// board on a real terminal, with the dialog's timers on a clock the test moves.
#include <sys/fsuid.h>

#include "link/connect/tests/connect_test_support.h"
#include "link/tests/link_test_support.h"

#include "boards/drivers/board_table.h"
#include "boards/image/image_transfer.h"
#include "link/serial_port.h"

namespace {

using Dialog = ConnectDialogTest;

// Opens a fresh dialog with one board plugged in, then with two. The found field and the list
// trade places: one board is named in the field, while two have to be picked from the list.
TEST_F(Dialog, UsbListShowsOneBoardInTheFieldAndTwoInTheList) {
  struct Case {
    int boards;
    bool fieldShown, listShown;
    std::u16string field;
  };
  PlugUsb(sim, "ttyACM0", "1-2");
  const std::u16string first = u"Found at " + UsbPath("ttyACM0");
  // The order of the cases matters: ttyACM0 is plugged in before the loop and stays, so the second
  // pass only has to add ttyACM1 to reach two boards.
  for (const Case& c : {Case{1, true, false, first}, Case{2, false, true, first}}) {
    if (c.boards == 2) PlugUsb(extra, "ttyACM1", "1-3");
    // The router is a singleton that outlives each pass's dialog, so the remembered device is set
    // again. It is ttyACM0, which is why row 0 is expected as the selection in both passes.
    RememberUsb("ttyACM0");
    CdgMBConnect d;
    RecordingView v;
    d.SetView(&v);
    d.Setup(system, u"Check", false, true, false);
    ASSERT_TRUE(d.OnInitDialog());
    EXPECT_EQ(v.controls.caption, u"Choose a micro:bit");
    EXPECT_TRUE(v.controls.usb);
    EXPECT_EQ(v.controls[kMbcFound].shown, c.fieldShown) << c.boards;
    EXPECT_EQ(v.controls[kMbcMicrobits].shown, c.listShown) << c.boards;
    // The text is checked even where the field is hidden: with two boards it still names the first
    // one.
    EXPECT_EQ(v.controls[kMbcFound].text, c.field);
    EXPECT_EQ(v.controls.microbits.size(), size_t(c.boards));
    EXPECT_EQ(v.controls.microbitSelection, 0);
    EXPECT_FALSE(v.controls[kMbcPair].shown) << "pairing is for Bluetooth";
    EXPECT_EQ(v.controls[kMbcHint].text,
              u"Connect one micro:bit with a USB cable.\n\nFor first use or connection "
              u"problems, use ‘Send firmware’ to send the Zoket firmware.");
    EXPECT_EQ(v.controls[kMbcChoose].text, u"Choose");
    EXPECT_TRUE(v.controls[kMbcChoose].enabled);
    EXPECT_EQ(v.controls.boards.size(), size_t(CqtaBoards::Count()));
    EXPECT_EQ(v.controls.boards[5], u"Kitronik Buggy (5604)");
  }
}

// The fourth argument of Setup, which asks for the choice page, is false here, so it is the
// missing board alone that brings the choice up.
TEST_F(Dialog, WithNoBoardTheFieldSaysNoneFoundAndHelpTellsOfTheDriver) {
  RememberUsb("ttyACM0");  // remembered, but not plugged in
  dialog.Setup(system, u"Check", false, false, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  EXPECT_TRUE(dialog.OnChoosePage()) << "no board of the kind: the choice comes first";
  EXPECT_EQ(Text(kMbcFound), u"None found");
  EXPECT_TRUE(Shown(kMbcFound));
  EXPECT_FALSE(Shown(kMbcMicrobits));
  EXPECT_FALSE(Enabled(kMbcConnect));
  EXPECT_FALSE(dialog.TimerRunning(kMbcAutoConnectTimer));
  // Choose with nothing found says so and stays on the choice.
  dialog.OnChoose();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "No micro:bits were found.\n\nPlease reconnect your micro:bit and try again.");
  EXPECT_TRUE(dialog.OnChoosePage());
  // Emptied so that the help box below is again the first one recorded.
  ui.boxes.clear();

  dialog.OnHelpButton();
  ASSERT_EQ(ui.boxes.size(), 1u);
  // rfind with position 0 can match only at the very start, so this compares just the opening
  // words of a longer advice text.
  EXPECT_EQ(ui.boxes[0].rfind("If a micro:bit is connected and a ‘None found’ message appears", 0),
            0u);
  EXPECT_EQ(view.topic, kMbcHelpTopic);
  // The help window now refuses to open. The second press adds the advice again and then the
  // failure, so one box becomes three and the failure is at index 2.
  view.helpOpens = false;
  dialog.OnHelpButton();
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[2], "Failed to launch help.");
}

// Follows a plain check from the opening to a running link: a timer posts Connect, the link
// reports back through posts, and the dialog ends with IDOK without closing the link.
TEST_F(Dialog, CheckConnectsByItselfAndEndsWithTheLinkOpen) {
  PlugUsb(sim, "ttyACM0", "1-2");
  RememberUsb("ttyACM0");
  dialog.Setup(system, u"Check", false, false, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  EXPECT_FALSE(dialog.OnChoosePage());
  EXPECT_EQ(view.controls.caption, u"Check");
  EXPECT_EQ(Text(kMbcConnecting), u"Connecting to micro:bit at USB " + UsbPath("ttyACM0"));
  // Without the compass there is nothing to press: the connection starts after 50 ms.
  EXPECT_FALSE(Shown(kMbcConnect));
  EXPECT_FALSE(Shown(kMbcCalibrate));
  EXPECT_TRUE(dialog.TimerRunning(kMbcAutoConnectTimer));
  // Tests both sides of the 50 ms limit: at 49 ms nothing may have started, and one more
  // millisecond makes the timer due.
  Advance(49);
  EXPECT_FALSE(dialog.Connecting());
  Advance(1);
  dialog.Pump();  // the posted Connect
  EXPECT_TRUE(dialog.Connecting());
  EXPECT_TRUE(Shown(kMbcConnectStatus));
  EXPECT_EQ(Text(kMbcConnectStatus), u"Please wait. Connecting...");
  EXPECT_TRUE(Shown(kMbcProgress));
  EXPECT_TRUE(dialog.TimerRunning(kMbcWatchdogTimer));
  // The simulated board answers in real time, not on the test's clock, so Ends keeps pumping until
  // the result arrives or 30 seconds have passed.
  ASSERT_TRUE(Ends(IDOK));
  EXPECT_GT(view.wakes, 0) << "the link's status reached the window through a post";
  EXPECT_TRUE(CmbLink::Instance().IsOpen()) << "the run mode takes the link over";
  EXPECT_EQ(CmbioPort::Instance().GetState(), kCmbStateRunning);
  EXPECT_FALSE(dialog.TimerRunning(kMbcWatchdogTimer));
  EXPECT_TRUE(ui.boxes.empty());
}

// Picks the second board and another interface board, then checks when each takes effect: the
// micro:bit on selection within the dialog, the interface board and the router's device once
// Choose is pressed.
TEST_F(Dialog, ChoosingTakesTheBoardAndTheDeviceThenConnects) {
  PlugUsb(sim, "ttyACM0", "1-2");
  PlugUsb(extra, "ttyACM1", "1-3");
  dialog.Setup(system, u"Control", false, true, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  EXPECT_FALSE(dialog.Bluetooth()) << "a first run without Bluetooth starts on USB";
  EXPECT_FALSE(Shown(kMbcPair));
  dialog.OnUsb();
  EXPECT_TRUE(view.controls.usb);
  ASSERT_TRUE(Shown(kMbcMicrobits));
  EXPECT_EQ(view.controls.microbits[1], u"Found at " + UsbPath("ttyACM1"));
  // The recording view hands this row to the dialog when it reads the controls. At its initial -1
  // the view leaves the dialog's own value alone.
  view.microbitChoice = 1;
  dialog.OnMicrobitSelChange();
  EXPECT_EQ(dialog.UsbIndex(), 1);
  EXPECT_EQ(dialog.CurrentDevice().path, UsbPath("ttyACM1"));

  view.boardChoice = CqtaBoards::IndexOf(kCcdBoardBuggy);
  dialog.OnBoardSelChange();
  EXPECT_EQ(app.board.GetBoard(), kCcdBoardMicrobit) << "the board is applied only by Choose";
  dialog.OnChoose();
  EXPECT_EQ(app.board.GetBoard(), kCcdBoardBuggy);
  EXPECT_FALSE(dialog.OnChoosePage());
  EXPECT_EQ(view.controls.caption, u"Control");
  // The router must hold the picked device before the connection starts, since the 50 ms timer has
  // not yet run here.
  CmbDeviceVItem chosen;
  CmbioPort::Instance().GetDevice(chosen);
  EXPECT_EQ(chosen.path, UsbPath("ttyACM1"));
  Advance(50);
  ASSERT_TRUE(Ends(IDOK));
  EXPECT_EQ(extra.Phase(), SimBoardPhase::Running);
  // The first board must have seen no connection at all; a wrong choice of port would show up here
  // even if the dialog ended well.
  EXPECT_EQ(sim.Phase(), SimBoardPhase::Idle);
}

// Covers three ways to end: without a window the answer is Cancel, a dialog set up only for
// choosing ends on Choose with the link still closed, and Cancel during an attempt closes the
// link.
TEST_F(Dialog, ChooseOnlyEndsAtOnceAndCancelClosesTheLink) {
  PlugUsb(sim, "ttyACM0", "1-2");
  RememberUsb("ttyACM0");
  ASSERT_FALSE(CdgMBConnect::RunForRunMode(system, 2)) << "no window: the answer is Cancel";
  EXPECT_EQ(CdgMBConnect::RunCheck(system), IDCANCEL);

  dialog.Setup(system, u"", false, true, true);
  ASSERT_TRUE(dialog.OnInitDialog());
  dialog.OnChoose();
  EXPECT_EQ(view.result, IDOK);
  EXPECT_FALSE(CmbLink::Instance().IsOpen());

  // A second dialog with its own view, because the fixture's has already recorded IDOK. It shares
  // the test's `now`, so moving that moves its timers too.
  CdgMBConnect d;
  RecordingView v;
  d.SetClock([this] { return now; });
  d.SetView(&v);
  d.Setup(system, u"Check", false, false, false);
  ASSERT_TRUE(d.OnInitDialog());
  now += 50;
  // Two pumps are needed: the first finds the 50 ms timer due and posts Connect, the second
  // carries the posted Connect out.
  d.Pump();
  d.Pump();
  ASSERT_TRUE(d.Connecting());
  d.OnCancel();
  EXPECT_EQ(v.result, IDCANCEL);
  EXPECT_FALSE(CmbLink::Instance().IsOpen());
}

// What a failed attempt says, and where the dialog goes after it.
TEST_F(Dialog, FailedAttemptsSayWhyAndReturnToTheChoice) {
  // Each case names one cause of failure and the exact box it must give. `watchdog` also selects
  // how the loop below waits: by moving the test's clock, or by pumping in real time.
  struct Case {
    const char* name;
    SimBoardOptions options;
    bool unopenable;  // the node is there but cannot be opened as a port
    bool watchdog;  // the board never answers: the dialog's own timer ends the attempt
    std::string box;
  };
  SimBoardOptions wrong;
  wrong.helloVersion = 105;
  SimBoardOptions silent;
  silent.silent = true;
  const Case cases[] = {
      {"firmware", wrong, false, false, "Please use 'Send firmware' to update the firmware."},
      {"silent", silent, false, true,
       "Sorry! Could not link to the micro:bit.\n\nPlease use 'Send firmware' to update the firmware."},
      {"unopenable", {}, true, false,
       "Sorry! Could not link to the micro:bit. It may already be in use."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimBoard board(c.options);
    // Both trees are rebuilt for each case, since creating the links for ttyACM0 again would fail
    // while the last case's are still there.
    fs::remove_all(root / "sys");
    fs::remove_all(root / "dev");
    fs::create_directories(root / "dev");
    if (c.unopenable)
      AddUsbNode("ttyACM0", "1-2", "");
    else
      PlugUsb(board, "ttyACM0", "1-2");
    RememberUsb("ttyACM0");
    ui.boxes.clear();
    CdgMBConnect d;
    RecordingView v;
    d.SetClock([this] { return now; });
    d.SetView(&v);
    d.Setup(system, u"Check", false, false, false);
    ASSERT_TRUE(d.OnInitDialog());
    // A case may open on the choice or go straight to connecting; either way the attempt starts
    // from the connecting page.
    if (d.OnChoosePage()) d.OnChoose();
    ASSERT_FALSE(d.OnChoosePage());
    now += 50;
    d.Pump();
    d.Pump();
    if (c.watchdog) {
      ASSERT_TRUE(d.Connecting());
      EXPECT_TRUE(v.controls[kMbcCancelConnect].shown && v.controls[kMbcCancelConnect].enabled)
          << "the wait can be cancelled";
      // The silent board takes two full watchdog periods: the first ends in a retry that shows no
      // box and sets the watchdog again, the second ends the attempt with the box.
      now += kMbcWatchdogMs;
      d.Pump();
      EXPECT_TRUE(ui.boxes.empty()) << "one quiet retry first";
      EXPECT_TRUE(d.Connecting());
      EXPECT_TRUE(d.TimerRunning(kMbcWatchdogTimer));
      now += kMbcWatchdogMs;
      d.Pump();
    } else {
      // These failures need no timer of the dialog, so `now` stands still while the loop pumps.
      // The 30 second limit keeps a missing box from hanging the test; the size check after it
      // then fails.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (ui.boxes.empty() && std::chrono::steady_clock::now() < end) {
        d.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], c.box);
    // The style also carries button bits, so the mask leaves only the icon to compare.
    EXPECT_EQ(ui.styles[0] & MB_ICONMASK, uint32_t(MB_ICONHAND));
    EXPECT_TRUE(d.OnChoosePage());
    EXPECT_FALSE(d.Connecting());
    EXPECT_FALSE(d.TimerRunning(kMbcWatchdogTimer));
    EXPECT_FALSE(CmbLink::Instance().IsOpen());
    // Zero is the view's initial result, so it shows that EndDialog has not been called with IDOK
    // or IDCANCEL.
    EXPECT_EQ(v.result, 0) << "the dialog stays";
    // TearDown knows only the fixture's dialog and boards, so this pair is ended here, the dialog
    // before the board it talks to.
    d.OnDestroy();
    board.Stop();
  }
}

// An error reported by the board during set-up is not a failed attempt: the dialog closes the
// link, shows the calibration text and turns its Connect button into Calibrated, with no box.
TEST_F(Dialog, BoardErrorAsksForCalibrationInsteadOfFailing) {
  // Unacknowledged, the set-up cannot finish before the board's error arrives.
  SimBoardOptions holding;
  holding.acknowledge = false;
  sim.SetOptions(holding);
  PlugUsb(sim, "ttyACM0", "1-2");
  RememberUsb("ttyACM0");
  dialog.Setup(system, u"Check", false, false, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  Advance(50);
  dialog.Pump();
  // The error has to fall inside an attempt, so the test waits until the board has left Idle
  // before reporting it.
  ASSERT_TRUE(PumpUntil([&] { return sim.Phase() != SimBoardPhase::Idle; }));
  sim.ReportBoardError();
  ASSERT_TRUE(PumpUntil([&] { return dialog.Calibrating(); }));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(dialog.Connecting());
  EXPECT_TRUE(Shown(kMbcCalibrateText));
  EXPECT_FALSE(Shown(kMbcConnectStatus));
  EXPECT_EQ(Text(kMbcConnect), u"Calibrated");
  EXPECT_FALSE(CmbLink::Instance().IsOpen());
  // The user has calibrated the board: the next attempt runs without asking again.
  sim.SetOptions({});
  // The same button, now reading Calibrated, leaves the calibration state, takes its old text back
  // and starts the next attempt.
  dialog.OnConnect();
  EXPECT_FALSE(dialog.Calibrating());
  EXPECT_EQ(Text(kMbcConnect), u"Connect");
  EXPECT_TRUE(Ends(IDOK));
}

TEST_F(Dialog, TransferSendsTheProgramSaysCompletedAndClosesThreeSecondsLater) {
  PlugUsb(sim, "ttyACM0", "1-2");
  RememberUsb("ttyACM0");
  // The casts check that the codes make the expected kinds of object; a different kind gives null
  // and stops the test at the assertion below.
  auto* button = dynamic_cast<CsdSwitch*>(system->CreateObjectByCode(14));
  auto* lamp = dynamic_cast<CsdFlag*>(system->CreateObjectByCode(27));
  ASSERT_TRUE(button && lamp);
  // The switch sits on pin 0 and the lamp on pin 1, which are the pins the test later drives and
  // reads on the board.
  button->SetPin(0, CxxTString(u"0"), 1);
  lamp->SetPin(1, CxxTString(u"1"), 1);
  ASSERT_NE(AddSwitchWhenModule(*system, button, lamp, 100), nullptr);

  dialog.Setup(system, u"Transfer", true, false, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  Advance(50);
  dialog.Pump();
  EXPECT_EQ(Text(kMbcConnectStatus), u"Please wait. Transferring...");
  ASSERT_TRUE(PumpUntil([&] { return dialog.TransferDone(); }));
  EXPECT_EQ(Text(kMbcConnectStatus), u"Transfer completed");
  EXPECT_TRUE(Shown(kMbcConnectStatus));
  EXPECT_FALSE(Shown(kMbcProgress));
  EXPECT_TRUE(sim.WaitFor([&] { return sim.ProgramRunning(); }));
  // Raising pin 0 on the board must light output 1. That shows the transferred program itself at
  // work, beyond the dialog's word that the transfer was completed.
  sim.SetPinValue(0, 1);
  EXPECT_TRUE(sim.WaitFor([&] { return sim.OutputValue(1) != 0; })) << "the board runs it";
  // One millisecond short of the closing time the dialog must still be open; the next millisecond
  // ends it with IDOK.
  Advance(kMbcCloseMs - 1);
  EXPECT_EQ(view.result, 0);
  Advance(1);
  EXPECT_EQ(view.result, IDOK);
  EXPECT_TRUE(ui.boxes.empty());
}

// A face that reads the compass waits for Connect, and ticking "Calibrate the compass" during
// an attempt starts it again with calibration asked of the board.
TEST_F(Dialog, WithTheCompassConnectWaitsAndCalibrationRestartsTheAttempt) {
  PlugUsb(sim, "ttyACM0", "1-2");
  RememberUsb("ttyACM0");
  CmbStateData compass;
  // A compass interval other than zero makes this face one that reads the compass, so the dialog
  // shows Connect and starts no timer.
  compass.body.compassInterval = 100;
  CmbLink::Instance().SetFaceConfig(compass);
  dialog.Setup(nullptr, u"Check", false, false, false);  // no system: the face stays as set
  ASSERT_TRUE(dialog.OnInitDialog());
  ASSERT_FALSE(dialog.OnChoosePage());
  EXPECT_FALSE(dialog.TimerRunning(kMbcAutoConnectTimer));
  for (int32_t id : {kMbcConnect, kMbcCancelConnect, kMbcCalibrate}) EXPECT_TRUE(Shown(id)) << id;
  EXPECT_TRUE(Enabled(kMbcConnect));
  EXPECT_FALSE(view.controls.calibrate);

  dialog.OnConnect();
  ASSERT_TRUE(dialog.Connecting());
  EXPECT_FALSE(Enabled(kMbcConnect));
  // The first attempt must have sent its pin set-up before calibration is ticked, or there would
  // be no earlier frame to compare with the second.
  ASSERT_TRUE(sim.WaitFor([&] { return sim.CountReceived(kCmbPinSetup) == 1; }));
  dialog.OnCalibrate();
  EXPECT_TRUE(view.controls.calibrate);
  EXPECT_TRUE(dialog.Connecting()) << "a new attempt";
  ASSERT_TRUE(sim.WaitFor([&] { return sim.CountReceived(kCmbPinSetup) == 2; }));
  std::vector<uint8_t> flags;
  // Byte 8 of the pin set-up frame carries the calibration request: 0 from the first attempt, 1
  // from the one restarted by the tick.
  for (const CmbFrame& f : sim.Received())
    if (f.Type() == kCmbPinSetup) flags.push_back(f.b[8]);
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 1}));
  EXPECT_TRUE(Ends(IDOK));
  // The face belongs to the link singleton, so it is put back to the default or later tests would
  // start with a compass.
  CmbLink::Instance().SetFaceConfig(CmbStateData{});
}

TEST_F(Dialog, UsbPollTakesABoardJustPluggedIn) {
  PlugUsb(sim, "ttyACM0", "1-2");
  RememberUsb("ttyACM0");
  dialog.Setup(system, u"Check", false, true, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  EXPECT_EQ(dialog.UsbIndex(), 0);
  // Plugged in after the dialog has searched, so only the poll can find it. The count stays 1
  // until the full poll time is up, then becomes 2 and the selection moves from row 0 to row 1.
  PlugUsb(extra, "ttyACM1", "1-3");
  Advance(kMbcPollMs - 1);
  EXPECT_EQ(dialog.FoundDevices().Count(), 1u);
  Advance(1);
  ASSERT_EQ(dialog.FoundDevices().Count(), 2u);
  EXPECT_EQ(dialog.UsbIndex(), 1) << "the new board is the chosen one";
  EXPECT_EQ(view.controls.microbitSelection, 1);
  EXPECT_TRUE(Shown(kMbcMicrobits));
}

// The same program with a radio object is chosen twice, over Bluetooth and over USB; only the
// first is refused, and the refusal leaves the dialog on the choice.
TEST_F(Dialog, RadioProgramsAreRefusedOverBluetoothOnly) {
  CsoObject* radio = system->CreateObjectByCode('T');
  ASSERT_NE(radio, nullptr);
  ASSERT_EQ(radio->GetObjectType(), 36);
  ASSERT_TRUE(system->HasRadioObjects());
  AddUsbNode("ttyACM0", "1-2", "");  // a board for the USB choice to go to
  dialog.Setup(system, u"Check", false, true, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  dialog.OnBluetooth();
  ASSERT_TRUE(dialog.Bluetooth());
  dialog.OnChoose();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "Radio is not supported for connections via Bluetooth.");
  EXPECT_TRUE(dialog.OnChoosePage());
  dialog.OnUsb();
  dialog.OnChoose();
  EXPECT_FALSE(dialog.OnChoosePage());
  // Still the one box from the Bluetooth attempt: choosing USB added none.
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// What the boxes add on Linux: the way to a port that is not the user's, and beside the
// Windows driver's advice what stands in for it here.
TEST_F(Dialog, APortNotOursAndNoneFoundSayWhatHelpsOnLinux) {
  const std::string udev =
      "The serial port is not yours to open. Install the udev rule 60-korvane-microbit.rules "
      "that comes with the program (see \"On Linux\" in the help on communicating), then plug "
      "the micro:bit in again; or join the dialout group (sudo usermod -aG dialout $USER) and "
      "log in again.";
  PlugUsb(sim, "ttyACM0", "1-2");
  RememberUsb("ttyACM0");
  // The port is root's alone; a root test reaches files as another user meanwhile.
  ASSERT_EQ(::chmod(sim.PortPath().c_str(), 0600), 0);
  dialog.Setup(system, u"Check", false, false, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  ASSERT_FALSE(dialog.OnChoosePage());
  // setfsuid returns the previous id, which is kept for the way back. It changes file access for
  // the calling thread only, so the port has to be opened by the pumps on this thread.
  const uid_t fsuid = static_cast<uid_t>(::setfsuid(::geteuid() == 0 ? 65534 : ::geteuid()));
  // Without root the terminal belongs to the test's own user, whom mode 0600 would still let in,
  // so the mode is cleared altogether.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(sim.PortPath().c_str(), 0), 0);
  }
  // For root, no assertion may return between the switch of user and its restoration, or the
  // thread would go on as the other user; the boxes are therefore checked afterwards.
  Advance(50);
  dialog.Pump();
  ::setfsuid(fsuid);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "Sorry! Could not link to the micro:bit. It may already be in use.\n\n" + udev);
  EXPECT_TRUE(dialog.OnChoosePage());

  // Nothing found: the driver's advice as it was, and Linux's beside it.
  ui.boxes.clear();
  sim.Stop();
  // Discovery goes by the sysfs tree, so removing it is enough for the search started by OnUsb to
  // find nothing.
  fs::remove_all(root / "sys");
  dialog.OnUsb();
  ASSERT_EQ(Text(kMbcFound), u"None found");
  dialog.OnHelpButton();
  ASSERT_GE(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0],
            "If a micro:bit is connected and a ‘None found’ message appears, you need to install "
            "the mbed Windows serial port driver.  The driver may be downloaded from the "
            "Internet. Please refer to the Help notes ‘Using a USB cable’ section for details.\n\n"
            "On Linux no driver is needed: a micro:bit on USB is a serial port such as "
            "/dev/ttyACM0. If none is found, plug the micro:bit in again with a cable that "
            "carries data, not only power, and check that the udev rule "
            "60-korvane-microbit.rules that comes with the program is installed, or that you "
            "are in the dialout group.");
}

// A board that never answers (here its first bytes were lost, so no frame lines up) is
// found silent by the keep-alive, which closes the port: the attempt is tried once more
// at once, and the second silence is reported, both before the dialog's own watchdog.
TEST_F(Dialog, ASilenceThatClosesThePortIsTriedOnceMoreThenReported) {
  // The link's keep-alive follows this clock, while the dialog's timers follow `now`. Moving only
  // this one lets the silence be found while the dialog's watchdog stays short of its time.
  VirtualClock clock;
  SimBoardOptions silent;
  silent.silent = true;
  sim.SetOptions(silent);
  PlugUsb(sim, "ttyACM0", "1-2");
  RememberUsb("ttyACM0");
  dialog.Setup(system, u"Check", false, false, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  Advance(50);
  dialog.Pump();
  ASSERT_TRUE(dialog.Connecting());
  for (size_t attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // In the second pass this holds at once, because the first pass already waited for the retry's
    // connect frame, the second one counted.
    ASSERT_TRUE(sim.WaitFor([&] { return sim.CountReceived(kCmbConnect) == attempt; }));
    clock.Advance(2 * kCmbKeepAliveMs);
    EXPECT_FALSE(CmbLink::Instance().IsOpen());
    EXPECT_EQ(CmbioPort::Instance().GetState(), kCmbStateClosed) << "a closed port ends the link";
    if (attempt == 1) {
      // The port is already closed here; the retry comes from the dialog, so it has to be pumped
      // before the board can receive another connect frame.
      ASSERT_TRUE(PumpUntil([&] { return sim.CountReceived(kCmbConnect) == 2; }));
      EXPECT_TRUE(dialog.Connecting());
      EXPECT_TRUE(ui.boxes.empty()) << "one quiet retry first";
    }
  }
  ASSERT_TRUE(PumpUntil([&] { return !ui.boxes.empty(); }));
  EXPECT_EQ(ui.boxes[0],
            "Sorry! Could not link to the micro:bit.\n\nPlease use 'Send firmware' to update the firmware.");
  EXPECT_TRUE(dialog.OnChoosePage());
  EXPECT_FALSE(dialog.Connecting());
}

}  // namespace
