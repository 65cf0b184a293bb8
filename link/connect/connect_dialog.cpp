/*
 * Runs the dialog that picks a micro:bit over USB or Bluetooth, pairs or flashes one on request,
 * and connects to it or transfers a program. Handlers change the state flags and call Update,
 * which derives both pages from them for the view. Commands and timers are kept here and run from
 * Pump, which must be called regularly; the flashing worker reports back through Post. An attempt
 * goes from OnConnect to the link, and its outcome returns through OnLinkStatus or the watchdog.
 * OnInitDialog must come before the other handlers, and OnDestroy ends the dialog for good.
 */
#include "link/connect/connect_dialog.h"

#include <cerrno>
#include <utility>

#include "base/app/global.h"
#include "base/app/ui_services.h"
#include "base/routines/system_support.h"
#include "base/text/tstring.h"
#include "link/ble/bluez.h"
#include "link/connect_boards.h"
#include "link/link.h"
#include "link/router.h"
#include "link/serial_port.h"
#include "platform/mmtime.h"
#include "platform/text_codec.h"
#include "shell/system/system.h"

namespace {

// Texts of the dialog in the string table.
enum : uint32_t {
  // Each id must name a text with as many placeholders as the Format call that uses it passes.
  kTxtChooseCaption = 63000,
  kTxtUsbHint = 63003,
  kTxtBluetoothHint = 63004,
  kTxtConnectingBluetooth = 63005,
  kTxtConnectingUsb = 63006,
  kTxtNoneFlashed = 63007,
  kTxtNoDrives = 63008,
  kTxtFirmwareBluetooth = 63009,
  kTxtFirmwareUsb = 63010,
  kTxtConnectingWait = 63011,
  kTxtFlashingWait = 63012,
  kTxtTransferringWait = 63013,
  kTxtNoRadio = 63014,
  kTxtInUse = 63015,
  kTxtNoLink = 63016,
  kTxtNoLinkBluetooth = 63017,
  kTxtTransferCompleted = 63018,
  kTxtNoneFound = 63040,
  kTxtFoundAt = 63041,
  kTxtFinished = 63042,
  kTxtChoose = 63043,
  kTxtConnect = 63044,
  kTxtCalibrated = 63045,
  kTxtCheck = 63046,
  kTxtControl = 63047,
  kTxtTransfer = 63048,
  kTxtSerialDriver = 63049,
  kTxtHelpFailed = 63050,
  kTxtNoFirmwareFile = 63051,
  kTxtBoardRefused = 63052,
  kTxtNoBluetooth = 63053,
  kTxtPairingFailed = 63054,
  kTxtCompileFailed = 63055,
  kTxtNoMicrobitDrive = 63070,
  kTxtFlashedAt = 63071,
  kTxtNotRemounted = 63072,
  kTxtCopyFailed = 63073,
  kTxtPortPermission = 63074,
  kTxtSerialLinux = 63075,
};

// Shared by all dialogs of the process and not owned; while it is null, the Run functions answer
// as if the user had cancelled.
CdgMBConnectRunner* gRunner = nullptr;

std::u16string Text(uint32_t id) {
  CxxTString text;
  text.LoadString(id);
  return text.Std();
}

std::u16string Format(uint32_t id, const std::u16string& a) {
  CxxTString format, out;
  format.LoadString(id);
  out.Format(format.c_str(), a.c_str());
  return out.Std();
}

std::u16string Format(uint32_t id, const std::u16string& a, const std::u16string& b) {
  CxxTString format, out;
  format.LoadString(id);
  out.Format(format.c_str(), a.c_str(), b.c_str());
  return out.Std();
}

// Equality of these five fields decides in RefreshDevices whether the device list has changed.
bool SameDevice(const CmbDeviceVItem& a, const CmbDeviceVItem& b) {
  return a.path == b.path && a.name == b.name && a.hardwareId == b.hardwareId &&
         a.instanceId == b.instanceId && a.containerId == b.containerId;
}

int32_t BoardCount() {
  CmbConnectBoards* boards = CmbGetConnectBoards();
  return boards ? boards->BoardCount() : 0;
}

// "BBC micro:bit [vazup]" is shown as its five letters; any other name whole.
std::u16string ShortBluetoothName(const std::u16string& name) {
  const std::u16string prefix = u"BBC micro:bit [";
  // The prefix has 15 characters, so the closing bracket must stand at index 20; the length test
  // comes first to keep that index in range.
  if (name.compare(0, prefix.size(), prefix) == 0 && name.size() > prefix.size() + 5 &&
      name[prefix.size() + 5] == u']')
    return name.substr(prefix.size(), 5);
  return name;
}

int32_t RunDialog(CscSystem* system, uint32_t modeText, bool transfer, bool choosePage,
                  bool chooseOnly) {
  if (!gRunner) return IDCANCEL;
  CdgMBConnect dialog;
  dialog.Setup(system, modeText ? Text(modeText) : std::u16string(), transfer, choosePage,
               chooseOnly);
  return gRunner->RunModal(dialog);
}

}  // namespace

const CdgMBConnectItem& CdgMBConnectControls::operator[](int32_t id) const {
  // An id not yet filled in reads as a default item, and the lookup adds nothing to the map.
  static const CdgMBConnectItem kNone;
  auto it = items.find(id);
  return it == items.end() ? kNone : it->second;
}

// ---- entry points ----

CdgMBConnectRunner* CdgMBConnect::SetRunner(CdgMBConnectRunner* runner) {
  return std::exchange(gRunner, runner);
}

bool CdgMBConnect::HasRunner() { return gRunner != nullptr; }

int32_t CdgMBConnect::RunCheck(CscSystem* system) {
  return RunDialog(system, kTxtCheck, false, false, false);
}

int32_t CdgMBConnect::RunControl(CscSystem* system) {
  return RunDialog(system, kTxtControl, false, false, false);
}

int32_t CdgMBConnect::RunTransfer(CscSystem* system) {
  return RunDialog(system, kTxtTransfer, true, false, false);
}

bool CdgMBConnect::RunForRunMode(CscSystem* system, int32_t runMode) {
  // Run mode 2 checks and 3 controls; with any other value the dialog is just for choosing, and
  // Choose ends it without connecting.
  const uint32_t mode = runMode == 2 ? uint32_t(kTxtCheck) : runMode == 3 ? uint32_t(kTxtControl) : 0u;
  return RunDialog(system, mode, false, true, mode == 0) == IDOK;
}

CdgMBConnect::CdgMBConnect() = default;

CdgMBConnect::~CdgMBConnect() {
  OnDestroy();
}

void CdgMBConnect::Setup(CscSystem* system, const std::u16string& modeName, bool transfer,
                         bool choosePage, bool chooseOnly) {
  system_ = system;
  modeName_ = modeName;
  transfer_ = transfer;
  onChoosePage_ = choosePage;
  chooseOnly_ = chooseOnly;
}

void CdgMBConnect::SetClock(std::function<uint32_t()> clock) {
  clock_ = std::move(clock);
}

uint32_t CdgMBConnect::Now() const {
  return clock_ ? clock_() : timeGetTime();
}

// ---- timers and posted commands ----

void CdgMBConnect::StartTimer(int32_t id, uint32_t ms) {
  // Starting a running timer again counts from now with the new period; the watchdog is prolonged
  // and the poll period changed this way.
  timers_[id] = Timer{true, Now(), ms};
}

void CdgMBConnect::StopTimer(int32_t id) {
  timers_[id].running = false;
}

bool CdgMBConnect::TimerRunning(int32_t id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second.running;
}

int64_t CdgMBConnect::NextTimerDue() const {
  int64_t best = -1;
  const uint32_t now = Now();
  for (const auto& [id, t] : timers_) {
    if (!t.running) continue;
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms.
    const uint32_t elapsed = now - t.start;
    const int64_t left = elapsed >= t.period ? 0 : int64_t(t.period - elapsed);
    if (best < 0 || left < best) best = left;
  }
  return best;
}

void CdgMBConnect::StopLinkTimers() {
  StopTimer(kMbcWatchdogTimer);
  StopTimer(kMbcAutoConnectTimer);
}

// Can be called off the dialog's thread, as the flashing worker does; the command itself runs
// later, in Pump.
void CdgMBConnect::Post(int32_t command) {
  {
    std::lock_guard guard(postLock_);
    posted_.push_back(command);
  }
  if (view_) view_->Wake();
}

void CdgMBConnect::Pump() {
  for (;;) {
    int32_t command;
    {
      // Held just to take one command: handlers post commands themselves, and those join this same
      // loop.
      std::lock_guard guard(postLock_);
      if (posted_.empty()) break;
      command = posted_.front();
      posted_.pop_front();
    }
    if (destroyed_) return;
    Dispatch(command);
  }
  // Each due timer fires once per pump, in id order; a handler may stop or restart others.
  const uint32_t now = Now();
  for (int32_t id : {kMbcWatchdogTimer, kMbcAutoConnectTimer, kMbcCloseTimer, kMbcPollTimer}) {
    auto it = timers_.find(id);
    if (destroyed_ || it == timers_.end() || !it->second.running) continue;
    if (now - it->second.start < it->second.period) continue;
    // Set before the handler runs, since the handler may restart this timer or clear the whole
    // map; the iterator is not used after that.
    it->second.start = now;  // repeating, as window timers are
    OnTimer(id);
  }
}

void CdgMBConnect::Dispatch(int32_t command) {
  switch (command) {
    case ID_CmbioBLE_NotifyConnect:
      OnLinkStatus();
      break;
    case kMbcConnect:
      OnConnect();
      break;
    case kMbcChoose:
      OnChoose();
      break;
    case kMbcFlashDoneCommand:
      OnFlashDone();
      break;
    default:
      break;
  }
}

void CdgMBConnect::OnTimer(int32_t id) {
  switch (id) {
    case kMbcWatchdogTimer:
      AttemptUnanswered();
      break;
    case kMbcAutoConnectTimer:
      StopTimer(kMbcAutoConnectTimer);
      Post(kMbcConnect);
      break;
    case kMbcCloseTimer:
      // Timers repeat until stopped, so a one-shot such as this stops itself first.
      StopTimer(kMbcCloseTimer);
      if (view_) view_->EndDialog(IDOK);
      break;
    case kMbcPollTimer:
      DevicePoll();
      break;
    default:
      break;
  }
}

// Ends an attempt that got no answer, from the watchdog or from a silent link. The first time it
// tries again at once; OnConnect allows one such retry, so the second time reports the failure and
// goes back to the choose page.
void CdgMBConnect::AttemptUnanswered() {
  StopLinkTimers();
  Detach();
  CmbLink::Instance().Close();
  connecting_ = false;
  calibrating_ = false;
  Update();
  if (retryAllowed_) {
    retryAllowed_ = false;
    ConnectNow();
  } else {
    ReportLinkFailure(true);
    ShowChoosePage();
  }
}

void CdgMBConnect::Detach() {
  CmbioPort::Instance().SetOwnerWindow(nullptr);
}

// ---- the found devices ----

int32_t CdgMBConnect::FirstSerial() const {
  // Bluetooth entries must come before serial ones in found_; the counts and list positions rest
  // on that. With two Bluetooth boards and one serial this gives 2, and without a serial entry the
  // list's size.
  for (size_t i = 0; i < found_.Count(); ++i)
    if (found_[i].serial) return static_cast<int32_t>(i);
  return static_cast<int32_t>(found_.Count());
}

int32_t CdgMBConnect::KindCount() const {
  const int32_t f = FirstSerial();
  return bluetooth_ ? f : static_cast<int32_t>(found_.Count()) - f;
}

bool CdgMBConnect::KindIndexValid() const {
  // The two indexes point into one mixed list, so the kind is checked as well as the range.
  const int32_t index = bluetooth_ ? bluetoothIndex_ : usbIndex_;
  return index >= 0 && index < static_cast<int32_t>(found_.Count()) &&
         (found_[index].serial != 0) == !bluetooth_;
}

void CdgMBConnect::FillMicrobits() {
  controls_.microbits.clear();
  const int32_t f = FirstSerial();
  if (bluetooth_) {
    for (int32_t i = 0; i < f; ++i) controls_.microbits.push_back(found_[i].name);
    controls_.microbitSelection = bluetoothIndex_;
  } else {
    for (size_t i = f; i < found_.Count(); ++i)
      controls_.microbits.push_back(Format(kTxtFoundAt, found_[i].name));
    // The view's selection counts within one kind: usbIndex_ 2 behind two Bluetooth entries is
    // position 0.
    controls_.microbitSelection = usbIndex_ >= 0 ? usbIndex_ - f : -1;
  }
}

void CdgMBConnect::Remember() {
  // With an index of -1 the remembered device stays, so a board that was unplugged is recognised
  // when it returns.
  if (bluetoothIndex_ >= 0) rememberedBluetooth_ = found_[bluetoothIndex_];
  if (usbIndex_ >= 0) rememberedUsb_ = found_[usbIndex_];
  current_ = bluetooth_ ? rememberedBluetooth_ : rememberedUsb_;
}

// Asks the port for devices and returns false, with nothing changed, when the list is the same in
// content and order. Otherwise it replaces the list and chooses an index for each kind. With
// `merge`, a device that was not in the former list takes precedence over the remembered one.
bool CdgMBConnect::RefreshDevices(bool merge) {
  CmbDeviceV fresh;
  CmbioPort::Instance().FindDevices(fresh);
  if (fresh.Count() == found_.Count()) {
    bool same = true;
    for (size_t i = 0; i < fresh.Count() && same; ++i) same = SameDevice(fresh[i], found_[i]);
    if (same) return false;
  }
  CmbDeviceV previous;
  if (merge) previous.CopyFrom(found_);
  found_.Clear();
  found_.CopyFrom(fresh);

  usbIndex_ = bluetoothIndex_ = -1;
  const int32_t n = static_cast<int32_t>(found_.Count());
  // Fills an index only while it is -1, so an earlier pass outranks a later one and the first
  // match in a pass wins.
  auto find = [&](auto&& usbMatch, auto&& bluetoothMatch) {
    for (int32_t i = 0; i < n; ++i) {
      if (usbIndex_ < 0 && usbMatch(found_[i])) usbIndex_ = i;
      if (bluetoothIndex_ < 0 && bluetoothMatch(found_[i])) bluetoothIndex_ = i;
    }
  };
  // A remembered device is found again by path, then by name; else the first of its kind.
  find([&](const CmbDeviceVItem& d) { return d.serial && d.path == rememberedUsb_.path; },
       [&](const CmbDeviceVItem& d) { return !d.serial && d.path == rememberedBluetooth_.path; });
  find([&](const CmbDeviceVItem& d) { return d.serial && d.name == rememberedUsb_.name; },
       [&](const CmbDeviceVItem& d) { return !d.serial && d.name == rememberedBluetooth_.name; });
  find([](const CmbDeviceVItem& d) { return d.serial != 0; },
       [](const CmbDeviceVItem& d) { return d.serial == 0; });

  // A board just plugged in or paired becomes the chosen one.
  if (merge) {
    bool usbTaken = false, bluetoothTaken = false;
    for (int32_t i = 0; i < n; ++i) {
      // With A known and B new, both Bluetooth, the passes above pick A and this loop moves
      // bluetoothIndex_ to B.
      bool known = false;
      for (size_t k = 0; k < previous.Count() && !known; ++k)
        known = previous[k].path == found_[i].path && previous[k].name == found_[i].name;
      if (known) continue;
      if (found_[i].serial && !usbTaken) {
        usbIndex_ = i;
        usbTaken = true;
      } else if (!found_[i].serial && !bluetoothTaken) {
        bluetoothIndex_ = i;
        bluetoothTaken = true;
        // PollPairing takes this as the sign that the paired board has appeared.
        newBluetooth_ = true;
      }
    }
  }
  Remember();
  FillMicrobits();
  return true;
}

// ---- the controls ----

bool CdgMBConnect::FaceUsesCompass() {
  return CmbLink::Instance().UsesCompass();
}

void CdgMBConnect::UpdateChoosePage() {
  auto& items = controls_.items;
  const bool shown = onChoosePage_ && !pairing_;
  const bool free = shown && !flashing_;
  const int32_t n = KindCount();
  for (int32_t id : {kMbcUsb, kMbcBluetooth, kMbcMicrobitLabel, kMbcSendFirmware, kMbcBoardLabel,
                     kMbcBoards, kMbcConnection})
    items[id] = {shown, free, {}};
  items[kMbcMicrobitLabel].enabled = shown;
  items[kMbcBoardLabel].enabled = shown;
  items[kMbcConnection].enabled = shown;
  // The list appears from two boards on; for none or one, the text in kMbcFound takes its place.
  items[kMbcMicrobits] = {shown && n >= 2, free, {}};

  std::u16string found = Text(kTxtNoneFound);
  if (KindIndexValid())
    found = bluetooth_ ? rememberedBluetooth_.name : Format(kTxtFoundAt, rememberedUsb_.name);
  items[kMbcFound] = {shown && n <= 1, shown, found};
  items[kMbcPair] = {shown && bluetooth_, free, {}};

  std::u16string status = Text(kTxtConnectingWait);
  // Between the start of a run and its first drive there is no drive to name.
  if (flashing_) status = driveText_.empty() ? std::u16string() : Format(kTxtFlashingWait, driveText_);
  items[kMbcChooseStatus] = {shown && flashing_, shown, status};
  items[kMbcHelp] = {free, free, {}};
  for (int32_t id : {kMbcPairText1, kMbcPairText2, kMbcPairText3})
    items[id] = {onChoosePage_ && pairing_, true, {}};
  items[kMbcHint] = {shown, shown, Text(bluetooth_ ? kTxtBluetoothHint : kTxtUsbHint)};
  // One button has two roles: it chooses, and during pairing it finishes, which it allows only
  // once a new board has been seen.
  items[kMbcChoose] = {onChoosePage_,
                       onChoosePage_ && !flashing_ && (!pairing_ || pairingFinished_),
                       Text(pairing_ ? kTxtFinished : kTxtChoose)};
  items[kMbcCancelChoose] = {onChoosePage_, onChoosePage_, {}};
  controls_.chooseUnderPairing = pairing_;
  controls_.usb = !bluetooth_;
  controls_.bluetooth = bluetooth_;
  controls_.boardSelection = boardIndex_;
}

void CdgMBConnect::UpdateConnectPage() {
  auto& items = controls_.items;
  const bool page = !onChoosePage_;
  const bool compass = FaceUsesCompass();
  std::u16string what;
  if (bluetooth_)
    what = Format(kTxtConnectingBluetooth, ShortBluetoothName(current_.name));
  else
    what = Format(kTxtConnectingUsb, current_.name);
  items[kMbcConnecting] = {page, page, what};
  items[kMbcChange] = {false, page && !calibrating_, {}};
  std::u16string status = Text(kTxtConnectingWait);
  if (transferDone_)
    status = Text(kTxtTransferCompleted);
  else if (transferring_)
    status = Text(kTxtTransferringWait);
  // While calibrating, kMbcCalibrateText replaces the status and the progress.
  items[kMbcConnectStatus] = {page && (connecting_ || transferDone_) && !calibrating_, page, status};
  items[kMbcProgress] = {page && connecting_ && !calibrating_ && !transferDone_, page, {}};
  items[kMbcCalibrateText] = {page && calibrating_, page, {}};
  const bool box = page && !calibrating_ && compass;
  items[kMbcCalibrate] = {box, box, {}};
  // Cancel shows while the attempt runs too: a board that does not answer takes seconds.
  items[kMbcCancelConnect] = {page && (compass || connecting_), page, {}};
  // Shown only where the compass is used, so that calibration can be ticked before connecting;
  // without a compass a timer connects by itself.
  items[kMbcConnect] = {page && compass, page && !connecting_ && KindIndexValid(),
                        Text(calibrating_ ? kTxtCalibrated : kTxtConnect)};
  controls_.calibrate = calibrateCompass_;
}

void CdgMBConnect::Update() {
  if (destroyed_) return;
  UpdateChoosePage();
  UpdateConnectPage();
  controls_.choosePage = onChoosePage_;
  controls_.caption = onChoosePage_ ? Text(kTxtChooseCaption) : modeName_;
  if (view_) view_->ShowControls(controls_);
}

void CdgMBConnect::ReadFromControls() {
  int32_t microbit = controls_.microbitSelection, board = boardIndex_;
  if (view_) view_->ReadControls(microbit, board);
  if (board >= 0 && board < BoardCount()) boardIndex_ = board;
  const int32_t f = FirstSerial();
  if (microbit >= 0 && microbit < KindCount()) {
    if (bluetooth_)
      bluetoothIndex_ = microbit;
    else
      usbIndex_ = microbit + f;
  }
  controls_.microbitSelection = microbit;
}

// ---- set-up and pages ----

bool CdgMBConnect::OnInitDialog() {
  flashing_ = pairing_ = pairingFinished_ = false;
  CmbConnectBoards* boards = CmbGetConnectBoards();
  boardIndex_ = boards ? boards->BoardIndexOf(boards->ChosenBoard()) : 0;
  controls_.boards.clear();
  // `boards` is not null inside this loop, as BoardCount is 0 without it.
  for (int32_t i = 0; i < BoardCount(); ++i) controls_.boards.push_back(boards->BoardNameAt(i));
  StartTimer(kMbcPollTimer, kMbcPollMs);
  connecting_ = calibrating_ = calibrateCompass_ = false;

  CmbioPort::Instance().GetDevice(current_);
  // A first start has no device yet: Bluetooth only where there is Bluetooth to use.
  bluetooth_ = current_.serial == 0 &&
               (!current_.path.empty() || CmbBluez::Instance().HasAdapter());
  // A first start without an adapter has serial 0 but goes to USB, so the kind is made to agree
  // with the side chosen.
  current_.serial = bluetooth_ ? 0 : 1;
  (bluetooth_ ? rememberedBluetooth_ : rememberedUsb_) = current_;
  newBluetooth_ = false;
  RefreshDevices(false);

  CmbLink::Instance().Close();
  if (boards && system_) boards->ConfigureBoard(system_);
  Update();
  // With no board to connect to, the choose page comes up whichever page was asked for.
  if (!KindIndexValid()) {
    if (!onChoosePage_) ShowChoosePage();
  } else if (!onChoosePage_ && !FaceUsesCompass()) {
    StartTimer(kMbcAutoConnectTimer, kMbcAutoConnectMs);
  }
  return true;
}

void CdgMBConnect::OnDestroy() {
  if (destroyed_) return;
  // Set before the rest, so that Update, and a Pump still under way, do no more work.
  destroyed_ = true;
  timers_.clear();
  Detach();
  // Cuts the worker's way back to this object, which may be about to go.
  StopFlashing();
  if (pairing_) {
    pairing_ = false;
    pairer_.End();
  }
  image_ = CcdImageTransfer{};
}

void CdgMBConnect::ShowConnectPage() {
  onChoosePage_ = false;
  Update();
  if (!FaceUsesCompass()) StartTimer(kMbcAutoConnectTimer, kMbcAutoConnectMs);
}

void CdgMBConnect::ShowChoosePage() {
  onChoosePage_ = true;
  Update();
}

void CdgMBConnect::OnChoose() {
  ReadFromControls();
  if (pairing_) {
    EndPairing();
    return;
  }
  // Saved ahead of the checks below, so the choice of device and board is kept even if no
  // connection follows.
  if (KindIndexValid()) CmbioPort::Instance().SetDevice(current_);
  CmbConnectBoards* boards = CmbGetConnectBoards();
  if (boards && boardIndex_ >= 0 && boardIndex_ < boards->BoardCount() &&
      boards->ChooseBoard(boards->BoardIdAt(boardIndex_)) && system_)
    boards->ConfigureBoard(system_);
  // A board type can be chosen here with no micro:bit present, as the checks for one come later.
  if (chooseOnly_) {
    if (view_) view_->EndDialog(IDOK);
    return;
  }
  // Radio objects rule out a Bluetooth connection for checking and control, but not a transfer.
  if (!transfer_ && bluetooth_ && system_ && system_->HasRadioObjects()) {
    ErrorBox(Text(kTxtNoRadio));
    return;
  }
  if (!KindIndexValid()) {
    // Nothing to connect to: say so rather than go to the connect page and straight back.
    ErrorBox(Text(kTxtNoDrives));
    return;
  }
  ShowConnectPage();
}

void CdgMBConnect::OnBoardSelChange() {
  ReadFromControls();
  Update();
}

void CdgMBConnect::OnUsb() {
  bluetooth_ = false;
  // RefreshDevices sets current_ and refills the list only when the devices changed, so both are
  // done here for the change of side.
  current_ = rememberedUsb_;
  RefreshDevices(false);
  FillMicrobits();
  Update();
}

void CdgMBConnect::OnBluetooth() {
  bluetooth_ = true;
  current_ = rememberedBluetooth_;
  RefreshDevices(false);
  FillMicrobits();
  Update();
}

void CdgMBConnect::OnMicrobitSelChange() {
  ReadFromControls();
  const int32_t index = bluetooth_ ? bluetoothIndex_ : usbIndex_;
  // Stored before the refresh, so that if the list has just changed the choice is found again by
  // its path.
  if (index >= 0 && index < static_cast<int32_t>(found_.Count())) {
    (bluetooth_ ? rememberedBluetooth_ : rememberedUsb_) = found_[index];
    current_ = found_[index];
  }
  RefreshDevices(false);
  Update();
}

void CdgMBConnect::OnMicrobitDropDown() {
  if (RefreshDevices(false)) Update();
}

void CdgMBConnect::OnActivate() {
  if (!onChoosePage_) return;
  if (pairing_) {
    PollPairing();
  } else if (RefreshDevices(false)) {
    Update();
  }
}

// On the USB side a board just plugged in becomes the choice; on the Bluetooth side, outside
// pairing, new arrivals do not displace it.
void CdgMBConnect::DevicePoll() {
  // The poll timer was restarted with the pairing delay, so this tick is the end of it; the posted
  // command makes OnChoose end the pairing.
  if (pairingFinished_) {
    Update();
    Post(kMbcChoose);
  } else if (pairing_) {
    PollPairing();
  } else if (RefreshDevices(!bluetooth_)) {
    Update();
  }
}

// ---- connecting ----

void CdgMBConnect::OnConnect() {
  // A click may come before the automatic connect; without this the timer would post a second one.
  StopTimer(kMbcAutoConnectTimer);
  ReadFromControls();
  if (!KindIndexValid()) {
    OnChangeMicrobit();
    return;
  }
  CmbioPort::Instance().SetDevice(current_);
  if (calibrating_) {
    // The board has just been calibrated; the next connection does not ask again.
    calibrateCompass_ = false;
    calibrating_ = false;
  }
  // Set here and not in ConnectNow, which the retry itself calls; otherwise a dead board would be
  // retried without end.
  retryAllowed_ = true;
  ConnectNow();
}

void CdgMBConnect::ConnectNow() {
  if (transfer_)
    ConnectForTransfer();
  else
    ConnectForControl();
}

void CdgMBConnect::ConnectFailed() {
  StopLinkTimers();
  connecting_ = calibrating_ = transferring_ = false;
  Detach();
  Update();
  ReportLinkFailure();
  ShowChoosePage();
}

void CdgMBConnect::ConnectForControl() {
  connecting_ = true;
  transferring_ = false;
  Update();
  CmbLink& link = CmbLink::Instance();
  link.SetCalibrateCompass(FaceUsesCompass() && calibrateCompass_);
  // The receiver of the link's status is put in place before the link opens, so that an early
  // status is not missed.
  CmbioPort::Instance().SetOwnerWindow(&poster_);
  bool opened;
  {
    AaWaitCursor wait;
    wait.Begin(0);
    opened = link.Open();
    wait.End();
  }
  if (!opened) {
    ConnectFailed();
    return;
  }
  // An opened link is not yet a connection: OnLinkStatus brings the result, and the timer covers a
  // board that gives none.
  StartTimer(kMbcWatchdogTimer, kMbcWatchdogMs);
}

void CdgMBConnect::ConnectForTransfer() {
  connecting_ = true;
  transferring_ = false;
  Update();
  CmbLink& link = CmbLink::Instance();
  link.SetCalibrateCompass(FaceUsesCompass() && calibrateCompass_);
  CmbioPort::Instance().SetOwnerWindow(&poster_);
  bool compiled = false, opened = false;
  {
    AaWaitCursor wait;
    wait.Begin(0);
    // A member, not a local: the link is given a pointer to its data, which stays in place until
    // the next compile or OnDestroy.
    image_ = CcdImageTransfer{};
    compiled = system_ && system_->CompileImage(&image_);
    if (compiled) opened = link.OpenForTransfer(image_.Data(), image_.size);
    wait.End();
  }
  // A failed compile without an error text falls through to ConnectFailed, because `opened` is
  // then still false.
  if (!compiled && !image_.error.IsEmpty()) {
    // A program that cannot be compiled is not a link failure: say why instead.
    StopLinkTimers();
    connecting_ = calibrating_ = false;
    Detach();
    Update();
    ErrorBox(Format(kTxtCompileFailed, image_.error.Std()));
    ShowChoosePage();
    return;
  }
  if (!opened) {
    ConnectFailed();
    return;
  }
  transferring_ = true;
  Update();
  StartTimer(kMbcWatchdogTimer, kMbcWatchdogMs);
}

// Stops an attempt: timers, the window's link and the link itself.
void CdgMBConnect::Abandon() {
  StopLinkTimers();
  Detach();
  CmbLink::Instance().Close();
}

void CdgMBConnect::OnLinkStatus() {
  CmbioPort& port = CmbioPort::Instance();
  const int32_t state = port.GetState();
  const int32_t result = port.GetResult();
  if (result < 1 || result > kCmbResultSilent) return;
  switch (result) {
    case kCmbResultTransferring:
      // Each progress report restarts the watchdog, so a long transfer goes on as long as reports
      // keep coming.
      if (state == kCmbStateTransferring) StartTimer(kMbcWatchdogTimer, kMbcWatchdogMs);
      break;
    case kCmbResultWrongFirmware:
      if (!connecting_) break;
      Abandon();
      connecting_ = calibrating_ = transferring_ = false;
      Update();
      ErrorBox(Text(bluetooth_ ? kTxtFirmwareBluetooth : kTxtFirmwareUsb));
      ShowChoosePage();
      break;
    case kCmbResultReady:
      // The link is not closed on this path: for checking and control the dialog ends and leaves
      // it open.
      StopLinkTimers();
      Detach();
      if (transfer_) {
        CmbLink::Instance().Reset();
        connecting_ = false;
        transferring_ = false;
        transferDone_ = true;
        Update();
        StartTimer(kMbcCloseTimer, kMbcCloseMs);
      } else if (view_) {
        view_->EndDialog(IDOK);
      }
      break;
    case kCmbResultSilent:
      // While connecting, the keep-alive that found the board silent has closed the port:
      // the attempt is over, so it ends (or is tried once more) now, not at the watchdog.
      if (connecting_) AttemptUnanswered();
      break;
    case kCmbResultBoardError:
      // No message box here: with calibrating_ set the page asks for calibration, and pressing
      // Connect then confirms it through OnConnect.
      Abandon();
      connecting_ = false;
      transferring_ = false;
      calibrating_ = true;
      Update();
      break;
    default:
      if (!connecting_) break;
      Abandon();
      connecting_ = calibrating_ = transferring_ = false;
      Update();
      ReportLinkFailure();
      ShowChoosePage();
      break;
  }
}

// Picks one text, the most specific first. Serial errors say nothing about Bluetooth, so that case
// is split off before them, and a refused permission, which is also a port that cannot be opened,
// is tested before the general case.
void CdgMBConnect::ReportLinkFailure(bool unanswered) {
  if (bluetooth_)
    ErrorBox(Text(kTxtNoLinkBluetooth));
  else if (AaSerialLastError() == kAaSerialCannotOpen &&
           (AaSerialLastOpenErrno() == EACCES || AaSerialLastOpenErrno() == EPERM))
    // Another's port, not ours to open: say what gives it to the user.
    ErrorBox(Text(kTxtInUse) + u"\n\n" + Text(kTxtPortPermission));
  else if (AaSerialLastError() == kAaSerialCannotOpen)
    ErrorBox(Text(kTxtInUse));
  else if (unanswered)
    // A board that never answers most likely lacks our firmware.
    ErrorBox(Text(kTxtNoLink) + u"\n\n" + Text(kTxtFirmwareUsb));
  else
    ErrorBox(Text(kTxtNoLink));
}

void CdgMBConnect::OnCalibrate() {
  calibrateCompass_ = !calibrateCompass_;
  CmbLink::Instance().SetCalibrateCompass(calibrateCompass_ && FaceUsesCompass());
  Update();
  // Ticking the box during an attempt starts the attempt over with calibration; unticking it lets
  // the attempt go on.
  if (calibrateCompass_ && (connecting_ || calibrating_)) {
    Abandon();
    // calibrating_ must be cleared first: OnConnect takes it as calibration done and would untick
    // the box again.
    connecting_ = calibrating_ = transferring_ = false;
    Update();
    OnConnect();
  }
}

void CdgMBConnect::OnChangeMicrobit() {
  Abandon();
  ShowChoosePage();
}

void CdgMBConnect::OnConnectCancel() {
  Abandon();
  if (view_) view_->EndDialog(IDCANCEL);
}

void CdgMBConnect::OnChooseCancel() {
  StopFlashing();
  if (pairing_) {
    pairing_ = pairingFinished_ = false;
    pairer_.End();
    if (view_) view_->EndPairingPlacement();
  }
  CmbLink::Instance().Close();
  if (view_) view_->EndDialog(IDCANCEL);
}

void CdgMBConnect::OnCancel() {
  if (onChoosePage_)
    OnChooseCancel();
  else
    OnConnectCancel();
}

// ---- pairing ----

void CdgMBConnect::OnPair() {
  // Pairing goes through BlueZ and the desktop's agent; without BlueZ there is nothing to
  // pair with, and going on would only wait for a board that cannot come.
  if (!pairer_.Begin()) {
    ErrorBox(Text(kTxtNoBluetooth));
    return;
  }
  if (view_) view_->OpenBluetoothSettings();
  // USB polling can also set this flag, and a leftover would let any change in the list pass for
  // the paired board.
  newBluetooth_ = false;
  pairing_ = true;
  pairingFinished_ = false;
  if (view_) view_->BeginPairingPlacement();
  Update();
}

void CdgMBConnect::PollPairing() {
  pairer_.Poll();
  for (const std::string& failure : pairer_.TakeFailures())
    ErrorBox(Format(kTxtPairingFailed, PlatUtf8ToUtf16(failure)));
  if (RefreshDevices(true)) {
    Update();
    // OnActivate can come here again after the board was found; the second test keeps it from
    // restarting the delay.
    if (newBluetooth_ && !pairingFinished_) {
      pairingFinished_ = true;
      Update();
      // Pairing ends five seconds after the paired board shows up.
      StartTimer(kMbcPollTimer, kMbcPairingEndMs);
    }
  }
}

void CdgMBConnect::EndPairing() {
  pairing_ = pairingFinished_ = false;
  pairer_.End();
  StartTimer(kMbcPollTimer, kMbcPollMs);
  Update();
  if (view_) view_->EndPairingPlacement();
}

// ---- firmware ----

void CdgMBConnect::SendFirmware() {
  if (flashing_) return;
  drives_ = CmbFirmwareFlasher::MicrobitDrives();
  if (drives_.empty()) {
    // The list may show a board at its serial port: the firmware needs its drive.
    ErrorBox(Text(kTxtNoDrives) + u"\n\n" + Text(kTxtNoMicrobitDrive));
    return;
  }
  if (CmbFirmwareFlasher::FirmwarePath().empty()) {
    ErrorBox(Text(kTxtNoFirmwareFile));
    return;
  }
  driveText_.clear();
  flashing_ = true;
  Update();
  nextDrive_ = 0;
  flashedCount_ = 0;
  flashedDrives_.clear();
  notFlashedReasons_.clear();
  FlashNextDrive();
}

// The board takes many seconds to flash and come back, so the wait runs on a worker and
// the window stays alive; the drives still go one after the other.
void CdgMBConnect::FlashNextDrive() {
  // All drives are done. A count of 0 means no drive was flashed, and -1 that the reason was shown
  // already, so neither box appears. flashing_ stays set until the boxes have returned, which
  // keeps SendFirmware from starting another run.
  if (nextDrive_ >= drives_.size()) {
    if (flashedCount_ == 0) ErrorBox(Text(kTxtNoneFlashed) + notFlashedReasons_);
    if (flashedCount_ > 0) InfoBox(Format(kTxtFlashedAt, flashedDrives_));
    flashing_ = false;
    driveText_.clear();
    Update();
    return;
  }
  const CmbMountedDrive drive = drives_[nextDrive_++];
  driveText_ = PlatUtf8ToUtf16(drive.root);
  Update();
  // Held by the dialog and the worker together, so it lasts until both have let go.
  auto job = std::make_shared<FlashJob>();
  job->owner = this;
  flashJob_ = job;
  std::thread([job, drive] {
    const CmbFlashResult result = CmbFirmwareFlasher::FlashDrive(drive, job->stop.get_token());
    // Held from the owner check to the end of Post, so StopFlashing, and with it the destructor,
    // waits until the worker is finished with the dialog.
    std::lock_guard guard(job->lock);
    if (!job->owner) return;
    job->owner->flashResult_ = result;
    job->owner->Post(kMbcFlashDoneCommand);
  }).detach();
}

// Asks the worker to stop and cuts it off from the dialog without waiting for the flash itself to
// end. The lock makes sure the worker is not using the dialog at that moment; after that it finds
// no owner and just finishes.
void CdgMBConnect::StopFlashing() {
  std::shared_ptr<FlashJob> job = std::exchange(flashJob_, nullptr);
  flashing_ = false;
  if (!job) return;
  job->stop.request_stop();
  std::lock_guard guard(job->lock);
  job->owner = nullptr;
}

void CdgMBConnect::OnFlashDone() {
  flashJob_.reset();
  // A result posted just before StopFlashing still arrives; it must not start the next drive.
  if (!flashing_) return;
  switch (flashResult_.outcome) {
    case CmbFlashOutcome::Flashed:
      ++flashedCount_;
      flashedDrives_ += (flashedDrives_.empty() ? u"" : u", ") + driveText_;
      break;
    case CmbFlashOutcome::NotRemounted:
      notFlashedReasons_ += u"\n\n" + Format(kTxtNotRemounted, driveText_);
      break;
    case CmbFlashOutcome::CopyFailed:
      notFlashedReasons_ += u"\n\n" + Format(kTxtCopyFailed, driveText_, PlatUtf8ToUtf16(flashResult_.failText));
      break;
    case CmbFlashOutcome::BoardFailed:
      ErrorBox(Format(kTxtBoardRefused, driveText_, PlatUtf8ToUtf16(flashResult_.failText)));
      break;
    case CmbFlashOutcome::NoFirmware:
      ErrorBox(Text(kTxtNoFirmwareFile));
      // The remaining drives need the same firmware file, so the run ends here.
      nextDrive_ = drives_.size();
      flashedCount_ = -1;  // said already
      break;
    default:
      break;
  }
  FlashNextDrive();
}

// ---- help ----

void CdgMBConnect::OnHelpButton() {
  // With no USB board found, a hint on the serial driver comes before the help.
  if (!bluetooth_ && !KindIndexValid()) InfoBox(Text(kTxtSerialDriver) + u"\n\n" + Text(kTxtSerialLinux));
  bool shown;
  {
    AaWaitCursor wait;
    wait.Begin(0);
    shown = view_ && view_->OpenHelp(kMbcHelpTopic);
    wait.End();
  }
  if (!shown) ErrorBox(Text(kTxtHelpFailed));
}

// ---- boxes ----

void CdgMBConnect::ErrorBox(const std::u16string& text) {
  CxxUi().DoMessageBox(text, u"", kCxxErrorStyle, 0);
}

void CdgMBConnect::InfoBox(const std::u16string& text) {
  CxxUi().DoMessageBox(text, u"", kCxxInfoStyle, 0);
}
