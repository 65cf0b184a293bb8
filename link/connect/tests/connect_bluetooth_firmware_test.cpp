// The connection dialog over Bluetooth LE (the BlueZ stand-in on a private bus relaying to
// the simulated board), its pairing, and its firmware sending to drives of a mount table of
// the test's own.
#include <cstdlib>
#include <future>

#include "link/connect/tests/connect_test_support.h"
#include "link/firmware_flash.h"
#include "link/tests/mount_table_reads.h"
#include "tools/bluez_standin/bluez_standin.h"

namespace {

using Dialog = ConnectDialogTest;

CmbDeviceVItem BluetoothItem(const BluezStandinDevice& d) {
  CmbDeviceVItem item;
  item.serial = 0;
  item.path = PlatUtf8ToUtf16(BluezStandin::DevicePath(d.address));
  item.name = PlatUtf8ToUtf16(d.name);
  return item;
}

TEST_F(Dialog, BluetoothNamesAreShortenedOnlyInTheBracketedForm) {
  struct Case {
    BluezStandinDevice device;
    std::u16string shown;
  };
  // Five letters in the brackets is the form that is shortened: [vazup] is shown as vazup. Four
  // letters, six letters and no brackets at all sit just outside it, and those names must come
  // through whole.
  const Case cases[] = {
      {{"BBC micro:bit [vazup]", "C4:00:00:00:00:01"}, u"vazup"},
      {{"BBC micro:bit [vazu]", "C4:00:00:00:00:02"}, u"BBC micro:bit [vazu]"},
      {{"BBC micro:bit [vazupo]", "C4:00:00:00:00:03"}, u"BBC micro:bit [vazupo]"},
      {{"BBC micro:bit", "C4:00:00:00:00:04"}, u"BBC micro:bit"},
  };
  std::vector<BluezStandinDevice> devices;
  for (const Case& c : cases) devices.push_back(c.device);
  BluezStandin standin;
  ASSERT_TRUE(standin.Start("", devices));
  // A USB board is plugged in as well, so the count below also proves that the Bluetooth list
  // leaves it out.
  PlugUsb(sim, "ttyACM0", "1-2");
  dialog.Setup(system, u"Check", false, true, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  ASSERT_TRUE(dialog.Bluetooth());
  ASSERT_EQ(view.controls.microbits.size(), std::size(cases)) << "Bluetooth boards only";
  EXPECT_EQ(Text(kMbcHint),
            u"For first use or connection problems, use a USB cable and ‘Send firmware’ to "
            u"send the Zoket firmware.\n\nThen use 'Pair'.");
  // Each pass picks a row, goes to the connect page to read the name there, and comes back with
  // Change for the next row. The view's choice is set before OnMicrobitSelChange because the
  // dialog asks the view for the selection.
  for (size_t i = 0; i < std::size(cases); ++i) {
    view.microbitChoice = static_cast<int32_t>(i);
    dialog.OnMicrobitSelChange();
    dialog.OnChoose();
    ASSERT_FALSE(dialog.OnChoosePage());
    EXPECT_EQ(Text(kMbcConnecting), u"Connecting to micro:bit '" + cases[i].shown + u"' via Bluetooth");
    dialog.OnChangeMicrobit();
    ASSERT_TRUE(dialog.OnChoosePage());
  }
  // USB counts the serial boards only, and its list selection starts after the Bluetooth ones.
  dialog.OnUsb();
  // Two ways of counting meet here. UsbIndex counts through the whole found list, where the four
  // Bluetooth boards take 0 to 3 and the USB board is 4; the combo box holds the USB boards alone,
  // so the same board is row 0 there.
  EXPECT_EQ(dialog.UsbIndex(), int32_t(std::size(cases)));
  EXPECT_EQ(view.controls.microbitSelection, 0);
  EXPECT_EQ(Text(kMbcFound), u"Found at " + UsbPath("ttyACM0"));
}

TEST_F(Dialog, CheckOverBluetoothReachesTheBoardThroughBluez) {
  const BluezStandinDevice board{"BBC micro:bit [vazup]", "E1:02:03:04:05:06"};
  ASSERT_TRUE(sim.Open());
  sim.Start();
  BluezStandin standin;
  ASSERT_TRUE(standin.Start(sim.PortPath(), {board}));
  // The dialog opens straight on the connect page (choosePage is false), so its device has to be
  // set before Setup and OnInitDialog.
  CmbioPort::Instance().SetDevice(BluetoothItem(board));
  dialog.Setup(system, u"Check", false, false, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  ASSERT_FALSE(dialog.OnChoosePage());
  EXPECT_EQ(Text(kMbcConnecting), u"Connecting to micro:bit 'vazup' via Bluetooth");
  // Exactly kMbcAutoConnectMs: the timer comes due and the dialog connects without a press of
  // Connect.
  Advance(50);
  ASSERT_TRUE(Ends(IDOK));
  EXPECT_TRUE(CmbLink::Instance().IsBluetooth());
  EXPECT_EQ(sim.Phase(), SimBoardPhase::Running);
  // A StartNotify call shows that the link went through BlueZ and did not open the simulator's
  // port directly.
  EXPECT_GT(standin.CountCalls("StartNotify"), 0u);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Dialog, PairingWithoutBluetoothSaysSoAndStaysOut) {
  dialog.Setup(system, u"Check", false, true, false);
  ASSERT_TRUE(dialog.OnInitDialog());
  dialog.OnPair();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "Bluetooth is not available on this computer.");
  EXPECT_FALSE(dialog.Pairing());
}

// Pairing goes through the system's agent; a refusal is said and never replaced by a
// pairing without security.
TEST_F(Dialog, PairingEndsFiveSecondsAfterThePairedBoardAppears) {
  struct Case {
    const char* mode;
    bool paired;
  };
  const BluezStandinDevice board{"BBC micro:bit [topez]", "C4:00:00:00:00:09", false, true};
  for (const Case c : {Case{"agent", true}, Case{"refuse", false}}) {
    SCOPED_TRACE(c.mode);
    BluezStandin standin;
    // Started without devices: there is Bluetooth to pair with, but the list is empty until the
    // board is added after OnPair.
    ASSERT_TRUE(standin.Start("", {}));
    standin.SetPairMode(c.mode);
    ui.boxes.clear();
    CdgMBConnect d;
    RecordingView v;
    d.SetClock([this] { return now; });
    d.SetView(&v);
    d.Setup(system, u"Check", false, true, false);
    ASSERT_TRUE(d.OnInitDialog());
    d.OnPair();
    ASSERT_TRUE(d.Pairing());
    EXPECT_EQ(v.placements, 1);
    for (int32_t id : {kMbcPairText1, kMbcPairText2, kMbcPairText3})
      EXPECT_TRUE(v.controls[id].shown) << id;
    EXPECT_FALSE(v.controls[kMbcBluetooth].shown);
    EXPECT_EQ(v.controls[kMbcChoose].text, u"Finished");
    // Finished stays disabled until a board has been paired; the loop below uses this as its sign
    // of success.
    EXPECT_FALSE(v.controls[kMbcChoose].enabled);
    EXPECT_TRUE(v.controls.chooseUnderPairing);

    standin.AddDevice(board);  // the board in pairing mode turns up
    // Two clocks run here. The dialog's clock jumps one poll period (2000 ms) per pass, so polls
    // come due without real waiting, while the 20 ms sleep gives the bus calls real time to
    // finish. The 30 second limit is real time and keeps a lost answer from hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const size_t wanted = c.paired ? 0 : 1;
    while (std::chrono::steady_clock::now() < end &&
           (c.paired ? !v.controls[kMbcChoose].enabled : ui.boxes.size() < wanted)) {
      now += kMbcPollMs;
      d.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // However many polls the loop took, the board must be asked to pair just once.
    EXPECT_EQ(standin.CountCalls("Pair " + BluezStandin::DevicePath(board.address)), 1u);
    EXPECT_EQ(standin.CountCalls("Connect"), 0u) << "pairing only";
    if (!c.paired) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      // rfind with position 0 tests for a prefix; the reason after the colon is left open.
      EXPECT_EQ(ui.boxes[0].rfind("Pairing failed: BBC micro:bit [topez]: ", 0), 0u);
      EXPECT_FALSE(v.controls[kMbcChoose].enabled) << "nothing was paired";
      EXPECT_EQ(d.FoundDevices().Count(), 0u);
      // Cancelling has to undo the window placement that OnPair began, so the view's count goes
      // from 1 back to 0.
      d.OnChooseCancel();
      EXPECT_EQ(v.result, IDCANCEL);
      EXPECT_EQ(v.placements, 0);
      continue;
    }
    ASSERT_TRUE(v.controls[kMbcChoose].enabled);
    EXPECT_TRUE(d.Pairing()) << "pairing ends a little later";
    ASSERT_EQ(d.FoundDevices().Count(), 1u);
    EXPECT_EQ(d.BluetoothIndex(), 0);
    // Checks both sides of the limit, counted from the moment the loop saw the board: at 4999 ms
    // pairing still runs, at 5000 ms it ends. The end takes two pumps, since the first posts the
    // command and the second carries it out.
    now += kMbcPairingEndMs - 1;
    d.Pump();
    EXPECT_TRUE(d.Pairing());
    now += 1;
    d.Pump();  // the poll posts Choose
    d.Pump();
    EXPECT_FALSE(d.Pairing());
    EXPECT_EQ(v.placements, 0);
    EXPECT_TRUE(d.OnChoosePage()) << "Choose while pairing only ends the pairing";
    EXPECT_EQ(v.controls[kMbcChoose].text, u"Choose");
    EXPECT_EQ(d.CurrentDevice().name, u"BBC micro:bit [topez]");
    EXPECT_EQ(standin.CountCalls("StopDiscovery"), 1u);
    EXPECT_TRUE(ui.boxes.empty());
  }
}

// A first start has no device yet: it offers Bluetooth only where BlueZ has an adapter.
TEST_F(Dialog, AFirstStartChoosesUsbWhereThereIsNoBluetooth) {
  for (bool bluez : {false, true}) {
    SCOPED_TRACE(bluez);
    BluezStandin standin;
    if (bluez) {
      ASSERT_TRUE(standin.Start("", {}));
    }
    // CmbioPort is shared by all tests, so a device left from before is replaced by an empty one
    // on each pass; otherwise this would not be a first start.
    CmbioPort::Instance().SetDevice(CmbDeviceVItem{});
    CdgMBConnect d;
    RecordingView v;
    d.SetClock([this] { return now; });
    d.SetView(&v);
    d.Setup(system, u"Check", false, true, false);
    ASSERT_TRUE(d.OnInitDialog());
    EXPECT_EQ(d.Bluetooth(), bluez);
    EXPECT_EQ(v.controls.usb, !bluez);
    EXPECT_EQ(v.controls[kMbcPair].shown, bluez);
    d.OnDestroy();
  }
}

// Drives of a mount table that the test writes; the board's part (the drive goes once the
// file is whole and comes back, with FAIL.TXT when it refused it) plays on a thread.
class Firmware : public ConnectDialogTest {
 protected:
  // One row of the mount table and how its board behaves. With remounts false the drive goes and
  // stays away; a failText that is not empty comes back as FAIL.TXT, which stands for a refusal.
  struct Drive {
    std::string folder, type = "vfat", source;
    bool remounts = true;
    std::string failText;
  };
  void SetUp() override {
    ConnectDialogTest::SetUp();
    table = (root / "mountinfo").string();
    // Copied into a string before setenv, which may invalidate the pointer from getenv. An empty
    // oldProgram tells TearDown to unset the variable again.
    if (const char* old = std::getenv("KORVANE_PROGRAM_DIR")) oldProgram = old;
    setenv("KORVANE_PROGRAM_DIR", (root / "program").string().c_str(), 1);
    fs::create_directories(root / "program" / "firmware");
    CmbFirmwareFlasher::SetMountTable(table);
    CmbFirmwareFlasher::SetDevRoot((root / "dev").string());
    // The first time is for the drive to go, the second for it to come back, both in milliseconds.
    // The setting is static, so TearDown puts these values back after tests that change it.
    CmbFirmwareFlasher::SetRemountTimeout(30000, 30000);
    dialog.Setup(system, u"Check", false, true, false);
    ASSERT_TRUE(dialog.OnInitDialog());
  }
  void TearDown() override {
    // Joined first, also when an assertion ended the test early: the thread still uses the
    // fixture's members and folders, and destroying a joinable std::thread terminates the program.
    if (player.joinable()) player.join();
    dialog.OnDestroy();
    CmbFirmwareFlasher::SetMountTable("");
    CmbFirmwareFlasher::SetDevRoot("");
    CmbFirmwareFlasher::SetRemountTimeout(30000, 30000);
    if (oldProgram.empty())
      unsetenv("KORVANE_PROGRAM_DIR");
    else
      setenv("KORVANE_PROGRAM_DIR", oldProgram.c_str(), 1);
    ConnectDialogTest::TearDown();
  }
  fs::path Point(const Drive& d) { return root / "media" / d.folder; }
  // Writes the rows in the layout of Linux's mountinfo, numbered from 30. A first drive MICROBIT
  // on /dev/sdb gives "30 1 8:17 / <root>/media/MICROBIT rw - vfat /dev/sdb rw".
  void WriteTable(const std::vector<Drive>& drives) {
    std::string text;
    int id = 30;
    for (const Drive& d : drives) {
      fs::create_directories(Point(d));
      text += std::to_string(id++) + " 1 8:17 / " + Point(d).string() + " rw - " + d.type + " " +
              d.source + " rw\n";
    }
    // Written beside the table and renamed over it, so the flasher reads either the old table or
    // the new one and never half a file. The temporary stream closes at the end of its statement,
    // before the rename.
    std::ofstream(table + ".new") << text;
    fs::rename(table + ".new", table);
  }
  // Plays each MICROBIT drive in turn, as the boards flash one after the other.
  void Play(std::vector<Drive> drives) {
    // The first table is written before the thread starts, so the drives are already mounted when
    // the test calls SendFirmware right after Play.
    WriteTable(drives);
    player = std::thread([this, drives] {
      for (const Drive& d : drives) {
        // These drives are expected to get no firmware; waiting for a file on one would hold up
        // the turn of the next drive until the limit.
        if (d.folder.rfind("MICROBIT", 0) != 0 || d.type != "vfat") continue;
        const fs::path file = Point(d) / "firmware.hex";
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The board takes the file once it is whole.
        const auto whole = fs::file_size(root / "program" / "firmware" / "pelmora-zoket.hex");
        std::error_code ec;
        while ((!fs::exists(file, ec) || fs::file_size(file, ec) != whole) &&
               std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(file);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        {
          // Kept as folder, colon, content. Hex records begin with a colon themselves, which is
          // why the expected strings read "MICROBIT::10...".
          std::lock_guard guard(lock);
          copied.push_back(d.folder + ":" + content);
        }
        std::vector<Drive> without;
        for (const Drive& o : drives)
          if (o.folder != d.folder) without.push_back(o);
        // The watch is set up before the table changes, so a read that follows the change at once
        // is not missed.
        FileEvents tableReads(table);
        WriteTable(without);
        if (!d.remounts) continue;
        // Gone until the flasher has read the table without it.
        WaitForTableRead(tableReads);
        // The drive's new content is put in place while it is out of the table. Done after the
        // table is written back, the flasher could look before FAIL.TXT is there and take a
        // refusal for success.
        fs::remove(file);
        if (!d.failText.empty()) std::ofstream(Point(d) / "FAIL.TXT") << d.failText << "\r\n";
        WriteTable(drives);
      }
    });
  }
  // The worker only posts its result; the dialog acts on it in Pump. Waiting without pumping would
  // therefore never see Flashing end.
  bool Done() {
    return PumpUntil([&] { return !dialog.Flashing(); }, 30000);
  }

  std::string table, oldProgram;
  std::thread player;
  std::mutex lock;
  std::vector<std::string> copied;
};

TEST_F(Firmware, NoDriveOrNoFileIsSaidPlainlyAndNothingIsWritten) {
  struct Case {
    std::vector<Drive> drives;
    bool firmware;
    std::string box;
  };
  // In the first case each drive meets half the condition: one is vfat with the wrong name, the
  // other has the right name on ext4. In the second the drive is right and the file is missing.
  const Case cases[] = {
      {{{"DATA STICK", "vfat", "/dev/sdc1", true, ""}, {"MICROBIT", "ext4", "/dev/sda2", true, ""}},
       true,
       "No micro:bits were found.\n\nPlease reconnect your micro:bit and try again.\n\n"
       "\"Send firmware\" copies the firmware onto the micro:bit's own drive, and no drive named "
       "MICROBIT is mounted. Open the micro:bit's drive in the file manager, or plug the "
       "micro:bit in again, then try again."},
      {{{"MICROBIT", "vfat", "/dev/sdb", true, ""}},
       false,
       "The firmware file \"pelmora-zoket.hex\" is not in the \"firmware\" folder of the "
       "program, so no firmware can be sent."},
  };
  for (const Case& c : cases) {
    // Removing a file that is not there is no error, so each case can begin without the firmware
    // whatever came before.
    fs::remove(root / "program" / "firmware" / "pelmora-zoket.hex");
    if (c.firmware) std::ofstream(root / "program" / "firmware" / "pelmora-zoket.hex") << ":00";
    WriteTable(c.drives);
    ui.boxes.clear();
    dialog.SendFirmware();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], c.box);
    EXPECT_FALSE(dialog.Flashing());
    for (const Drive& d : c.drives) EXPECT_FALSE(fs::exists(Point(d) / "firmware.hex"));
  }
}

TEST_F(Firmware, EveryMicrobitDriveGetsTheFirmwareInTurnAndARefusalIsReported) {
  std::ofstream(root / "program" / "firmware" / "pelmora-zoket.hex") << ":10000000TESTFIRMWARE";
  // The data stick lies between the two boards to show that it is passed over without ending the
  // run, and the refusal comes last, so the closing report must still name the first board.
  Play({{"MICROBIT", "vfat", "/dev/sdb", true, ""},
        {"DATA STICK", "vfat", "/dev/sdc1", true, ""},
        {"MICROBIT1", "vfat", "/dev/sdd", true, "error: the file is not a hex file"}});
  dialog.SendFirmware();
  // Nothing has been pumped yet, so these checks see the dialog as SendFirmware left it, busy with
  // the first drive of the table.
  EXPECT_TRUE(dialog.Flashing());
  EXPECT_TRUE(Shown(kMbcChooseStatus));
  EXPECT_EQ(Text(kMbcChooseStatus),
            u"Please wait. Flashing micro:bit at " + PlatUtf8ToUtf16((root / "media/MICROBIT").string()));
  EXPECT_FALSE(Enabled(kMbcSendFirmware));
  EXPECT_FALSE(Enabled(kMbcChoose));
  EXPECT_FALSE(Shown(kMbcHelp));
  ASSERT_TRUE(Done());
  // After the join, copied can be read without the lock.
  player.join();
  EXPECT_EQ(copied, (std::vector<std::string>{"MICROBIT::10000000TESTFIRMWARE",
                                              "MICROBIT1::10000000TESTFIRMWARE"}));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0], "The micro:bit at " + (root / "media/MICROBIT1").string() +
                             " did not take the firmware:\n\nerror: the file is not a hex file");
  // The end says where the firmware went.
  EXPECT_EQ(ui.boxes[1], "The firmware was sent to the micro:bit at " + (root / "media/MICROBIT").string() +
                             ". Choose it and connect when its lights have settled.");
  EXPECT_EQ(ui.styles[1] & MB_ICONMASK, uint32_t(MB_ICONINFORMATION));
  EXPECT_FALSE(Shown(kMbcChooseStatus));
  EXPECT_TRUE(Enabled(kMbcSendFirmware));
}

TEST_F(Firmware, ADriveThatNeverComesBackCountsAsNotFlashed) {
  std::ofstream(root / "program" / "firmware" / "pelmora-zoket.hex") << ":00";
  // The drive goes at once; it is waited for back only briefly, as it never comes.
  CmbFirmwareFlasher::SetRemountTimeout(30000, 300);
  // With remounts false the player takes the drive out of the table and ends, so the 300 ms wait
  // for its return has to run out.
  Play({{"MICROBIT", "vfat", "/dev/sdb", false, ""}});
  dialog.SendFirmware();
  ASSERT_TRUE(Done());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "No micro:bits were flashed\n\nThe micro:bit at " + (root / "media/MICROBIT").string() +
                             " did not flash itself and come back in time. Unplug it, plug it in "
                             "again and try once more.");
}

// Cancel while a board is awaited: the dialog goes at once, without waiting for the board
// (which would be waited for an hour here), and its worker is told to stop.
TEST_F(Firmware, CancelWhileFlashingEndsTheDialogWithoutWaitingForTheBoard) {
  std::ofstream(root / "program" / "firmware" / "pelmora-zoket.hex") << ":00";
  CmbFirmwareFlasher::SetRemountTimeout(3600000, 3600000);
  const Drive drive{"MICROBIT", "vfat", "/dev/sdb", true, ""};
  WriteTable({drive});
  dialog.SendFirmware();
  ASSERT_TRUE(dialog.Flashing());
  const fs::path file = Point(drive) / "firmware.hex";
  std::error_code ec;
  // The firmware ":00" is three bytes, so size 3 means the copy is complete and what remains is
  // the wait for the board. While the file is missing, file_size reports an error value that is
  // not 3.
  ASSERT_TRUE(PumpUntil([&] { return fs::file_size(file, ec) == 3; })) << "the copy is on the drive";
  std::promise<void> ended;
  auto done = ended.get_future();
  // Cancel runs on a thread of its own so that a blocking dialog shows up as a timeout here
  // instead of hanging the test. This thread leaves the dialog alone until the join.
  std::thread cancel([&] {
    dialog.OnChooseCancel();
    dialog.OnDestroy();
    ended.set_value();
  });
  if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the dialog waited for the board";
    // Let the board go and come back, so that the wait ends and the test with it.
    FileEvents reads(table);
    WriteTable({});
    WaitForTableRead(reads);
    WriteTable({drive});
  }
  cancel.join();
  EXPECT_EQ(view.result, IDCANCEL);
  EXPECT_FALSE(dialog.Flashing());
  EXPECT_TRUE(ui.boxes.empty()) << "nothing is said of a flashing the user cancelled";
}

}  // namespace
