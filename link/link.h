#pragma once
// The application's side of the board protocol: turns the face's wishes into frames, sends
// them in bursts released by acknowledgements, decodes the board's frames into its own copy
// of the board state and hands that state to the user-interface thread as snapshots.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "link/frame.h"
#include "link/frame_queue.h"
#include "link/state_data.h"

class CmbLink {
 public:
  static CmbLink& Instance();

  // Connection sequences (user-interface thread).
  bool Open();
  // The image is borrowed until the transfer ends; false when its length word does not
  // fit the block.
  bool OpenForTransfer(const uint8_t* image, size_t blockSize);
  bool Close();
  void Reset();
  bool IsOpen();
  bool IsBluetooth();

  // Configuration, while no connection is open.
  void SetFaceConfig(const CmbStateData& config);
  void SetCalibrateCompass(bool flag) { calibrateCompass_ = flag; }
  bool UsesCompass();

  // Faces.
  void GetState(CmbStateData& out);
  bool SendOutputs(const CmbStateData& state);
  bool SendFrame(const CmbFrame& frame);
  bool SendType(uint8_t type);

  bool SendConnect();
  bool SendStop();
  bool SendPinSetup(const CmbStateBody& state);
  bool SendInputSetup(const CmbStateBody& state);
  bool SendPinOutputs(const CmbStateData& state);
  bool SendDisplay(const CmbStateBody& state);
  bool SendDisplaySettings(const CmbStateBody& state);
  bool SendImageStart();
  bool SendImageChunks(int32_t n);
  float TransferPercent();
  void SetStatus(int32_t result);

  // Transports' threads.
  void Receive(const uint8_t* frame);
  void DrainReceive();
  void Dispatch(const CmbFrame& frame);

  void ClearSnapshots();
  void QueueStateIfRunning();
  void PushSnapshot(const CmbStateBody& body);
  void PopSnapshot(CmbStateBody& out);

  bool HelloAwaited() const { return helloAwaited_; }
  // The frames read and acted on (or ignored) since the start; tests wait on it.
  uint32_t DispatchedCount() const { return dispatched_; }
  void SendBurst();

  // For tests and the progress display.
  size_t SnapshotCount();
  size_t SendQueueCount() { return send_.Count(); }
  int32_t Unacknowledged() { return send_.Unacknowledged(); }
  CmbStateBody StateImage();

  // Snapshots kept for a user-interface thread that has stopped reading.
  static constexpr size_t kMaxSnapshots = 64;

 private:
  CmbLink() = default;
  bool Queue(const CmbFrame& frame);
  bool SendTextFrames(uint8_t first, uint8_t more, uint8_t b1, uint8_t b2, const uint8_t* text,
                      size_t length);
  bool StopNow();
  bool OpenSequence(bool transfer, const uint8_t* image, size_t blockSize);

  // The board's frames, one handler per type.
  void OnAck(const CmbFrame& frame);
  void OnHello(const CmbFrame& frame);
  void OnSensors(const CmbFrame& frame);
  void OnPins(const CmbFrame& frame);
  void OnReadyForSetup(const CmbFrame& frame);
  void OnError(const CmbFrame& frame);
  void OnBoardError(const CmbFrame& frame);
  void OnStateFrame(const CmbFrame& frame);
  void OnChunkRequest(const CmbFrame& frame);
  void OnRunning(const CmbFrame& frame);
  void OnRadio(const CmbFrame& frame);

  // Snapshots.
  std::mutex snapshotLock_;
  std::deque<std::unique_ptr<CmbStateData>> snapshots_;
  CmbStateBody lastKnown_;

  CmbFrameQueue receive_{4096};
  CmbFrameQueue send_{1024};
  std::atomic<bool> helloAwaited_{false};
  std::atomic<bool> calibrateCompass_{false};

  // The state image: inputs written by the dispatcher, outputs by the user-interface thread.
  std::mutex imageLock_;
  CmbStateBody image_;

  std::mutex linkLock_;

  // Transfer record.
  std::atomic<bool> transferPending_{false};
  const uint8_t* transferImage_ = nullptr;
  uint32_t transferSize_ = 0;
  std::atomic<uint32_t> chunkCount_{0};
  std::atomic<uint32_t> dispatched_{0};
  std::atomic<uint32_t> chunksSent_{0};
};
