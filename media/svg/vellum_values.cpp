// Attribute value syntaxes: lengths, colours, transform lists and path data. Numbers follow
// the C library's float syntax (strtof, as scanf's %f reads them).
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/svg/vellum_internal.h"

namespace {

void SkipSpace(const char*& p) {
  while (*p != 0 && std::isspace(static_cast<unsigned char>(*p))) ++p;
}

// strtof skips leading white space itself. The cursor moves only on success, which lets callers
// try another reading from the same place.
bool Number(const char*& p, float& value) {
  char* end = nullptr;
  value = std::strtof(p, &end);
  if (end == p) return false;
  p = end;
  return true;
}

// An arc's flag is one character, so "105" is a flag 1, a flag 0 and the number 5: optimised
// files run the flags into the next number.
bool Flag(const char*& p, float& value) {
  if (*p != '0' && *p != '1') return false;
  value = static_cast<float>(*p - '0');
  ++p;
  return true;
}

// n numbers, white space allowed between and after them (scanf's "%f %f ... %n"); bit i of
// `flags` marks value i as a flag.
bool Numbers(const char*& p, float* values, int n, unsigned flags = 0) {
  const char* q = p;
  for (int i = 0; i < n; ++i) {
    bool read = (flags >> i & 1) ? Flag(q, values[i]) : Number(q, values[i]);
    if (!read) return false;
    SkipSpace(q);
  }
  p = q;
  return true;
}

bool StartsWith(const char* p, const char* word) {
  return std::strncmp(p, word, std::strlen(word)) == 0;
}

// "word (n numbers) " with white space allowed before "(" and after ")".
bool Term(const char*& p, const char* word, float* values, int n) {
  if (!StartsWith(p, word)) return false;
  const char* q = p + std::strlen(word);
  SkipSpace(q);
  if (*q != '(') return false;
  ++q;
  for (int i = 0; i < n; ++i) {
    if (!Number(q, values[i])) return false;
    if (i + 1 < n) SkipSpace(q);
  }
  if (*q != ')') return false;
  ++q;
  SkipSpace(q);
  p = q;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%u,%u,%u" and "%f%%,%f%%,%f%%" after "rgb(", each channel clamped to 0..255.
bool RgbIntegers(const char* p, uint32_t* colour) {
  long channel[3];
  for (int i = 0; i < 3; ++i) {
    SkipSpace(p);
    if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '+' && *p != '-') return false;
    char* end = nullptr;
    channel[i] = std::strtol(p, &end, 10);
    if (end == p) return false;
    p = end;
    if (i < 2) {
      // Text in percentages fails here, since "%" stands where the comma is expected.
      if (*p != ',') return false;
      ++p;
    }
  }
  uint32_t value = 0;
  // Packs red highest: 300,-5,16 is clamped to 255, 0, 16 and gives 0xFF0010.
  for (long c : channel) value = value << 8 | static_cast<uint32_t>(c < 0 ? 0 : c > 255 ? 255 : c);
  *colour = value;
  return true;
}

bool RgbPercentages(const char* p, uint32_t* colour) {
  float channel[3];
  for (int i = 0; i < 3; ++i) {
    if (!Number(p, channel[i]) || *p != '%') return false;
    ++p;
    if (i < 2) {
      if (*p != ',') return false;
      ++p;
    }
  }
  uint32_t value = 0;
  for (float c : channel) {
    float v = c * 255.0f / 100.0f;
    // The negated comparison also sends NaN to 0, and fractions are dropped: 50% is 127.5 and
    // becomes 127.
    value = value << 8 | static_cast<uint32_t>(!(v > 0) ? 0 : v > 255 ? 255 : static_cast<int>(v));
  }
  *colour = value;
  return true;
}

// Sets m to m times t, so t acts on a point before the transforms already in m. With translate(10
// 0) followed by scale(2), x = 1 maps to 12.
void Multiply(float* m, const float* t) {
  float a = m[0] * t[0] + m[2] * t[1], b = m[1] * t[0] + m[3] * t[1];
  float c = m[0] * t[2] + m[2] * t[3], d = m[1] * t[2] + m[3] * t[3];
  float e = m[0] * t[4] + m[2] * t[5] + m[4], f = m[1] * t[4] + m[3] * t[5] + m[5];
  // Stored only now because every sum above reads the old m.
  m[0] = a, m[1] = b, m[2] = c, m[3] = d, m[4] = e, m[5] = f;
}

struct PathWriter {
  vellum_list* list;
  bool ok = true;
  // Stops at the first failed push and clears ok, which is not set again. The list may then end in
  // a partial command, so the caller must discard it.
  void Put(std::initializer_list<float> values) {
    for (float v : values) {
      auto* slot = static_cast<float*>(vellum_list_push(list));
      if (slot == nullptr) {
        ok = false;
        return;
      }
      *slot = v;
    }
  }
};

}  // namespace

int32_t vellum_trunc(float value) {
  // NaN is the only value unequal to itself.
  if (!(value == value)) return 0;
  // This is the largest float below 2^31. Casting a float outside the int32 range is undefined,
  // hence the pinning before the cast.
  if (value >= 2147483520.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

float vellum_parse_length(const char* text, int32_t reference) {
  if (text == nullptr) return 0;
  // Exponents are left out of the run, so the "e" of "2em" starts the unit instead of being taken
  // as part of the number.
  size_t run = std::strspn(text, "0123456789+-.");
  std::string number(text, run);
  float value = static_cast<float>(std::atof(number.c_str()));
  const char* unit = text + run;
  char u0 = unit[0], u1 = u0 ? unit[1] : 0;
  if (u0 == 0) return value;
  // The reference is the length that 100% stands for: "50%" of 300 gives 150.
  if (u0 == '%') return value / 100.0f * static_cast<float>(reference);
  auto is = [&](char x, char y) { return u0 == x && u1 == y; };
  if (is('p', 'x')) return value;
  // em and ex use fixed factors and do not look at the current font size.
  if (is('e', 'm')) return value * 20.0f;
  if (is('e', 'x')) return value * 10.0f;
  // The absolute units all assume 90 per inch: a point is 90/72 = 1.25 and a millimetre 90/25.4.
  if (is('p', 't')) return value * 1.25f;
  if (is('p', 'c')) return value * 15.0f;
  if (is('m', 'm')) return value * 3.543307f;
  if (is('c', 'm')) return value * 35.43307f;
  if (is('i', 'n')) return value * 90.0f;
  return 0;
}

void vellum_parse_colour(const char* text, uint32_t* colour, vellum_parse_state* state) {
  if (text == nullptr) return;
  size_t len = std::strlen(text);
  if (len == 4 && text[0] == '#') {
    // Multiplying by 17 doubles a hex digit, so "#f80" becomes 0xFF8800.
    int r = HexDigit(text[1]), g = HexDigit(text[2]), b = HexDigit(text[3]);
    if (r >= 0 && g >= 0 && b >= 0)
      *colour = uint32_t(r * 17) << 16 | uint32_t(g * 17) << 8 | uint32_t(b * 17);
  } else if (len == 7 && text[0] == '#') {
    // All six digits are checked before colour is written, so one bad digit leaves it unchanged.
    int d[6];
    for (int i = 0; i < 6; ++i)
      if ((d[i] = HexDigit(text[1 + i])) < 0) return;
    *colour = uint32_t(d[0] * 16 + d[1]) << 16 | uint32_t(d[2] * 16 + d[3]) << 8 |
              uint32_t(d[4] * 16 + d[5]);
  } else if (len >= 10 && StartsWith(text, "rgb(") && text[len - 1] == ')') {
    if (!RgbIntegers(text + 4, colour)) RgbPercentages(text + 4, colour);
  } else if (std::strcmp(text, "none") == 0) {
    *colour = VELLUM_TRANSPARENT;
  } else if (len > 5 && StartsWith(text, "url(")) {
    // Without a state there is nowhere to look up a gradient, and the colour stays as it was.
    if (text[4] != '#' || state == nullptr) return;
    const char* id = text + 5;
    const char* close = std::strchr(id, ')');
    std::string name(id, close ? size_t(close - id) : std::strlen(id));
    // The lookup leaves its result in state, and the stop count then picks the colour. A single
    // stop is a flat colour, while two or more yield the marker that sends vellum_add_path to the
    // gradient fill.
    vellum_find_gradient(name.c_str(), state);
    if (state->stop_count == 0)
      *colour = VELLUM_TRANSPARENT;
    else if (state->stop_count == 1)
      *colour = state->stops[0].colour;
    else
      *colour = VELLUM_LINEAR_GRADIENT;
  } else if (len >= 3 && len <= 20) {
    // The length limits fit the keywords, from "red" to "lightgoldenrodyellow".
    vellum_colour_keyword(text, colour);
  }
}

void vellum_parse_transform(const char* text, float* a, float* b, float* c, float* d, float* e,
                            float* f) {
  if (text == nullptr) return;
  std::string copy(text);
  for (char& ch : copy)
    if (ch == ',') ch = ' ';
  // Starts from the caller's matrix, so the list is appended to whatever transform is already
  // there.
  float m[6] = {*a, *b, *c, *d, *e, *f};
  const char* p = copy.c_str();
  constexpr float kRadians = static_cast<float>(3.141592653589793 / 180.0);
  while (*p != 0) {
    float v[6];
    float t[6] = {1, 0, 0, 1, 0, 0};
    // Each form is tried with its exact argument count. "translate(5)" fails the two-number
    // attempt without moving p and then matches the one-number attempt.
    if (Term(p, "matrix", v, 6)) {
      for (int i = 0; i < 6; ++i) t[i] = v[i];
    } else if (Term(p, "translate", v, 2)) {
      t[4] = v[0], t[5] = v[1];
    } else if (Term(p, "translate", v, 1)) {
      t[4] = v[0];
    } else if (Term(p, "scale", v, 2)) {
      t[0] = v[0], t[3] = v[1];
    } else if (Term(p, "scale", v, 1)) {
      t[0] = t[3] = v[0];
    } else if (Term(p, "rotate", v, 3)) {
      float r = v[0] * kRadians, cs = std::cos(r), sn = std::sin(r);
      t[0] = cs, t[1] = sn, t[2] = -sn, t[3] = cs;
      // Keeps the centre (v[1], v[2]) fixed: rotate(90 10 0) gives an offset of (10, -10), and the
      // point (10, 0) maps to itself.
      t[4] = v[1] - v[1] * cs + v[2] * sn;
      t[5] = v[2] - v[1] * sn - v[2] * cs;
    } else if (Term(p, "rotate", v, 1)) {
      float r = v[0] * kRadians, cs = std::cos(r), sn = std::sin(r);
      t[0] = cs, t[1] = sn, t[2] = -sn, t[3] = cs;
    } else if (Term(p, "skewX", v, 1)) {
      t[2] = std::tan(v[0] * kRadians);
    } else if (Term(p, "skewY", v, 1)) {
      t[1] = std::tan(v[0] * kRadians);
    } else {
      // Terms read before the unknown one still count.
      break;
    }
    Multiply(m, t);
  }
  *a = m[0], *b = m[1], *c = m[2], *d = m[3], *e = m[4], *f = m[5];
}

// Turns path text into absolute move, line, cubic and close commands in one float array. On
// success the caller owns the array, which is null with length 0 when no command was read.
vellum_code vellum_parse_path_data(const char* text, float** path, uint32_t* length) {
  *path = nullptr;
  *length = 0;
  std::string copy;
  try {
    copy = text ? text : "";
  } catch (...) {
    return VELLUM_OUT_OF_MEMORY;
  }
  for (char& ch : copy)
    if (ch == ',') ch = ' ';
  // The array grows as commands are read: a short text can yield many floats.
  vellum_list* list = vellum_list_create(sizeof(float));
  if (list == nullptr) return VELLUM_OUT_OF_MEMORY;
  PathWriter out{list};
  float cx = 0, cy = 0;    // current point
  float lcx = 0, lcy = 0;  // last cubic control point
  float lqx = 0, lqy = 0;  // last quadratic control point
  const char* p = copy.c_str();
  struct Form {
    const char* letters;
    int count;
    unsigned flags;  // which of the numbers are flags
  };
  // The arc mask 0x18 sets bits 3 and 4, so its fourth and fifth values are read as one-character
  // flags.
  static constexpr Form kForms[] = {{"MmLl", 2, 0}, {"Zz", 0, 0}, {"Hh", 1, 0},
                                    {"Vv", 1, 0},   {"Cc", 6, 0}, {"Ss", 4, 0},
                                    {"Qq", 4, 0},   {"Tt", 2, 0}, {"Aa", 7, 0x18}};
  auto cubic = [&](float x1, float y1, float x2, float y2, float x, float y) {
    out.Put({float(VELLUM_PATH_BEZIER), x1, y1, x2, y2, x, y});
  };
  while (out.ok) {
    const char* q = p;
    SkipSpace(q);
    if (*q == 0) break;
    char letter = 0;
    unsigned flags = 0;
    float v[7];
    for (const Form& form : kForms) {
      const char* r = q;
      if (*r == 0 || std::strchr(form.letters, *r) == nullptr) continue;
      ++r;
      SkipSpace(r);
      // A letter with too few numbers matches no form and ends the parse below.
      if (!Numbers(r, v, form.count, form.flags)) continue;
      letter = *q;
      flags = form.flags;
      p = r;
      break;
    }
    // Unreadable data is not an error for the caller: the commands read so far are returned with
    // VELLUM_OK.
    if (letter == 0) {
      std::fprintf(stderr, "parse failed at \"%.40s\"\n", q);
      break;
    }
    bool rel = std::islower(static_cast<unsigned char>(letter)) != 0;
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Must agree with the counts in kForms, as it decides how many numbers each repeated group
    // reads.
    int count = upper == 'M' || upper == 'L'   ? 2
                : upper == 'Z'                 ? 0
                : upper == 'H' || upper == 'V' ? 1
                : upper == 'C'                 ? 6
                : upper == 'S' || upper == 'Q' ? 4
                : upper == 'T'                 ? 2
                                               : 7;
    bool first = true;
    // Further number groups repeat the command without its letter. A count of 0 must leave the
    // loop, because reading zero numbers always succeeds and a close would repeat forever.
    do {
      // Taken afresh for each group, so every relative group starts from the end of the one
      // before.
      float ox = rel ? cx : 0, oy = rel ? cy : 0;
      switch (upper) {
        case 'M':
        case 'L':
          cx = v[0] + ox, cy = v[1] + oy;
          // Only the first pair after M is a move: "M0 0 10 0" gives a move to (0, 0) and a line
          // to (10, 0).
          out.Put({float(upper == 'M' && first ? VELLUM_PATH_MOVE : VELLUM_PATH_LINE), cx, cy});
          // With both control points on the current point, a following S or T reflects to that
          // point itself.
          lcx = lqx = cx, lcy = lqy = cy;
          break;
        case 'Z':
          out.Put({float(VELLUM_PATH_CLOSE)});
          break;
        case 'H':
          cx = v[0] + ox;
          out.Put({float(VELLUM_PATH_LINE), cx, cy});
          lcx = lqx = cx, lcy = lqy = cy;
          break;
        case 'V':
          cy = v[0] + oy;
          out.Put({float(VELLUM_PATH_LINE), cx, cy});
          lcx = lqx = cx, lcy = lqy = cy;
          break;
        case 'C': {
          float x2 = v[2] + ox, y2 = v[3] + oy;
          cubic(v[0] + ox, v[1] + oy, x2, y2, v[4] + ox, v[5] + oy);
          cx = v[4] + ox, cy = v[5] + oy;
          lcx = x2, lcy = y2, lqx = cx, lqy = cy;
          break;
        }
        case 'S': {
          // Mirrors the last cubic control point through the current point: from 10 with the
          // control at 7, the new one is at 13.
          float x1 = 2 * cx - lcx, y1 = 2 * cy - lcy;
          float x2 = v[0] + ox, y2 = v[1] + oy;
          cubic(x1, y1, x2, y2, v[2] + ox, v[3] + oy);
          cx = v[2] + ox, cy = v[3] + oy;
          lcx = x2, lcy = y2, lqx = cx, lqy = cy;
          break;
        }
        case 'Q':
        case 'T': {
          float qx, qy, ex, ey;
          if (upper == 'Q') {
            qx = v[0] + ox, qy = v[1] + oy, ex = v[2] + ox, ey = v[3] + oy;
          } else {
            qx = 2 * cx - lqx, qy = 2 * cy - lqy, ex = v[0] + ox, ey = v[1] + oy;
          }
          // Raises the quadratic to an equal cubic by placing each control point two thirds of the
          // way from an end to q. From 0 through 3 to 6, the controls are 2 and 4.
          cubic((cx + 2 * qx) / 3, (cy + 2 * qy) / 3, (ex + 2 * qx) / 3, (ey + 2 * qy) / 3, ex, ey);
          cx = ex, cy = ey;
          // Keeps the quadratic control, reflected or not, so that a chain of T commands mirrors
          // each one from the last.
          lcx = cx, lcy = cy, lqx = qx, lqy = qy;
          break;
        }
        default:  // arc: drawn as a straight line to its end point
          cx = v[5] + ox, cy = v[6] + oy;
          out.Put({float(VELLUM_PATH_LINE), cx, cy});
          lcx = lqx = cx, lcy = lqy = cy;
          break;
      }
      first = false;
    } while (out.ok && count > 0 && Numbers(p, v, count, flags));
  }
  // Running out of memory, unlike bad text, discards the commands already read.
  if (!out.ok) {
    vellum_list_free(list);
    return VELLUM_OUT_OF_MEMORY;
  }
  *length = vellum_list_size(list);
  *path = static_cast<float*>(vellum_list_take(list));
  return VELLUM_OK;
}
