/*
 * Holds a JPEG or PNG file as its original bytes in a global block and decodes them afresh for
 * each drawing. The loading methods end in LoadBytes, which copies the bytes into a new block and
 * hands it to Attach; that decodes them once as a test, notes size, resolution and orientation,
 * and only then takes ownership. Drawing places a box in device pixels and blends the decoded
 * pixels through CaaDrawImagePixels. Saving writes the held bytes unchanged; Reencode replaces
 * them with an upright JPEG.
 */
#include "media/picture/picture_jpg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "base/files/mem_file.h"
#include "base/persist/archive.h"
#include "base/routines/global_memory.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "media/picture/image_codec.h"
#include "platform/gdi/gdi.h"

namespace {
CaaMediaFormatRegistrar<CaaMFPicJPG> s_register(kCaaKindJPG);

constexpr int32_t kReencodeQuality = 90;

// The whole pixels per inch that placement works with. A file may claim a resolution beyond
// any whole number an int32 holds (an EXIF rational of 2^32 - 1 per centimetre); such a
// picture places as at the largest one.
int32_t WholeResolution(double resolution) {
  constexpr double kLargest = std::numeric_limits<int32_t>::max();
  // Written as a negated comparison so that NaN also ends up at 96. A value of 72 gives 96, and
  // 300.7 gives 300.
  if (!(resolution >= 96.0)) return 96;
  return static_cast<int32_t>(std::min(resolution, kLargest));
}

// The bytes of a block, copied out (the block stays unlocked).
std::vector<uint8_t> BlockBytes(HGLOBAL block, uint32_t size) {
  std::vector<uint8_t> bytes;
  // The block may be larger than the size asked for, since global allocations can be rounded up,
  // but not smaller. An empty result is the sign of failure.
  if (!block || size == 0 || AaGlobalSize(block) < size) return bytes;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  if (!p) return bytes;
  bytes.assign(p, p + size);
  GlobalUnlock(block);
  return bytes;
}
}  // namespace

// Scales the given part of the image into the device rectangle with one alpha blend. The pixels
// must be premultiplied and stored from the top row, and the DC must already work in device
// pixels. Empty or mirrored rectangles are refused.
bool CaaDrawImagePixels(HDC dc, const CaaImagePixels& image, const RECT& device, const RECT& part) {
  const int w = device.right - device.left, h = device.bottom - device.top;
  const int pw = part.right - part.left, ph = part.bottom - part.top;
  if (!dc || w <= 0 || h <= 0 || pw <= 0 || ph <= 0 || image.width <= 0 || image.height <= 0)
    return false;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = image.width;
  bmi.bmiHeader.biHeight = -image.height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return false;
  }
  // The section has room for width x height pixels, so image.pixels must hold no more than that.
  std::memcpy(bits, image.pixels.data(), image.pixels.size() * 4);
  GdiFlush();
  HDC mem = CreateCompatibleDC(dc);
  bool ok = false;
  if (mem) {
    HGDIOBJ old = SelectObject(mem, section);
    // A constant alpha of 255 leaves the transparency entirely to the pixels' own alpha.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ok = AlphaBlend(dc, device.left, device.top, w, h, mem, part.left, part.top, pw, ph, blend);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  DeleteObject(section);
  return ok;
}

CaaMFPicJPG::CaaMFPicJPG() : CaaMFPic(kCaaKindJPG) {}

CaaMFPicJPG::~CaaMFPicJPG() {
  Clear();
}

// Frees the owned block and returns to the empty state; orientation 1 means upright.
void CaaMFPicJPG::Clear() {
  if (m_data) GlobalFree(m_data);
  m_data = nullptr;
  m_size = 0;
  m_width = m_height = 0;
  m_dpiX = m_dpiY = 0;
  m_orientation = 1;
  m_box = m_box2 = RECT{0, 0, 0, 0};
  m_resX = m_resY = 96.0;
}

bool CaaMFPicJPG::IsImageData(const uint8_t* bytes, uint32_t length) {
  return CaaIsJpegData(bytes, length) || CaaIsPngData(bytes, length);
}

bool CaaMFPicJPG::IsPNG() const {
  if (!m_data || m_size <= 3) return false;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(m_data));
  if (!p) return false;
  const bool png = CaaIsPngData(p, m_size);
  GlobalUnlock(m_data);
  return png;
}

// Takes over the block only on success; after false it still belongs to the caller. The current
// picture is gone either way, and since its block is freed first, the one already held must not be
// passed in.
bool CaaMFPicJPG::Attach(HGLOBAL block, uint32_t size) {
  Clear();
  std::vector<uint8_t> bytes = BlockBytes(block, size);
  if (bytes.empty()) return false;
  // The whole image is decoded once here, so that data that do not decode are refused
  // now instead of drawing as nothing later.
  CaaImageInfo info;
  if (!CaaDecodeImage(bytes.data(), bytes.size(), info, nullptr)) return false;
  m_width = info.width;
  m_height = info.height;
  m_dpiX = info.resolutionX > 0 ? info.resolutionX : 96.0f;
  m_dpiY = info.resolutionY > 0 ? info.resolutionY : 96.0f;
  m_orientation = info.orientation;
  m_box = m_box2 = RECT{0, 0, m_width, m_height};
  // m_dpiX keeps what the file states, while m_resX used for placement never falls below 96: a 72
  // dpi file has 72 in the first and 96 in the second.
  m_resX = m_dpiX < 96.0f ? 96.0 : m_dpiX;
  m_resY = m_dpiY < 96.0f ? 96.0 : m_dpiY;
  m_data = block;
  m_size = size;
  return true;
}

bool CaaMFPicJPG::LoadBytes(const uint8_t* bytes, uint32_t length) {
  Clear();
  // The signature is checked first, which spares the copy and the decoding for other data.
  if (!IsImageData(bytes, length)) return false;
  HGLOBAL block = AaGlobalFromBytes(bytes, static_cast<int>(length));
  if (!block) return false;
  if (Attach(block, length)) return true;
  // Attach refused the block, so it is still ours to free.
  GlobalFree(block);
  return false;
}

bool CaaMFPicJPG::ReadFrom(CxxArchive& archive, uint32_t size) {
  Clear();
  return LoadBytesFrom(archive, size, [this](const uint8_t* bytes, uint32_t n) {
    return LoadBytes(bytes, n);
  });
}

bool CaaMFPicJPG::LoadFromMemFile(CxxMemFile& file, uint32_t size) {
  Clear();
  return LoadBytesFrom(file, size, [this](const uint8_t* bytes, uint32_t n) {
    return LoadBytes(bytes, n);
  });
}

bool CaaMFPicJPG::LoadFromNamedResource(HMODULE module, const char16_t* name, CxxMemFile& file) {
  Clear();
  CxxMemFile resource;
  if (!resource.LoadFromResource(module, name, u"JPG") || resource.Length() == 0) return false;
  return LoadBytes(resource.Data(), resource.Length());
}

// A 32-bit byte count precedes the data. Zero is a valid empty picture; a negative count or
// unreadable data fails the archive.
void CaaMFPicJPG::ReadLegacyData(CxxArchive& archive) {
  int32_t count = 0;
  archive.GetInt(count);
  if (count == 0) {
    Clear();
    return;
  }
  // A failed read is a read failure, whatever the document's age.
  if (count < 0 || !ReadFrom(archive, static_cast<uint32_t>(count))) archive.Fail(kArchiveTransfer);
}

bool CaaMFPicJPG::WriteTo(CxxArchive& archive) {
  if (!m_data || m_size == 0) return false;
  std::vector<uint8_t> bytes = BlockBytes(m_data, m_size);
  // BlockBytes returns nothing if the block cannot be read, so a short result stops here before
  // anything is written.
  if (bytes.size() != m_size) return false;
  return archive.TryWrite(bytes.data(), 1, m_size) == m_size;
}

bool CaaMFPicJPG::SaveToMemFile(CxxMemFile& file) {
  if (!m_data || m_size == 0) return false;
  std::vector<uint8_t> bytes = BlockBytes(m_data, m_size);
  if (bytes.size() != m_size) return false;
  return file.Write(bytes.data(), m_size) == m_size;
}

bool CaaMFPicJPG::IsSameMedia(const CaaMedia* other) {
  if (!other || other->GetKind() != kCaaKindJPG) return false;
  auto* pic = dynamic_cast<CaaMFPicJPG*>(other->GetFormat());
  if (!pic) return false;
  if (pic == this) return true;
  // The cheap fields settle most differences before the bytes are compared, so the same image
  // saved with another compression counts as different.
  if (pic->m_size != m_size || pic->m_width != m_width || pic->m_height != m_height ||
      pic->m_dpiX != m_dpiX || pic->m_dpiY != m_dpiY)
    return false;
  return AaGlobalCompare(m_data, pic->m_data, static_cast<int>(m_size));
}

bool CaaMFPicJPG::Decode(CaaImagePixels& out) const {
  std::vector<uint8_t> bytes = BlockBytes(m_data, m_size);
  CaaImageInfo info;
  return !bytes.empty() && CaaDecodeImage(bytes.data(), bytes.size(), info, &out);
}

void CaaMFPicJPG::PlaceBox(HDC dc, const RECT& target, const RECT& box, bool aspect,
                           RECT& device) const {
  // Whole numbers of pixels per inch, as the placement was always computed.
  PlaceInDevice(dc, target, box, WholeResolution(m_resX), WholeResolution(m_resY), aspect, device);
}

// Uses the same box and placement as Draw, so the two agree. Without data or a DC the target
// itself is the answer.
bool CaaMFPicJPG::GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  out = target;
  if (!m_data || m_size == 0 || !dc.GetHDC()) return true;
  RECT device;
  PlaceBox(dc.GetHDC(), target, m_box, aspect, device);
  out = DeviceToLogical(dc.GetHDC(), device);
  return true;
}

bool CaaMFPicJPG::Draw(CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  return DrawPart(dc, target, m_box, aspect);
}

// The part serves twice, as the box to place and as the source rectangle in image pixels. An empty
// picture or one that does not decode draws nothing and still returns true.
bool CaaMFPicJPG::DrawPart(CaaDC& dc, const RECT& target, const RECT& part, bool aspect) {
  HDC hdc = dc.GetHDC();
  if (!m_data || m_size == 0 || !hdc) return true;
  RECT device;
  // Placement reads the caller's mapping, so it has to happen before BeginDevicePixels.
  PlaceBox(hdc, target, part, aspect, device);
  CaaImagePixels image;
  const bool decoded = Decode(image);
  const int saved = BeginDevicePixels(hdc);
  if (decoded) CaaDrawImagePixels(hdc, image, device, part);
  RestoreDC(hdc, saved);
  return true;
}

// Returns the index in the encoder table, or -1 with encoder left untouched. The match is exact,
// including case.
int32_t CaaMFPicJPG::FindEncoder(const char16_t* mimeType, CaaImageEncoder& encoder) {
  if (!mimeType) return -1;
  const std::u16string_view wanted(mimeType);
  for (size_t i = 0; i < std::size(kCaaImageEncoders); ++i) {
    if (wanted == kCaaImageEncoders[i].mimeType) {
      encoder = kCaaImageEncoders[i].encoder;
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// The returned block belongs to the caller; null means that encoding or allocation failed.
HGLOBAL CaaMFPicJPG::EncodeJpeg(const CaaImagePixels& image, int32_t quality) {
  CaaImageEncoder encoder;
  if (FindEncoder(u"image/jpeg", encoder) < 0 || encoder != CaaImageEncoder::Jpeg) return nullptr;
  std::vector<uint8_t> bytes = CaaEncodeJpeg(image, quality, nullptr);
  if (bytes.empty()) return nullptr;
  return AaGlobalFromBytes(bytes.data(), static_cast<int>(bytes.size()));
}

// Applies the orientation to the pixels themselves and stores the result as a JPEG. Orientations
// outside 2 to 8 need no turn and return false, as does a failure; the present bytes then remain.
bool CaaMFPicJPG::Reencode(bool force) {
  if (!m_data || m_size == 0 || m_orientation < 2 || m_orientation > 8) return false;
  CaaImagePixels image;
  if (!Decode(image)) return false;
  CaaOrientPixels(image, m_orientation);
  std::vector<uint8_t> original = BlockBytes(m_data, m_size);
  // The pixels are upright by now, so keeping the old orientation mark would have them turned a
  // second time.
  std::vector<uint8_t> exif = CaaExifWithoutOrientation(original.data(), original.size());
  std::vector<uint8_t> bytes = CaaEncodeJpeg(image, kReencodeQuality, &exif);
  if (bytes.empty()) return false;
  HGLOBAL block = AaGlobalFromBytes(bytes.data(), static_cast<int>(bytes.size()));
  if (!block) return false;
  HGLOBAL old = m_data;
  const uint32_t oldSize = m_size;
  m_data = nullptr;  // Attach clears; keep the old block until the new one is taken
  if (!Attach(block, static_cast<uint32_t>(bytes.size()))) {
    GlobalFree(block);
    // The failed Attach left the picture empty; this puts the old block and all fields derived
    // from it back.
    Attach(old, oldSize);
    return false;
  }
  GlobalFree(old);
  return true;
}
