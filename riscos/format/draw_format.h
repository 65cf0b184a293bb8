#pragma once
// RISC OS Draw diagrams as the six libraries exchange them: records, constants and the
// bounded readers that every walker of outside bytes goes through.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/global_memory.h"
#include "riscos/format/win_types.h"

// 46080 draw units per inch; 256 draw units per OS unit.
inline constexpr int32_t kDrawUnitsPerInch = 46080;
inline constexpr int32_t kDrawUnitsPerOsUnit = 256;
inline constexpr uint32_t kDrawNone = 0xFFFFFFFFu;  // colour word: transparent
inline constexpr int32_t kDrawHeaderSize = 40;
inline constexpr int32_t kDrawObjectHeaderSize = 24;  // type, size, box
inline constexpr int32_t kDrawEmptyLow = 0x7FFFFFFF;
inline constexpr int32_t kDrawEmptyHigh = static_cast<int32_t>(0x80000000u);

enum DrawObjectType : int32_t {
  kDrawFontTable = 0,
  kDrawText = 1,
  kDrawPath = 2,
  kDrawSprite = 5,
  kDrawGroup = 6,
  kDrawTagged = 7,
  kDrawOptions = 11,
  kDrawTransformedText = 12,
  kDrawTransformedSprite = 13,
  kDrawOldWinFontTable = 768,
  kDrawOldDib = 769,
  kDrawWinFontTable = 784,
  kDrawDib = 785,
};

// Path element tags.
enum DrawPathTag : int32_t {
  kDrawPathEnd = 0,
  kDrawPathMove = 2,
  kDrawPathClose = 5,
  kDrawPathBezier = 6,
  kDrawPathLine = 8,
};

// a..d are 16.16; e, f are translations in output units.
struct DrawTransform {
  int32_t a, b, c, d, e, f;
};
static_assert(sizeof(DrawTransform) == 24);
inline constexpr DrawTransform kDrawIdentity{0x10000, 0, 0, 0x10000, 0, 0};

// The in-memory diagram: a moveable global block and the bytes of it in use.
struct DrawDiag {
  HGLOBAL handle;
  int32_t size;
};

// The caller's error record: a code and a message buffer (256 bytes in all).
struct DrawError {
  int32_t code;
  char message[252];
};
static_assert(sizeof(DrawError) == 256);

struct DrawBuffer {
  HGLOBAL handle;
  void* pointer;
  int32_t size;
};

struct DrawBox {
  int32_t x0, y0, x1, y1;
};
static_assert(sizeof(DrawBox) == 16);

struct DrawFileHeader {
  char magic[4];  // "Draw"
  int32_t major;  // 201
  int32_t minor;  // 0
  char creator[12];
  DrawBox box;
};
static_assert(sizeof(DrawFileHeader) == 40);

struct DrawObjectHeader {
  int32_t type;
  int32_t size;
  DrawBox box;  // absent in type 0
};
static_assert(sizeof(DrawObjectHeader) == 24);

struct DrawTextObject {
  DrawObjectHeader header;
  uint32_t colour;
  uint32_t background;
  int32_t style;  // bits 0-7 font number
  int32_t xsize;
  int32_t ysize;
  int32_t x, y;  // base line start
  // zero-terminated text follows
};
static_assert(sizeof(DrawTextObject) == 52);

struct DrawTransformedTextObject {
  DrawObjectHeader header;
  DrawTransform matrix;
  int32_t font_flags;
  uint32_t colour;
  uint32_t background;
  int32_t style;
  int32_t xsize;
  int32_t ysize;
  int32_t x, y;
  // zero-terminated text follows
};
static_assert(sizeof(DrawTransformedTextObject) == 80);

struct DrawPathObject {
  DrawObjectHeader header;
  uint32_t fill;
  uint32_t outline;
  int32_t width;
  uint32_t style;  // DrawPathStyle bits
  // optional dash pattern, then the elements
};
static_assert(sizeof(DrawPathObject) == 40);

// Bits of the path style word.
inline constexpr uint32_t kDrawStyleJoinMask = 0x03;
inline constexpr uint32_t kDrawStyleEndCapShift = 2;
inline constexpr uint32_t kDrawStyleStartCapShift = 4;
inline constexpr uint32_t kDrawStyleEvenOdd = 0x40;
inline constexpr uint32_t kDrawStyleDashed = 0x80;
inline constexpr uint32_t kDrawStyleTriWidthShift = 16;
inline constexpr uint32_t kDrawStyleTriLengthShift = 24;

struct SpriteHeader {
  int32_t next;
  char name[12];
  int32_t width_words_1;
  int32_t height_rows_1;
  int32_t first_bit;
  int32_t last_bit;
  int32_t image;
  int32_t mask;
  int32_t mode;
  // palette when image > 44
};
static_assert(sizeof(SpriteHeader) == 44);

struct WinFontEntry {
  int16_t number;
  int16_t height;
  int16_t width;
  int16_t escapement;
  int16_t orientation;
  int16_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strike_out;
  uint8_t char_set;
  uint8_t out_precision;
  uint8_t clip_precision;
  uint8_t quality;
  uint8_t pitch_and_family;
  char face[32];
};
static_assert(sizeof(WinFontEntry) == 52);
inline constexpr int32_t kWinFontTableEntriesAt = 24;

inline constexpr int32_t kDrawOptionsSize = 88;
inline constexpr int32_t kDrawGroupChildrenAt = 36;
inline constexpr int32_t kDrawTaggedInnerAt = 28;

// True for every object type whose box takes part in bounding boxes and clipping.
inline bool DrawTypeHasBbox(int32_t type) {
  return type != kDrawFontTable && type != kDrawOptions && type != kDrawWinFontTable;
}

// Every type except the font table carries the 16 box bytes, even where they mean nothing.
inline int32_t DrawMinimumObjectSize(int32_t type) {
  return type == kDrawFontTable ? 8 : kDrawObjectHeaderSize;
}

// Little-endian reads and writes at any alignment; the diagram's bytes come from files.
inline int32_t DrawGetWord(const void* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return static_cast<int32_t>(v);
}
inline void DrawPutWord(void* at, int32_t value) { std::memcpy(at, &value, 4); }

// A bounded view of bytes: every read checks its range, with overflow-safe arithmetic.
struct DrawBytes {
  const uint8_t* data = nullptr;
  uint32_t size = 0;

  bool Has(uint32_t offset, uint32_t bytes) const {
    return offset <= size && bytes <= size - offset;
  }
  bool Word(uint32_t offset, int32_t* out) const {
    if (!Has(offset, 4)) return false;
    *out = DrawGetWord(data + offset);
    return true;
  }
  // Length of the zero-terminated string at offset, when its terminator lies in range.
  bool StringLength(uint32_t offset, uint32_t* length) const {
    if (offset >= size) return false;
    const void* zero = std::memchr(data + offset, 0, size - offset);
    if (!zero) return false;
    *length = static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - (data + offset));
    return true;
  }
  DrawBytes Sub(uint32_t offset, uint32_t bytes) const {
    if (!Has(offset, bytes)) return {};
    return {data + offset, bytes};
  }
};

// One object met by a walk: offsets count from the start of the diagram.
struct DrawObjectRef {
  uint32_t offset = 0;
  int32_t type = 0;
  uint32_t size = 0;
};

// Walks the objects from `first` up to `end` (the diagram's size, or a group's end).
// Stops at an object smaller than its type allows or one that reaches past `end`, and
// treats the list as ending there.
class DrawObjectWalk {
 public:
  DrawObjectWalk(DrawBytes diagram, uint32_t first, uint32_t end)
      : bytes_(diagram), next_(first), end_(end < diagram.size ? end : diagram.size) {}

  bool Next(DrawObjectRef* object) {
    if (done_ || next_ >= end_ || end_ - next_ < 8) return Finish();
    int32_t type = DrawGetWord(bytes_.data + next_);
    int32_t size = DrawGetWord(bytes_.data + next_ + 4);
    if (size < DrawMinimumObjectSize(type)) return Finish();
    if (static_cast<uint32_t>(size) > end_ - next_) return Finish();
    object->offset = next_;
    object->type = type;
    object->size = static_cast<uint32_t>(size);
    next_ += static_cast<uint32_t>(size);
    return true;
  }
  // The offset where the walk stopped: `end` for a well-formed list.
  uint32_t StoppedAt() const { return next_; }

 private:
  bool Finish() {
    done_ = true;
    return false;
  }
  DrawBytes bytes_;
  uint32_t next_;
  uint32_t end_;
  bool done_ = false;
};

// One font table entry: a number and a name inside the object.
struct DrawFontEntry {
  uint8_t number = 0;
  const char* name = nullptr;
  uint32_t length = 0;
};

// Entries of a font table (type 0) object, never reading past it: an entry is taken while
// its position is less than the object size minus 3 (the padding is never an entry) and
// only when its name is terminated inside the object.
class DrawFontTableWalk {
 public:
  explicit DrawFontTableWalk(DrawBytes object) : object_(object) {}

  bool Next(DrawFontEntry* entry) {
    if (object_.size < 8 || position_ + 3 >= object_.size) return false;
    uint32_t length = 0;
    if (!object_.StringLength(position_ + 1, &length)) return false;
    entry->number = object_.data[position_];
    entry->name = reinterpret_cast<const char*>(object_.data + position_ + 1);
    entry->length = length;
    position_ += length + 2;
    return true;
  }

 private:
  DrawBytes object_;
  uint32_t position_ = 8;
};

// The offset of the first path element: after the dash pattern when the style has one.
// 0 when the object is too short for the header it claims.
inline uint32_t DrawPathElementsAt(DrawBytes object) {
  int32_t style = 0;
  if (!object.Word(36, &style)) return 0;
  if (!(style & kDrawStyleDashed)) return 40;
  int32_t count = 0;
  if (!object.Word(44, &count) || count < 0) return 0;
  if (static_cast<uint32_t>(count) > (object.size - 48) / 4) return 0;
  return 48 + 4 * static_cast<uint32_t>(count);
}
