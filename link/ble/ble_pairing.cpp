/*
 * Runs discovery between Begin and End, while repeated calls to Poll look through BlueZ's current
 * objects for new boards. Each pairing blocks a thread of its own, and its outcome goes into the
 * failure list and the finished count, which lock_ guards and End leaves in place.
 */
#include "link/ble/ble_pairing.h"

#include <utility>

#include "link/ble/bluez.h"

namespace {

constexpr int kPairMs = 60000;  // the user may have to confirm a passkey
constexpr const char* kPrefix = "BBC micro:bit";

}  // namespace

CmbBlePairing::~CmbBlePairing() {
  End();
}

bool CmbBlePairing::Begin() {
  End();
  CmbBluez& bluez = CmbBluez::Instance();
  if (!bluez.Available()) return false;
  for (const CmbBluezObject& o : bluez.Objects())
    if (o.adapter && bluez.Call(o.path, "org.bluez.Adapter1", "StartDiscovery", nullptr, 5000))
      adapters_.push_back(o.path);
  active_ = true;
  return true;
}

void CmbBlePairing::Poll() {
  if (!active_) return;
  for (const CmbBluezObject& o : CmbBluez::Instance().Objects()) {
    // The insert into tried_ comes last, so a board is marked only once it passes the other tests;
    // one whose name arrives late is still picked up by a later Poll.
    if (!o.device || o.paired || o.name.rfind(kPrefix, 0) != 0 ||
        !tried_.insert(o.path).second)
      continue;
    threads_.emplace_back([this, path = o.path, name = o.name] {
      std::string error;
      bool ok = CmbBluez::Instance().Call(path, "org.bluez.Device1", "Pair", nullptr, kPairMs,
                                          &error);
      std::lock_guard guard(lock_);
      if (!ok) failures_.push_back(name + ": " + error);
      ++finished_;
    });
  }
}

void CmbBlePairing::End() {
  // The threads use this object, so they are joined before anything is cleared; End can therefore
  // block for as long as a pairing call may take.
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
  if (active_)
    for (const std::string& a : adapters_)
      CmbBluez::Instance().Call(a, "org.bluez.Adapter1", "StopDiscovery", nullptr, 5000);
  adapters_.clear();
  tried_.clear();
  active_ = false;
}

std::vector<std::string> CmbBlePairing::TakeFailures() {
  std::lock_guard guard(lock_);
  return std::exchange(failures_, {});
}

size_t CmbBlePairing::Finished() {
  std::lock_guard guard(lock_);
  return finished_;
}
