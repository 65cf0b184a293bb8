/*
 * Applies, combines and inverts Draw transforms, whose a to d are 16.16 and whose e and f are
 * plain coordinates. Points go through integer DrawFixMul with sums that wrap, while matrices are
 * worked out in doubles and saturate through DrawTruncate.
 */
#include "riscos/quillon/draw_matrix.h"

#include <cmath>
#include <cstring>

#include "riscos/quillon/quillon.h"

namespace {
uint32_t Magnitude(int32_t v) {
  // Negating as unsigned keeps the most negative value defined: it gives 2147483648.
  return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}
int32_t Wrap(uint64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
double Fix(int32_t v) { return v / 65536.0; }
}  // namespace

int32_t DrawFixMul(int32_t m, int32_t v) {
  uint32_t am = Magnitude(m), av = Magnitude(v);
  uint64_t mh = am >> 16, ml = am & 0xFFFF, vh = av >> 16, vl = av & 0xFFFF;
  if (mh * vh > 32767) return 0;
  // For 1.5 times 5, m is 0x18000: mh * vl gives 5 and (0x8000 * 5) >> 16 gives 2, so 7. The sign
  // goes on afterwards, so -5 gives -7, rounding toward zero.
  uint64_t product = ((mh * vh) << 16) + mh * vl + ml * vh + ((ml * vl) >> 16);
  int32_t result = Wrap(product);
  if (m != 0 && v != 0 && ((m < 0) != (v < 0))) result = Wrap(0 - static_cast<uint64_t>(static_cast<uint32_t>(result)));
  return result;
}

int32_t DrawTruncate(double x) {
  if (std::isnan(x)) return 0;
  // The range is checked first because casting an out-of-range double is undefined.
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return static_cast<int32_t>(0x80000000u);
  return static_cast<int32_t>(x);
}

extern "C" {

void Draw_TransformPoint(const int32_t src[2], int32_t dst[2], const DrawTransform* m) {
  if (!src || !dst || !m) return;
  // Both coordinates are read before either is written, so src and dst may be the same point.
  int32_t x = src[0], y = src[1];
  dst[0] = Add(Add(DrawFixMul(m->a, x), DrawFixMul(m->c, y)), m->e);
  dst[1] = Add(Add(DrawFixMul(m->b, x), DrawFixMul(m->d, y)), m->f);
}

void Draw_TransformPoints(const int32_t* src, int32_t* dst, const DrawTransform* m,
                          int32_t count) {
  if (!src || !m || count <= 0) return;
  if (!dst) dst = const_cast<int32_t*>(src);
  for (int32_t i = 0; i < count; ++i) Draw_TransformPoint(src + 2 * i, dst + 2 * i, m);
}

// Leaves dst[1] alone. Used in place, it changes the x that a later Draw_TransformY would read.
void Draw_TransformX(const int32_t src[2], int32_t dst[2], const DrawTransform* m) {
  if (!src || !dst || !m) return;
  dst[0] = Add(Add(DrawFixMul(m->a, src[0]), DrawFixMul(m->c, src[1])), m->e);
}

void Draw_TransformY(const int32_t src[2], int32_t dst[2], const DrawTransform* m) {
  if (!src || !dst || !m) return;
  dst[1] = Add(Add(DrawFixMul(m->b, src[0]), DrawFixMul(m->d, src[1])), m->f);
}

void Draw_MatrixMultiply(const DrawTransform* first, const DrawTransform* second,
                         DrawTransform* result) {
  if (!first || !second || !result) return;
  double a1 = Fix(first->a), b1 = Fix(first->b), c1 = Fix(first->c), d1 = Fix(first->d);
  double e1 = first->e, f1 = first->f;
  double a2 = Fix(second->a), b2 = Fix(second->b), c2 = Fix(second->c), d2 = Fix(second->d);
  double e2 = second->e, f2 = second->f;
  // Built apart from the output, so result may be either input.
  DrawTransform r;
  r.a = DrawTruncate((a1 * a2 + b1 * c2) * 65536.0);
  r.b = DrawTruncate((a1 * b2 + b1 * d2) * 65536.0);
  r.c = DrawTruncate((c1 * a2 + d1 * c2) * 65536.0);
  r.d = DrawTruncate((c1 * b2 + d1 * d2) * 65536.0);
  // The first offset passes through the second matrix: e1 = 10 under a scale of 2 with e2 = 5
  // gives 25.
  r.e = DrawTruncate(a2 * e1 + c2 * f1 + e2);
  r.f = DrawTruncate(b2 * e1 + d2 * f1 + f2);
  *result = r;
}

void Draw_InverseTransform(const DrawTransform* m, DrawTransform* inverse) {
  if (!m || !inverse) return;
  double a = Fix(m->a), b = Fix(m->b), c = Fix(m->c), d = Fix(m->d);
  double e = m->e, f = m->f;
  double det = a * d - b * c;
  // A matrix that flattens the plane has no inverse and yields the identity. So does a tiny scale:
  // 6/65536 both ways has a determinant of about 8.4e-9.
  if (!(std::fabs(det) > 1e-8)) {
    *inverse = kDrawIdentity;
    return;
  }
  DrawTransform r;
  r.a = DrawTruncate(d / det * 65536.0);
  r.b = DrawTruncate(-b / det * 65536.0);
  r.c = DrawTruncate(-c / det * 65536.0);
  r.d = DrawTruncate(a / det * 65536.0);
  // Undoes the offset in source units: scale 2 with e = 10 gives -20 / 4 = -5.
  r.e = DrawTruncate((c * f - d * e) / det);
  r.f = DrawTruncate((b * e - a * f) / det);
  *inverse = r;
}

int32_t Draw_Round(double x) {
  if (std::isnan(x)) return static_cast<int32_t>(0x80000000u);
  double f = std::floor(x);
  // Halves go up: 2.5 gives 3 and -2.5 gives -2. Testing the fraction avoids adding 0.5, which
  // would carry a value just below 0.5 up to 1.
  double r = (x - f >= 0.5) ? std::floor(x + 1) : f;
  if (r < -2147483648.0) return static_cast<int32_t>(0x80000000u);
  if (r > 2147483647.0) return 2147483647;
  return static_cast<int32_t>(r);
}
// The exported name is `round`, in the library's own version only: an unversioned
// reference to round (the C library's) never binds to it.
__asm__(".symver Draw_Round,round@RISCOS_1");

double Draw_DoubleToFptyp(uint32_t high, uint32_t low) {
  // The words are the two halves of a double's bits, not numbers to convert: 0x3FF00000 and 0 give
  // 1.0.
  uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

double Draw_FptypToDouble(uint32_t high, uint32_t low) { return Draw_DoubleToFptyp(high, low); }

}  // extern "C"
