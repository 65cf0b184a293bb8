#pragma once
// Pairing a micro:bit through BlueZ: discovery on the adapters finds a board that is in
// pairing mode, and BlueZ pairs it through the pairing agent that the desktop has registered.
// Korvane registers no agent of its own: where the system offers none, the pairing fails
// and says so instead of going on without security.
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class CmbBlePairing {
 public:
  CmbBlePairing() = default;
  ~CmbBlePairing();
  CmbBlePairing(const CmbBlePairing&) = delete;
  CmbBlePairing& operator=(const CmbBlePairing&) = delete;

  // Starts discovery on every adapter; false when Bluetooth is unavailable.
  bool Begin();
  // Asks BlueZ to pair each unpaired board named "BBC micro:bit..." that has appeared, once
  // each, on a thread of its own (the agent may wait for the user).
  void Poll();
  // Stops discovery and waits for the pairings under way.
  void End();

  bool Active() const { return active_; }
  // The boards BlueZ refused to pair, each "name: reason"; taken by the call.
  std::vector<std::string> TakeFailures();
  // Pairings that have finished, successful or not.
  size_t Finished();

 private:
  bool active_ = false;
  std::vector<std::string> adapters_;
  std::set<std::string> tried_;
  std::vector<std::thread> threads_;
  std::mutex lock_;
  std::vector<std::string> failures_;
  size_t finished_ = 0;
};
