/*
 * Holds a bitmap as a device-independent bitmap in one global memory block, from which its box and
 * resolution are derived. AttachDIB is where the block is set, replaced and freed; loads reach it
 * through LoadBytes, and Clear calls it with null. Saving to an archive or memory file first
 * builds a complete BMP image in memory with BmpBytes. Draw and DrawBlended share DrawPixels,
 * which places the picture in device pixels and then either stretches it or blends it by its
 * alpha.
 */
#include "media/picture/picture_dib.h"

#include <climits>
#include <cstring>
#include <vector>

#include "base/files/file_spec.h"
#include "base/files/mem_file.h"
#include "base/persist/archive.h"
#include "base/routines/dib.h"
#include "media/items/media.h"
#include "media/picture/dib_pixels.h"
#include "media/picture/drawing_context.h"
#include "media/picture/image_codec.h"
#include "media/picture/logical_palette.h"
#include "media/picture/picture_jpg.h"
#include "platform/gdi/gdi.h"

namespace {
CaaMediaFormatRegistrar<CaaMFPicDIB> s_register(kCaaKindDIB);

// 96000 / 3779: 3779 pixels per metre are exactly 96 per inch.
constexpr double kInchPerMetreFactor = 25.40354591161683;

struct ByteSink {
  std::vector<uint8_t>* out;
};

// The stream's write callback: the context is the address of a ByteSink, which must outlive the
// stream's use. It appends to the vector and answers the number of bytes taken.
int WriteBytes(intptr_t context, const void* buffer, int bytes) {
  auto* sink = reinterpret_cast<ByteSink*>(context);
  if (bytes <= 0) return 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  sink->out->insert(sink->out->end(), p, p + bytes);
  return bytes;
}

std::vector<uint8_t> BmpBytes(HGLOBAL dib) {
  std::vector<uint8_t> out;
  ByteSink sink{&out};
  DibStream stream;
  stream.context = reinterpret_cast<intptr_t>(&sink);
  stream.write = WriteBytes;
  // An empty vector tells the callers of failure. The size test also ensures that the header read
  // at 14 and the offset word at 10 exist.
  if (!WriteDibStream(&stream, dib) || out.size() < 14 + sizeof(BITMAPINFOHEADER)) {
    out.clear();
    return out;
  }
  // The bit-field masks after the header come before the rows too.
  BITMAPINFOHEADER h;
  std::memcpy(&h, out.data() + 14, sizeof h);
  if (h.biSize == sizeof h && h.biCompression == BI_BITFIELDS) {
    uint32_t offset;
    std::memcpy(&offset, out.data() + 10, 4);
    // The word at 10 in the file header says where the rows start. A 40-byte header with
    // BI_BITFIELDS is followed by three 4-byte masks, so an offset of 54 becomes 66; larger
    // headers carry the masks inside and need no change.
    offset += 12;
    std::memcpy(out.data() + 10, &offset, 4);
  }
  return out;
}
}  // namespace

CaaMFPicDIB::~CaaMFPicDIB() {
  Clear();
}

void CaaMFPicDIB::Clear() {
  AttachDIB(nullptr);
}

// Takes ownership of dib whatever the outcome: a block too small for a header, or one that cannot
// be locked, is freed here, so callers must not free it. The old block goes first, so dib must not
// be the one already held.
bool CaaMFPicDIB::AttachDIB(HGLOBAL dib) {
  if (m_dib) GlobalFree(m_dib);
  m_dib = nullptr;
  m_box = m_box2 = RECT{0, 0, 0, 0};
  m_resX = m_resY = 96.0;
  if (!dib) return false;
  BITMAPINFOHEADER h;
  if (AaGlobalSize(dib) < sizeof h || !GlobalLock(dib)) {
    GlobalFree(dib);
    return false;
  }
  std::memcpy(&h, GlobalLock(dib), sizeof h);
  // Two unlocks, for the lock taken in the test above and the one taken for the copy.
  GlobalUnlock(dib);
  GlobalUnlock(dib);
  // A top-down DIB stores its height negated; the box is the picture's size either way.
  const int32_t height = h.biHeight < 0 && h.biHeight != INT32_MIN ? -h.biHeight : h.biHeight;
  m_box = m_box2 = RECT{0, 0, h.biWidth, height};
  const double rx = h.biXPelsPerMeter * kInchPerMetreFactor / 1000;
  const double ry = h.biYPelsPerMeter * kInchPerMetreFactor / 1000;
  // Resolutions below 96, including an unset zero, count as 96. For example, 11811 pixels per
  // metre gives about 300, while 2835 gives about 72 and is raised to 96.
  m_resX = rx < 96.0 ? 96.0 : rx;
  m_resY = ry < 96.0 ? 96.0 : ry;
  m_dib = dib;
  return true;
}

bool CaaMFPicDIB::LoadBytes(const uint8_t* bytes, uint32_t size) {
  Clear();
  // The reader sees only these bytes: a header that claims more ends the read short.
  HGLOBAL dib = CaaReadDibBytes(bytes, size);
  // Nothing to free on failure, since AttachDIB disposes of a block it refuses.
  return dib && AttachDIB(dib);
}

bool CaaMFPicDIB::ReadFrom(CxxArchive& archive, uint32_t size) {
  Clear();
  return LoadBytesFrom(archive, size, [this](const uint8_t* bytes, uint32_t n) {
    return LoadBytes(bytes, n);
  });
}

bool CaaMFPicDIB::LoadFromMemFile(CxxMemFile& file, uint32_t size) {
  Clear();
  return LoadBytesFrom(file, size, [this](const uint8_t* bytes, uint32_t n) {
    return LoadBytes(bytes, n);
  });
}

bool CaaMFPicDIB::LoadFromNamedResource(HMODULE module, const char16_t* name, CxxMemFile& file) {
  CxxMemFile resource;
  // "#2" is the Windows spelling of the integer resource type 2, RT_BITMAP. A missing or empty
  // resource returns before anything is cleared, so the current picture stays.
  if (!resource.LoadFromResource(module, name, u"#2") || resource.Length() == 0) return false;
  resource.Seek(0);
  return LoadFromMemFile(resource, resource.Length());
}

void CaaMFPicDIB::ReadLegacyData(CxxArchive& archive) {
  int32_t count = 0;
  archive.GetInt(count);
  if (count == 0) {
    Clear();
    return;
  }
  if (count > 0) ReadFrom(archive, static_cast<uint32_t>(count));
}

bool CaaMFPicDIB::WriteTo(CxxArchive& archive) {
  if (!m_dib) return false;
  // The image is built in full before the archive is touched, so a failed conversion writes
  // nothing.
  std::vector<uint8_t> bytes = BmpBytes(m_dib);
  return !bytes.empty() && archive.TryWrite(bytes.data(), 1, bytes.size()) == bytes.size();
}

bool CaaMFPicDIB::SaveToMemFile(CxxMemFile& file) {
  if (!m_dib) return false;
  std::vector<uint8_t> bytes = BmpBytes(m_dib);
  return !bytes.empty() &&
         file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
}

bool CaaMFPicDIB::SaveToFile(const CxxFileSpec& spec) {
  return m_dib && SaveDibFile(spec.Path(), m_dib);
}

void CaaMFPicDIB::CollectColours(CaaLPArray& items) {
  if (!m_dib) return;
  HPALETTE pal = DibPaletteFromBlock(m_dib);
  if (!pal) return;
  // Only a CaaLogicalPalette can take the entries, but the temporary palette is deleted either
  // way.
  if (auto* builder = dynamic_cast<CaaLogicalPalette*>(&items)) builder->AddPaletteEntries(pal, 1);
  DeleteObject(pal);
}

bool CaaMFPicDIB::IsSameMedia(const CaaMedia* other) {
  if (!other || other->GetKind() != kCaaKindDIB) return false;
  auto* pic = dynamic_cast<CaaMFPicDIB*>(other->GetFormat());
  if (!pic) return false;
  // Also covers two empty pictures; past the next line both blocks exist, and they are compared
  // over their whole allocated size.
  if (pic->m_dib == m_dib) return true;
  if (!pic->m_dib || !m_dib) return false;
  const unsigned n = AaGlobalSize(m_dib);
  return n == AaGlobalSize(pic->m_dib) && AaGlobalCompare(m_dib, pic->m_dib, static_cast<int>(n));
}

// The box2 flag makes no difference here, because AttachDIB gives both boxes the same rectangle.
bool CaaMFPicDIB::GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  out = target;
  if (!m_dib || !dc.GetHDC()) return true;
  RECT device;
  PlaceInDevice(dc.GetHDC(), target, m_box, m_resX, m_resY, aspect, device);
  out = DeviceToLogical(dc.GetHDC(), device);
  return true;
}

bool CaaMFPicDIB::Draw(CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  return DrawPixels(dc, target, aspect, false);
}

bool CaaMFPicDIB::DrawBlended(CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  return DrawPixels(dc, target, aspect, true);
}

bool CaaMFPicDIB::DrawPixels(CaaDC& dc, const RECT& target, bool aspect, bool blended) {
  HDC hdc = dc.GetHDC();
  if (!hdc) return false;
  if (!m_dib) {
    // With no bitmap the target is filled with the DC's current brush, still in the caller's
    // logical units because the mapping has not been changed yet.
    return PatBlt(hdc, target.left, target.top, target.right - target.left,
                  target.bottom - target.top, PATCOPY) != 0;
  }
  RECT device;
  // Placement needs the caller's mapping, so it comes before BeginDevicePixels; the drawing after
  // it uses the device rectangle directly.
  PlaceInDevice(hdc, target, m_box, m_resX, m_resY, aspect, device);
  const int saved = BeginDevicePixels(hdc);
  bool ok = false;
  if (blended) {
    CaaImagePixels image;
    if (CaaDibToPixels(m_dib, image, true)) {
      // The DIB's own alpha decides the coverage.
      ok = CaaDrawImagePixels(hdc, image, device, RECT{0, 0, image.width, image.height});
    }
  } else {
    ok = CaaStretchDib(hdc, m_dib, device);
  }
  RestoreDC(hdc, saved);
  return ok;
}
