#pragma once
// A simulated micro:bit: owns the master side of a pseudo-terminal and plays the board's
// side of the frame protocol exactly as link/BOARD_PROTOCOL.md describes it. Runs on its
// own thread (Start) or from a caller's loop (Poll). A program image it receives is
// validated and, when whole, run by the image interpreter against the board's own inputs
// and outputs at every pass of its loop. The interpreter is process-wide: one board runs
// a program at a time.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/frame.h"
#include "link/state_data.h"

struct SimBoardOptions {
  uint8_t helloVersion = kCmbProtocolVersion;
  bool sayHello = true;     // answer a connect with a hello
  bool acknowledge = true;  // acknowledge the frames it accepts
  bool silent = false;      // send nothing at all
  int chunksPerRequest = 4;
};

enum class SimBoardPhase { Idle, Greeted, SetUp, Running, Receiving, Program };

class SimBoard {
 public:
  explicit SimBoard(SimBoardOptions options = {});
  ~SimBoard();
  SimBoard(const SimBoard&) = delete;
  SimBoard& operator=(const SimBoard&) = delete;

  // Opens a new pseudo-terminal; false when the system has none to give.
  bool Open();
  // The path the application opens as its serial port.
  const std::string& PortPath() const { return slavePath_; }
  void Start();
  void Stop();
  // One pass of the board's loop: reads what arrived, answers it, sends due readings.
  void Poll(int waitMs);
  // Closes the master side, as if the cable were pulled.
  void Unplug();

  void SetOptions(const SimBoardOptions& options);

  // Readings; the board reports them as its protocol says.
  void SetButtons(uint8_t a, uint8_t b);
  void SetAcceleration(int16_t x, int16_t y, int16_t z);
  void SetTemperature(int8_t t);
  void SetPinValue(int pin, int16_t value);

  // Raw sends for tests of the application's reading side.
  void SendFrame(const CmbFrame& frame);
  void SendBytes(const uint8_t* data, size_t n);
  void SendAck();
  void RequestRepeat();
  void ReportBoardError();

  // What the board has seen.
  std::vector<CmbFrame> Received();
  size_t CountReceived(uint8_t type);
  void ClearReceived();
  SimBoardPhase Phase();
  int32_t OutputValue(int pin);
  std::vector<uint8_t> ProgramImage();
  // The program the board runs: whether one runs, the output frames (pin outputs 15-17,
  // display 18 and 19, radio 35-37, 42 and 43) that its outputs came to, and how many
  // images it refused.
  bool ProgramRunning();
  std::vector<CmbFrame> ProgramFrames();
  void ClearProgramFrames();
  size_t ImagesRefused();
  size_t StopsSeen();
  // Waits (real time) until pred() holds; false after timeoutMs.
  bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 30000);

 private:
  void Handle(const CmbFrame& f);
  void Answer(const CmbFrame& f);
  void WriteFrame(const CmbFrame& f);
  void SendReadings(bool force);
  void ResetSession();
  void RequestChunks();
  void FinishImage();
  void Resynchronise();
  void StartProgram();
  void StopProgram();
  void StepProgram();
  void ApplyProgramOutputs(const CmbStateBody& state);

  class ProgramBoard;
  friend class ProgramBoard;

  SimBoardOptions options_;
  int master_ = -1;
  int slaveKeep_ = -1;
  std::string slavePath_;
  std::thread thread_;
  std::atomic<bool> run_{false};

  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<uint8_t> inbox_;
  std::vector<CmbFrame> received_;
  SimBoardPhase phase_ = SimBoardPhase::Idle;
  uint8_t pinModes_[19] = {};
  uint8_t groupFlags_[3] = {};
  int32_t outputs_[19] = {};
  uint8_t buttons_[2] = {};
  int16_t accel_[3] = {};
  int8_t temperature_ = 20;
  int16_t pins_[19] = {};
  bool sensorsDirty_ = false;
  bool groupsDirty_[3] = {};
  uint32_t lastSensorMs_ = 0;
  uint32_t lastGroupMs_[3] = {};
  std::vector<uint8_t> image_;
  uint32_t imageSize_ = 0;
  uint32_t nextChunk_ = 0;
  uint32_t chunksOwed_ = 0;
  size_t stops_ = 0;
  std::unique_ptr<ProgramBoard> program_;
  std::vector<CmbFrame> programFrames_;
  uint8_t programDisplay_[5] = {};
  size_t refused_ = 0;
};
