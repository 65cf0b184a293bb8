/*
 * Implements the interface layer's share of the global object: polling, message boxes and access
 * to the last driver result. Polling pairs a registered callback with a window-less timer whose
 * ticks look the callback up anew, so start and stop have to keep both in step. The free functions
 * find the global by a runtime type check and cope with its absence.
 */
#include "boards/drivers/interface_global.h"

#include "link/link_timers.h"

namespace {

struct CodeMessage {
  int32_t code;
  uint32_t id;
};

constexpr CodeMessage kDriverErrors[] = {
    {1, 10185},  {2, 10157},  {5, 10158},  {6, 10159},  {7, 10184},  {8, 10189},  {9, 10190},
    {10, 10191}, {11, 10187}, {12, 10192}, {13, 10194}, {14, 10193}, {15, 10188}, {16, 10177},
    {17, 10178}, {18, 10179}, {19, 10180}, {20, 10181}, {21, 10182}, {22, 10183}, {23, 10141},
};

void PollTick() {
  // The callback is read on each tick, so one that has been cleared is simply not called.
  if (AaPollCallback callback = AaPollTimerGetCallback()) callback();
}

}  // namespace

CqtaGlobal::~CqtaGlobal() {
  StopPolling();
}

bool CqtaGlobal::Start() {
  return CqtuGlobal::Start();
}

void CqtaGlobal::ClearMessages() {
  StopPolling();
  CqtuGlobal::ClearMessages();
}

bool CqtaGlobal::StartPolling(AaPollCallback callback) {
  // A timer still running is killed first; otherwise its id would be overwritten and it could no
  // longer be stopped.
  StopTimer();
  AaPollTimerSetCallback(callback);
  timer_ = CmbTimers::Instance().SetTimer(kAaPollDefaultMs, &PollTick);
  // An id of 0 means that no timer was set, which IsPolling reports as well.
  return timer_ != 0;
}

void CqtaGlobal::StopPolling() {
  // The ticks end before the callback is cleared.
  StopTimer();
  AaPollTimerStop();
  AaPollTimerSetCallback(nullptr);
}

void CqtaGlobal::StopTimer() {
  if (timer_ == 0) return;
  CmbTimers::Instance().KillTimer(timer_);
  // Zeroing the id makes a second stop do nothing, so ClearMessages and the destructor can both
  // stop the polling.
  timer_ = 0;
}

bool CqtaGlobal::ReportNoMemory() {
  return ErrorBoxId(10157);
}

bool CqtaGlobal::ReportNoLink() {
  return ErrorBoxId(10158);
}

bool CqtaGlobal::ReportLinkLost() {
  return ErrorBoxId(10159);
}

bool CqtaGlobal::ReportDriverMissing(const char16_t* face) {
  // A null name becomes an empty text for the message.
  return ErrorBoxId(10150, face ? face : u"");
}

uint32_t CqtaGlobal::DriverErrorMessage(int32_t code) {
  // Drops bit 15, so plain and flagged codes find the same entry: 0x8001 becomes 1 and gives
  // 10185. 0x8003 becomes 3, which the table lacks, and gives 0.
  code &= 0x7FFF;
  for (const auto& e : kDriverErrors)
    if (e.code == code) return e.id;
  return 0;
}

bool CqtaGlobal::ReportDriverError(int32_t code) {
  if (uint32_t id = DriverErrorMessage(code)) ErrorBoxId(id);
  return false;
}

bool CqtaGlobal::ReportTimespanListUnreadable() {
  return ErrorBoxId(10137);
}

bool CqtaGlobal::ReportTimespanListStandard() {
  return WarningBoxId(10138);
}

bool CqtaGlobal::ReportSensorListUnreadable() {
  return ErrorBoxId(10139);
}

bool CqtaGlobal::ReportInputsUnreadable() {
  return ErrorBoxId(10140);
}

bool CqtaGlobal::ReportSensorsUnidentified() {
  return ErrorBoxId(10141);
}

bool CqtaGlobal::ReportInputsNotSet() {
  return ErrorBoxId(10148);
}

bool CqtaGlobal::ReportCalibrationNotSet() {
  return ErrorBoxId(10149);
}

bool CqtaGlobal::ReportSensorsMismatch() {
  return ErrorBoxId(10151);
}

bool CqtaGlobal::ReportUnitsMismatch() {
  return ErrorBoxId(10152);
}

bool CqtaGlobal::ReportRemoteFileNotDownloaded() {
  return ErrorBoxId(10186);
}

void CqtuSetLastDriverResult(int32_t result) {
  // Driver threads can get here through the host callback, so the word is atomic and nothing else
  // is changed.
  if (auto* global = dynamic_cast<CqtuGlobal*>(CxxGlobal::GetInstance()))
    global->LastDriverResult = result;
}

int32_t CqtuGetLastDriverResult() {
  auto* global = dynamic_cast<CqtuGlobal*>(CxxGlobal::GetInstance());
  return global ? global->LastDriverResult.load() : 0;
}

CqtaGlobal* GetCqtaGlobal() {
  // The cast gives null both when there is no global object and when it is of another type, so
  // callers have to test the result.
  return dynamic_cast<CqtaGlobal*>(CxxGlobal::GetInstance());
}
