/*
 * Builds Draw objects as byte vectors and keeps a diagram in a global memory block that lives as
 * long as its TestDiag. The builders fill in type, size and box words themselves, and DrawObj_Add
 * then copies the finished bytes into the block. Reads go through a fresh copy, so a vector from
 * Bytes does not follow later edits.
 */
#pragma once
// Small Draw diagrams and objects built in code for the tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "riscos/marrowick/marrowick.h"
#include "riscos/format/draw_format.h"

// A moveable block with an empty diagram in it; frees the block at the end.
class TestDiag {
 public:
  explicit TestDiag(const char* creator = "test") {
    d_.handle = GlobalAlloc(GMEM_MOVEABLE, 40);
    d_.size = 0;
    DrawObj_NewDiag(&d_, creator, nullptr);
  }
  // Entry points write a reallocated handle back into d_, so this frees the current block. Copying
  // is disabled because two owners would free the same one.
  ~TestDiag() { GlobalFree(d_.handle); }
  TestDiag(const TestDiag&) = delete;
  TestDiag& operator=(const TestDiag&) = delete;

  DrawDiag* get() { return &d_; }
  std::vector<uint8_t> Bytes() const {
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(d_.handle));
    std::vector<uint8_t> v(p, p + d_.size);
    GlobalUnlock(d_.handle);
    return v;
  }
  int32_t Word(int32_t at) const {
    std::vector<uint8_t> b = Bytes();
    // A word past the end reads as 0, so a wrong offset fails an expectation instead of reading
    // outside the copy.
    return at + 4 <= static_cast<int32_t>(b.size()) ? DrawGetWord(b.data() + at) : 0;
  }
  int32_t Add(const std::vector<uint8_t>& object) {
    // An append lands at the old end. 0 can signal failure because the header occupies that
    // offset.
    int32_t at = d_.size;
    return DrawObj_Add(&d_, -2, object.data(), TRUE) ? at : 0;
  }

 private:
  DrawDiag d_;
};

inline void Put(std::vector<uint8_t>& v, size_t at, int32_t w) {
  // Growing on demand lets SquarePath append words by writing at the current end.
  if (v.size() < at + 4) v.resize(at + 4, 0);
  std::memcpy(v.data() + at, &w, 4);
}

inline std::vector<uint8_t> TextObject(const std::string& text, int32_t font, int32_t xsize,
                                       int32_t ysize, int32_t x, int32_t y) {
  // Leaves room for at least one zero byte, rounded to a word: 5 letters take 8 bytes, and 4 also
  // take 8.
  std::vector<uint8_t> o(52 + ((text.size() + 4) & ~size_t{3}), 0);
  Put(o, 0, kDrawText);
  Put(o, 4, static_cast<int32_t>(o.size()));
  Put(o, 8, x);
  Put(o, 12, y);
  Put(o, 16, x + xsize * static_cast<int32_t>(text.size()));
  Put(o, 20, y + ysize);
  Put(o, 24, 0);                                  // black
  Put(o, 28, static_cast<int32_t>(0xFFFFFF00u));  // on white
  Put(o, 32, font);
  Put(o, 36, xsize);
  Put(o, 40, ysize);
  Put(o, 44, x);
  Put(o, 48, y);
  std::memcpy(o.data() + 52, text.data(), text.size());
  return o;
}

// A filled square path from (x, y) with side s.
inline std::vector<uint8_t> SquarePath(int32_t x, int32_t y, int32_t s, int32_t width = 0) {
  std::vector<uint8_t> o(40);
  Put(o, 0, kDrawPath);
  Put(o, 8, x);
  Put(o, 12, y);
  Put(o, 16, x + s);
  Put(o, 20, y + s);
  Put(o, 24, 0x0000FF00);
  Put(o, 28, static_cast<int32_t>(kDrawNone));
  Put(o, 32, width);
  Put(o, 36, 0);
  const int32_t elements[] = {kDrawPathMove,  x,           y,     kDrawPathLine, x + s, y,
                              kDrawPathLine,  x + s,       y + s, kDrawPathLine, x,     y + s,
                              kDrawPathClose, kDrawPathEnd};
  for (int32_t e : elements) Put(o, o.size(), e);
  // Written last, once the elements are in: 40 bytes of header and 14 words make 96.
  Put(o, 4, static_cast<int32_t>(o.size()));
  return o;
}

inline std::vector<uint8_t> Group(const std::vector<std::vector<uint8_t>>& children) {
  std::vector<uint8_t> o(36, 0);
  Put(o, 0, kDrawGroup);
  for (const auto& c : children) o.insert(o.end(), c.begin(), c.end());
  Put(o, 4, static_cast<int32_t>(o.size()));
  // The low corner is above the high one, so the group has no extent until it is rebound.
  Put(o, 8, kDrawEmptyLow);
  Put(o, 12, kDrawEmptyLow);
  Put(o, 16, kDrawEmptyHigh);
  Put(o, 20, kDrawEmptyHigh);
  return o;
}

inline LOGFONTA SansFont() {
  LOGFONTA f{};
  f.lfWeight = 400;
  f.lfPitchAndFamily = 34;
  std::strcpy(f.lfFaceName, "Liberation Sans");
  return f;
}
