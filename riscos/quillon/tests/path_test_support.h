/*
 * Builds a diagram in memory, renders it and lets a test read the pixels back. Diagram collects a
 * 40-byte header and the objects appended to it as raw bytes. Render copies them into a fresh Held
 * block, passes its record to Draw_RenderDiag with the 1:1 transform and the Surface's clip box,
 * and frees the block on return. The Diagram stays unchanged and can be rendered again, while
 * renders onto the same Surface lie on top of each other.
 */
#pragma once
// Helpers of the path and text render tests: diagrams built word by word, held in moveable
// blocks, drawn on a white image surface, and probes of what landed where.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "riscos/quillon/quillon.h"

namespace path_test {

inline constexpr uint32_t kRedWord = 0x0000FF00u;  // colour words are 0xBBGGRR00
inline constexpr uint32_t kBlueWord = 0xFF000000u;
// Pixels read back are 0x00BBGGRR, the colour word shifted right by 8 bits: 0x0000FF00 becomes
// 0x0000FF.
inline constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

class Diagram {
 public:
  Diagram() {
    // The 40 zero bytes must exist first, because Put overwrites bytes in place and does not grow
    // the buffer.
    bytes_.assign(40, 0);
    std::memcpy(bytes_.data(), "Draw", 4);
    Put(4, 201);
    std::memcpy(bytes_.data() + 12, "PathTests   ", 12);
    Put(24, INT32_MIN);  // the header box covers everything
    Put(28, INT32_MIN);
    Put(32, INT32_MAX);
    Put(36, INT32_MAX);
  }
  // Appends an object; its size word (the second) is filled in. Returns its offset.
  uint32_t Add(std::vector<int32_t> words) {
    uint32_t at = uint32_t(bytes_.size());
    // The vector is a copy, so the caller's words keep their placeholder. It needs at least two
    // words, and sizes of objects nested inside it are left as they are.
    words[1] = int32_t(words.size() * 4);
    for (int32_t w : words) Append(w);
    return at;
  }
  // A path object with a box that covers everything, so that clipping never skips it.
  uint32_t AddPath(uint32_t fill, uint32_t outline, int32_t width, uint32_t style,
                   const std::vector<int32_t>& dash, const std::vector<int32_t>& elements) {
    // The halved limits keep the box's width within 32 bits: INT32_MAX / 2 - INT32_MIN / 2 is
    // exactly INT32_MAX. The 0 after the tag is the size that Add fills in.
    std::vector<int32_t> w = {kDrawPath,     0,
                              INT32_MIN / 2, INT32_MIN / 2,
                              INT32_MAX / 2, INT32_MAX / 2,
                              int32_t(fill), int32_t(outline),
                              width,         int32_t(style)};
    // The dash words go between the style word and the elements. The caller must also set the dash
    // bit in style, or they would be taken for path elements.
    w.insert(w.end(), dash.begin(), dash.end());
    w.insert(w.end(), elements.begin(), elements.end());
    return Add(w);
  }
  uint32_t AddText(uint32_t colour, int32_t font, int32_t xsize, int32_t ysize, int32_t x,
                   int32_t y, const std::string& text, int32_t box_x0, int32_t box_x1) {
    // The box reaches one ysize above and below the baseline point, while its x range comes from
    // the caller, so a test can choose what clipping sees.
    std::vector<int32_t> w = {
        kDrawText, 0,    box_x0, y - ysize, box_x1, y + ysize, int32_t(colour),
        -1,        font, xsize,  ysize,     x,      y};
    AppendText(&w, text);
    return Add(w);
  }
  uint32_t AddTransformedText(const DrawTransform& m, uint32_t colour, int32_t font, int32_t xsize,
                              int32_t ysize, int32_t x, int32_t y, const std::string& text) {
    // The six matrix words follow the box directly, ahead of the words that a plain text object
    // has.
    std::vector<int32_t> w = {kDrawTransformedText,
                              0,
                              INT32_MIN / 2,
                              INT32_MIN / 2,
                              INT32_MAX / 2,
                              INT32_MAX / 2,
                              m.a,
                              m.b,
                              m.c,
                              m.d,
                              m.e,
                              m.f,
                              0,
                              int32_t(colour),
                              -1,
                              font,
                              xsize,
                              ysize,
                              x,
                              y};
    AppendText(&w, text);
    return Add(w);
  }
  // A Windows font table with (number, face) entries.
  uint32_t AddWinFontTable(const std::vector<std::pair<int16_t, std::string>>& fonts) {
    std::vector<uint8_t> raw(24, 0);
    // The size word counts 24 header bytes and 52 per font, so two fonts give 128. It agrees with
    // the bytes appended below only while WinFontEntry is 52 bytes long.
    int32_t header[6] = {kDrawWinFontTable, int32_t(24 + 52 * fonts.size()),
                         kDrawEmptyLow,     kDrawEmptyLow,
                         kDrawEmptyHigh,    kDrawEmptyHigh};
    std::memcpy(raw.data(), header, sizeof header);
    for (auto& [number, face] : fonts) {
      WinFontEntry e{};
      e.number = number;
      e.weight = 400;
      // Copies at most one byte less than the field holds. As the entry starts zeroed, a longer
      // name is cut and still ends in a zero byte.
      std::strncpy(e.face, face.c_str(), sizeof e.face - 1);
      const auto* p = reinterpret_cast<const uint8_t*>(&e);
      raw.insert(raw.end(), p, p + sizeof e);
    }
    uint32_t at = uint32_t(bytes_.size());
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
    return at;
  }
  // Writes over four existing bytes, so at + 4 must not pass the end of the buffer.
  void Put(uint32_t at, int32_t v) { std::memcpy(bytes_.data() + at, &v, 4); }
  int32_t Get(uint32_t at) const {
    int32_t v;
    std::memcpy(&v, bytes_.data() + at, 4);
    return v;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void Append(int32_t w) {
    uint8_t b[4];
    std::memcpy(b, &w, 4);
    bytes_.insert(bytes_.end(), b, b + 4);
  }
  static void AppendText(std::vector<int32_t>* w, const std::string& text) {
    std::vector<uint8_t> t(text.begin(), text.end());
    // The ending zero is added before the padding, so a text that already fills its words grows by
    // one more: three characters take one word, four take two.
    t.push_back(0);
    while (t.size() % 4) t.push_back(0);
    for (size_t i = 0; i < t.size(); i += 4) {
      int32_t v;
      std::memcpy(&v, t.data() + i, 4);
      w->push_back(v);
    }
  }
  std::vector<uint8_t> bytes_;
};

// The caller's record over a moveable block holding a copy of the diagram.
class Held {
 public:
  // The block is locked just for the copy, so the record is handed on with its block unlocked.
  explicit Held(const std::vector<uint8_t>& bytes) {
    diag_.handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    diag_.size = int32_t(bytes.size());
    std::memcpy(GlobalLock(diag_.handle), bytes.data(), bytes.size());
    GlobalUnlock(diag_.handle);
  }
  ~Held() { GlobalFree(diag_.handle); }
  // A copy would hold the same handle, and the block would be freed twice.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  DrawDiag* get() { return &diag_; }
  // Reads the block itself, so it shows changes made there after the copy, which Diagram's Get
  // cannot.
  int32_t Word(uint32_t at) {
    int32_t v;
    std::memcpy(&v, static_cast<uint8_t*>(GlobalLock(diag_.handle)) + at, 4);
    GlobalUnlock(diag_.handle);
    return v;
  }

 private:
  DrawDiag diag_{};
};

class Surface {
 public:
  Surface(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // This context paints the white ground and is released before the device context is made on
    // the same surface.
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    dc_ = GdiCreateSurfaceDC(surface_, 96, 0);
    clip_[2] = width;
    clip_[3] = height;
  }
  ~Surface() {
    // The device context goes first because it draws on the surface.
    DeleteDC(dc_);
    cairo_surface_destroy(surface_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  HDC dc() const { return dc_; }
  const int32_t* clip() const { return clip_; }
  COLORREF At(int x, int y) const { return GdiGetDevicePixel(dc_, x, y); }
  // x1 and y1 are exclusive, so (0, 20, 60, 21) counts the single row 20.
  int Count(COLORREF c, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) == c;
    return n;
  }
  int Count(COLORREF c) const { return Count(c, 0, 0, width_, height_); }
  // The box of the pixels that are not white: left, top, right, bottom (exclusive).
  bool Ink(int box[4]) const {
    bool any = false;
    // The box starts inside out, so the first inked pixel sets all four sides. A blank surface
    // returns false and leaves it that way.
    box[0] = width_, box[1] = height_, box[2] = box[3] = -1;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) != kWhite) {
          any = true;
          box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
          box[2] = std::max(box[2], x + 1), box[3] = std::max(box[3], y + 1);
        }
    return any;
  }

 private:
  int width_, height_;
  int32_t clip_[4] = {0, 0, 0, 0};
  cairo_surface_t* surface_;
  HDC dc_;
};

// Draw units to device pixels at 1:1 with y growing downwards: a point (x, y) in draw
// units lands on pixel (x / 256, y / 256).
inline constexpr DrawTransform kOneToOne{0x10000, 0, 0, 0x10000, 0, 0};
inline constexpr int32_t kPixel = 256;

inline BOOL Render(const Diagram& d, Surface& s, DrawError* error = nullptr) {
  Held held(d.bytes());
  // Takes the error of callers that pass none, so Draw_RenderDiag gets a record to write to in
  // either case.
  DrawError scratch{};
  return Draw_RenderDiag(held.get(), s.dc(), s.clip(), &kOneToOne, error ? error : &scratch);
}

}  // namespace path_test
