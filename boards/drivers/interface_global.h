#pragma once
// The application's interface-driver globals: the last driver result word, the 5 ms poll
// timer of a run and the message boxes of the interface layer.
#include <atomic>
#include <cstdint>

#include "base/app/global.h"
#include "base/app/poll_timer.h"

class CqtaFace;

class CqtuGlobal : public CxxGlobal {
 public:

  // The result of the last driver command; board faces also leave the failure code of an
  // open attempt here. A driver may call the host back from its own threads, which
  // touches this word alone.
  std::atomic<int32_t> LastDriverResult{0};
};

// The word of the global object when it is a CqtuGlobal; setting it without one does
// nothing and reading gives 0.
void CqtuSetLastDriverResult(int32_t result);
int32_t CqtuGetLastDriverResult();

class CqtaGlobal : public CqtuGlobal {
 public:
  // Stops the poll timer and clears its callback.
  ~CqtaGlobal() override;

  bool Start() override;
  // Stops the poll timer and clears its callback, then empties the message cache.
  void ClearMessages() override;

  using CqtuGlobal::StartPolling;
  // Registers the callback with the poll timer and starts it at 5 ms. The ticks come
  // from the link's window-less timers, which the user-interface loop runs.
  bool StartPolling(AaPollCallback callback);
  void StopPolling() override;
  bool IsPolling() const { return timer_ != 0; }

  bool ReportNoMemory();                           // 10157
  bool ReportNoLink();                             // 10158
  bool ReportLinkLost();                           // 10159
  bool ReportDriverMissing(const char16_t* face);  // 10150
  // The message of a driver result code (pass result & 0x7FFF); codes without a message
  // show nothing. Always false.
  bool ReportDriverError(int32_t code);
  // The message id of a driver result code, 0 when it has none.
  static uint32_t DriverErrorMessage(int32_t code);

  bool ReportTimespanListUnreadable();   // 10137
  bool ReportTimespanListStandard();     // 10138, a warning
  bool ReportSensorListUnreadable();     // 10139
  bool ReportInputsUnreadable();         // 10140
  bool ReportSensorsUnidentified();      // 10141
  bool ReportInputsNotSet();             // 10148
  bool ReportCalibrationNotSet();        // 10149
  bool ReportSensorsMismatch();          // 10151
  bool ReportUnitsMismatch();            // 10152
  bool ReportRemoteFileNotDownloaded();  // 10186

  // The interface face object made last, or none.
  CqtaFace* CurrentFace = nullptr;

 private:
  void StopTimer();

  uint32_t timer_ = 0;
};

// The application's interface global, or none when no CqtaGlobal is the global object.
CqtaGlobal* GetCqtaGlobal();
