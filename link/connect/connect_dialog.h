#pragma once
// "Choose a micro:bit": the connection dialog's behaviour without its window. It chooses a
// micro:bit (USB or Bluetooth LE) and the add-on board, sends the firmware to micro:bit
// drives, pairs over Bluetooth and connects the link for a run or a transfer. The window
// shows what Controls() gives, hands every button and timer tick to the handlers here and
// implements CdgMBConnectView; tests drive the same handlers with a clock of their own.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "link/ble/ble_pairing.h"
#include "link/device_list.h"
#include "link/firmware_flash.h"
#include "link/image/transfer_record.h"
#include "link/transport.h"

class CscSystem;
class CdgMBConnect;

// Control ids of template 645.
enum CdgMBConnectId : int32_t {
  kMbcCancelConnect = 4,
  kMbcProgress = 1900,
  kMbcCalibrate = 1901,
  kMbcConnect = 1902,
  kMbcPairText1 = 1905,
  kMbcPairText2 = 1906,
  kMbcConnecting = 1907,
  kMbcBoardLabel = 1908,
  kMbcHint = 1910,
  kMbcChange = 1911,
  kMbcConnection = 1912,
  kMbcPairText3 = 1913,
  kMbcCalibrateText = 1914,
  kMbcChoose = 1926,
  kMbcUsb = 1927,
  kMbcBluetooth = 1928,
  kMbcFound = 1929,
  kMbcMicrobits = 1930,
  kMbcSendFirmware = 1931,
  kMbcPair = 1932,
  kMbcBoards = 1933,
  kMbcChooseStatus = 1934,
  kMbcMicrobitLabel = 1935,
  kMbcCancelChoose = 1936,
  kMbcConnectStatus = 1897,
  kMbcHelp = 1953,
};

// Timers of the dialog.
enum CdgMBConnectTimer : int32_t {
  kMbcWatchdogTimer = 1,
  kMbcAutoConnectTimer = 2,
  kMbcCloseTimer = 3,
  kMbcPollTimer = 5,
};

inline constexpr uint32_t kMbcWatchdogMs = 5000;
inline constexpr uint32_t kMbcAutoConnectMs = 50;
inline constexpr uint32_t kMbcCloseMs = 3000;
inline constexpr uint32_t kMbcPollMs = 2000;
inline constexpr uint32_t kMbcPairingEndMs = 5000;

// The help topic opened by the Help button.
inline constexpr const char* kMbcHelpTopic = "::/html/communicating.htm";

struct CdgMBConnectItem {
  bool shown = false;
  bool enabled = false;
  std::u16string text;  // only for the controls whose text the dialog sets
};

// What the window shows after an update.
struct CdgMBConnectControls {
  std::map<int32_t, CdgMBConnectItem> items;
  std::u16string caption;
  bool choosePage = true;
  bool usb = false, bluetooth = false;
  bool calibrate = false;
  std::vector<std::u16string> microbits;  // combo 1930
  int32_t microbitSelection = -1;
  std::vector<std::u16string> boards;  // combo 1933
  int32_t boardSelection = 0;
  // The Choose button lines up with the pairing text (else with the board list).
  bool chooseUnderPairing = false;

  const CdgMBConnectItem& operator[](int32_t id) const;
};

// The window side of the dialog.
class CdgMBConnectView {
 public:
  virtual ~CdgMBConnectView() = default;
  // Show the controls as given, and repaint now.
  virtual void ShowControls(const CdgMBConnectControls& controls) = 0;
  // The selections of the two combo boxes (-1 for none).
  virtual void ReadControls(int32_t& microbitSelection, int32_t& boardSelection) = 0;
  virtual void EndDialog(int32_t result) = 0;
  // A command was posted from another thread: call Pump soon on the window's thread.
  virtual void Wake() = 0;
  // Opens the help topic in the program's help; false when it cannot.
  virtual bool OpenHelp(const char* topic) = 0;
  // Opens the desktop's Bluetooth settings; false when none could be started.
  virtual bool OpenBluetoothSettings() { return false; }
  // Pairing keeps the dialog above the settings window; the end puts things back.
  virtual void BeginPairingPlacement() {}
  virtual void EndPairingPlacement() {}
};

// Runs the window modally over the dialog; installed by the window library.
class CdgMBConnectRunner {
 public:
  virtual ~CdgMBConnectRunner() = default;
  virtual int32_t RunModal(CdgMBConnect& dialog) = 0;
};

class CdgMBConnect {
 public:
  CdgMBConnect();
  ~CdgMBConnect();
  CdgMBConnect(const CdgMBConnect&) = delete;
  CdgMBConnect& operator=(const CdgMBConnect&) = delete;

  // Entry points of the run-mode commands. Without an installed runner the dialog cannot
  // be shown and the answer is Cancel.
  static int32_t RunCheck(CscSystem* system);
  static int32_t RunControl(CscSystem* system);
  static int32_t RunTransfer(CscSystem* system);
  static bool RunForRunMode(CscSystem* system, int32_t runMode);
  static CdgMBConnectRunner* SetRunner(CdgMBConnectRunner* runner);
  static bool HasRunner();

  // Set up before the window opens.
  void Setup(CscSystem* system, const std::u16string& modeName, bool transfer, bool choosePage,
             bool chooseOnly);
  // The clock of the timers (milliseconds, wrapping); null: the system's.
  void SetClock(std::function<uint32_t()> clock);
  void SetView(CdgMBConnectView* view) { view_ = view; }

  // Window events.
  bool OnInitDialog();
  void OnDestroy();
  void OnTimer(int32_t id);
  void OnActivate();
  void OnChoose();
  void OnChooseCancel();
  void OnUsb();
  void OnBluetooth();
  void OnMicrobitSelChange();
  void OnMicrobitDropDown();
  void OnBoardSelChange();
  void SendFirmware();
  void OnPair();
  void OnHelpButton();
  void OnConnect();
  void OnConnectCancel();
  void OnCalibrate();
  void OnChangeMicrobit();
  void OnCancel();
  void OnLinkStatus();
  // Runs the posted commands and the due timers, on the window's thread.
  void Pump();

  // What the window shows now.
  const CdgMBConnectControls& Controls() const { return controls_; }
  bool RefreshDevices(bool merge);
  uint32_t Now() const;
  // Milliseconds until the next timer is due (-1 when none runs).
  int64_t NextTimerDue() const;
  bool TimerRunning(int32_t id) const;

  // State, for the window and the tests.
  bool OnChoosePage() const { return onChoosePage_; }
  bool Bluetooth() const { return bluetooth_; }
  bool Connecting() const { return connecting_; }
  bool Calibrating() const { return calibrating_; }
  bool Flashing() const { return flashing_; }
  bool Pairing() const { return pairing_; }
  bool TransferDone() const { return transferDone_; }
  int32_t UsbIndex() const { return usbIndex_; }
  int32_t BluetoothIndex() const { return bluetoothIndex_; }
  const CmbDeviceV& FoundDevices() const { return found_; }
  const CmbDeviceVItem& CurrentDevice() const { return current_; }
  const std::u16string& ModeName() const { return modeName_; }

 private:
  // Posted to the dialog from the link's threads and the flashing worker.
  class Poster final : public CmbStatusSink {
   public:
    explicit Poster(CdgMBConnect& owner) : owner_(owner) {}
    void PostCommand(int32_t command) override { owner_.Post(command); }

   private:
    CdgMBConnect& owner_;
  };
  struct Timer {
    bool running = false;
    uint32_t start = 0;
    uint32_t period = 0;
  };
  // One drive's flashing, shared with its worker: the worker may outlive the dialog (the
  // board takes its time, the drive may hang), so it only posts while the dialog is there.
  struct FlashJob {
    std::mutex lock;
    CdgMBConnect* owner = nullptr;
    std::stop_source stop;
  };

  void Post(int32_t command);
  void Dispatch(int32_t command);
  void StartTimer(int32_t id, uint32_t ms);
  void StopTimer(int32_t id);
  void StopLinkTimers();
  void Detach();
  void Update();
  void UpdateChoosePage();
  void UpdateConnectPage();
  void ReadFromControls();
  void FillMicrobits();
  int32_t FirstSerial() const;
  int32_t KindCount() const;
  bool KindIndexValid() const;
  void Remember();
  void ShowConnectPage();
  void ShowChoosePage();
  void ConnectNow();
  void ConnectForControl();
  void ConnectForTransfer();
  void ConnectFailed();
  void Abandon();
  // `unanswered`: the port opened but the board never answered, as a board without our
  // firmware does.
  void ReportLinkFailure(bool unanswered = false);
  void EndPairing();
  void PollPairing();
  void FlashNextDrive();
  void OnFlashDone();
  // Tells the flashing worker to stop and lets it go; never waits for it.
  void StopFlashing();
  // An attempt that the board never answered: tried once more after Connect, else reported.
  void AttemptUnanswered();
  void DevicePoll();
  bool FaceUsesCompass();
  void ErrorBox(const std::u16string& text);
  void InfoBox(const std::u16string& text);

  CscSystem* system_ = nullptr;
  std::u16string modeName_ = u"Check";
  bool transfer_ = false;
  bool chooseOnly_ = false;
  bool onChoosePage_ = false;
  bool bluetooth_ = false;
  CmbDeviceV found_;
  int32_t usbIndex_ = -1, bluetoothIndex_ = -1;
  int32_t boardIndex_ = 0;
  CmbDeviceVItem rememberedUsb_, rememberedBluetooth_, current_;
  bool newBluetooth_ = false;
  bool calibrateCompass_ = false;
  bool connecting_ = false;
  bool calibrating_ = false;
  bool transferDone_ = false;
  bool transferring_ = false;
  bool retryAllowed_ = false;
  CcdImageTransfer image_;
  bool flashing_ = false;
  std::vector<CmbMountedDrive> drives_;
  size_t nextDrive_ = 0;
  int32_t flashedCount_ = 0;
  std::u16string driveText_;
  // The drives flashed and why the others were not, for the report at the end.
  std::u16string flashedDrives_;
  std::u16string notFlashedReasons_;
  std::shared_ptr<FlashJob> flashJob_;
  CmbFlashResult flashResult_;
  bool pairing_ = false, pairingFinished_ = false;
  CmbBlePairing pairer_;
  bool destroyed_ = false;

  std::map<int32_t, Timer> timers_;
  std::function<uint32_t()> clock_;
  CdgMBConnectView* view_ = nullptr;
  CdgMBConnectControls controls_;

  Poster poster_{*this};
  std::mutex postLock_;
  std::deque<int32_t> posted_;
};

// Our own command: the flashing worker has finished a drive.
inline constexpr int32_t kMbcFlashDoneCommand = 63090;
