#pragma once
// Starts a private message bus and the BlueZ stand-in on it (bluez_standin.py), points the
// link's BlueZ connection at that bus, and steers the stand-in. Stops both when it goes.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct BluezStandinDevice {
  std::string name;
  std::string address;  // "C4:7A:1B:2C:3D:4E"
  bool paired = true;
  bool uart = true;  // offers the board firmware's UART service
};

class BluezStandin {
 public:
  BluezStandin() = default;
  ~BluezStandin();
  BluezStandin(const BluezStandin&) = delete;
  BluezStandin& operator=(const BluezStandin&) = delete;

  // `ptyPath` is the simulated board's terminal (empty: no relay). False when the bus or
  // the stand-in did not come up.
  bool Start(const std::string& ptyPath, const std::vector<BluezStandinDevice>& devices);
  void Stop();
  const std::string& BusAddress() const { return address_; }
  static std::string DevicePath(const std::string& address);

  // The method calls the stand-in has answered, oldest first ("Connect /org/...",
  // "WriteValue command 20", "StartNotify <uuid>", "Pair /org/...").
  std::vector<std::string> Calls();
  size_t CountCalls(const std::string& prefix);
  // The connected device goes out of reach.
  void Drop();
  // A raw notification of the UART, of any length.
  void Notify(const std::vector<uint8_t>& value);
  // "agent": pairing succeeds through the system's agent; anything else refuses it.
  void SetPairMode(const std::string& mode);
  void AddDevice(const BluezStandinDevice& device);

 private:
  pid_t bus_ = -1;
  pid_t standin_ = -1;
  std::string address_;
};
