#pragma once
// Small Draw diagrams built in code for the tests, and a holder for them as moveable blocks.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "riscos/quillon/quillon.h"

class TestDiagram {
 public:
  TestDiagram() {
    bytes_.resize(40);
    std::memcpy(bytes_.data(), "Draw", 4);
    Put(4, 201);
    Put(8, 0);
    std::memcpy(bytes_.data() + 12, "Test        ", 12);
    SetBox(kDrawEmptyLow, kDrawEmptyLow, kDrawEmptyHigh, kDrawEmptyHigh);
  }
  void SetBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Put(24, x0);
    Put(28, y0);
    Put(32, x1);
    Put(36, y1);
  }
  // Appends an object's words; its size word is filled in. Returns its offset.
  uint32_t Add(std::vector<int32_t> words) {
    uint32_t at = static_cast<uint32_t>(bytes_.size());
    words[1] = static_cast<int32_t>(words.size() * 4);
    for (int32_t w : words) Append(w);
    return at;
  }
  uint32_t AddRaw(const std::vector<uint8_t>& raw) {
    uint32_t at = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
    return at;
  }
  // A font table of (number, name) entries, zero padded to a word.
  uint32_t AddFontTable(const std::vector<std::pair<uint8_t, std::string>>& fonts) {
    std::vector<uint8_t> raw(8, 0);
    for (auto& [number, name] : fonts) {
      raw.push_back(number);
      raw.insert(raw.end(), name.begin(), name.end());
      raw.push_back(0);
    }
    while (raw.size() % 4) raw.push_back(0);
    int32_t size = static_cast<int32_t>(raw.size());
    std::memcpy(raw.data() + 4, &size, 4);
    return AddRaw(raw);
  }
  // A closed rectangle path in draw units with the given fill and outline colour words.
  uint32_t AddRectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t fill,
                        uint32_t outline, int32_t width = 0) {
    return Add({kDrawPath, 0, x0, y0, x1, y1, static_cast<int32_t>(fill),
                static_cast<int32_t>(outline), width, 0, kDrawPathMove, x0, y0, kDrawPathLine, x1,
                y0, kDrawPathLine, x1, y1, kDrawPathLine, x0, y1, kDrawPathClose, kDrawPathEnd});
  }
  void Put(uint32_t at, int32_t v) { std::memcpy(bytes_.data() + at, &v, 4); }
  int32_t Get(uint32_t at) const {
    int32_t v;
    std::memcpy(&v, bytes_.data() + at, 4);
    return v;
  }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  void Append(int32_t w) {
    uint8_t b[4];
    std::memcpy(b, &w, 4);
    bytes_.insert(bytes_.end(), b, b + 4);
  }
  std::vector<uint8_t> bytes_;
};

// A caller's diagram record over a moveable block holding a copy of the bytes.
class HeldDiagram {
 public:
  explicit HeldDiagram(const std::vector<uint8_t>& bytes) {
    diag_.handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    diag_.size = static_cast<int32_t>(bytes.size());
    if (!bytes.empty()) {
      void* p = GlobalLock(diag_.handle);
      std::memcpy(p, bytes.data(), bytes.size());
      GlobalUnlock(diag_.handle);
    }
  }
  ~HeldDiagram() { GlobalFree(diag_.handle); }
  HeldDiagram(const HeldDiagram&) = delete;
  HeldDiagram& operator=(const HeldDiagram&) = delete;
  DrawDiag* get() { return &diag_; }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(static_cast<size_t>(diag_.size));
    void* p = GlobalLock(diag_.handle);
    if (!out.empty()) std::memcpy(out.data(), p, out.size());
    GlobalUnlock(diag_.handle);
    return out;
  }
  int32_t Word(uint32_t at) const {
    std::vector<uint8_t> b = Bytes();
    int32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
  }

 private:
  DrawDiag diag_{};
};
