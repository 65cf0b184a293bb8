/*
 * Keeps a Draw diagram as one global memory block and loads, saves, compares, draws and samples
 * colours from it. Loads from an archive, a memory file or a resource all end in LoadBytes, which
 * copies the bytes into a new block and passes it to AttachDiagram; that verifies the block, takes
 * it over and derives both boxes. Saving writes the block's bytes unchanged. Drawing turns the
 * target into device pixels, computes a transform from the chosen box and renders under a saved DC
 * state.
 */
#include "media/picture/picture_aff.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/files/mem_file.h"
#include "base/persist/archive.h"
#include "base/routines/dib.h"
#include "media/items/media.h"
#include "media/items/media_services.h"
#include "media/picture/draw_diagram.h"
#include "media/picture/drawing_context.h"
#include "media/picture/logical_palette.h"
#include "platform/gdi/gdi.h"
#include "riscos/quillon/quillon.h"
#include "riscos/spindrel/spindrel.h"

namespace {
CaaMediaFormatRegistrar<CaaMFPicAFF> s_register(kCaaKindAFF);

// A Draw unit is 1/256 of an OS unit, and 180 OS units make an inch: 180 * 256 = 46080.
constexpr double kDrawUnitsPerInchD = 46080.0;

RECT ToRect(const DrawBox& b) {
  return RECT{b.x0, b.y0, b.x1, b.y1};
}
DrawBox ToBox(const RECT& r) {
  return DrawBox{r.left, r.top, r.right, r.bottom};
}

// Copies the word out, so the offset need not be aligned. The result is signed, which lets a
// colour word of all ones compare equal to -1.
int32_t WordAt(const uint8_t* p, int32_t offset) {
  int32_t v;
  std::memcpy(&v, p + offset, 4);
  return v;
}
}  // namespace

CaaMFPicAFF::CaaMFPicAFF() : CaaMFPic(kCaaKindAFF) {
  m_resX = m_resY = kDrawUnitsPerInchD;
}

CaaMFPicAFF::~CaaMFPicAFF() {
  Clear();
}

void CaaMFPicAFF::Clear() {
  CaaDrawDiagFree(m_diag);
  m_diag.size = 0;
  m_box2 = RECT{0, 0, 0, 0};
}

DrawBox CaaMFPicAFF::BoxFor(bool box2) const {
  return ToBox(box2 ? m_box2 : m_box);
}

// Verification comes before the old block is freed, so a refused diagram leaves the current
// picture as it was. The diagram passed in must not be the picture's own block, which is freed
// before the new one is stored.
bool CaaMFPicAFF::AttachDiagram(DrawDiag& diagram) {
  HWND owner = static_cast<HWND>(CaaMediaApp().GetMainWindow());
  if (!CaaDrawFileVerify(owner, diagram, 1, 1, 1, 0)) return false;
  CaaDrawDiagFree(m_diag);
  m_diag = diagram;
  m_box = ToRect(CaaDrawFileHeaderBox(m_diag));
  m_box2 = ToRect(CaaDrawFileVisibleBox(m_diag, -1, -2));
  return true;
}

bool CaaMFPicAFF::LoadBytes(const uint8_t* bytes, uint32_t size) {
  Clear();
  // DrawDiag holds its size as a signed 32-bit number, so larger counts are refused before the
  // cast.
  if (!bytes || size == 0 || size > static_cast<uint32_t>(INT32_MAX)) return false;
  DrawDiag d;
  CaaDrawDiagInit(d);
  if (!CaaDrawDiagCopyFrom(d, bytes, static_cast<int32_t>(size))) return false;
  if (AttachDiagram(d)) return true;
  // AttachDiagram refused the copy, so it still belongs to this function.
  CaaDrawDiagFree(d);
  return false;
}

bool CaaMFPicAFF::ReadFrom(CxxArchive& archive, uint32_t size) {
  // Cleared here as well as in LoadBytes, because LoadBytesFrom can refuse the size or come up
  // short without calling the loader.
  Clear();
  return LoadBytesFrom(archive, size, [this](const uint8_t* bytes, uint32_t n) {
    return LoadBytes(bytes, n);
  });
}

bool CaaMFPicAFF::LoadFromMemFile(CxxMemFile& file, uint32_t size) {
  Clear();
  return LoadBytesFrom(file, size, [this](const uint8_t* bytes, uint32_t n) {
    return LoadBytes(bytes, n);
  });
}

bool CaaMFPicAFF::LoadFromNamedResource(HMODULE module, const char16_t* name, CxxMemFile& file) {
  Clear();
  CxxMemFile sizeText;
  if (!sizeText.LoadFromResource(module, name, u"AFFSIZE")) return false;
  // The AFFSIZE resource holds the diagram's length as decimal text. Reading at most 19 characters
  // into 20 zeroed ones keeps the text terminated, and text that does not start with a number
  // gives 0 and is refused.
  char text[20] = {};
  sizeText.Seek(0);
  sizeText.Read(text, 19);
  const long length = std::atol(text);
  if (length <= 0) return false;
  CxxMemFile data;
  if (!data.LoadFromResource(module, name, u"AFF")) return false;
  data.Seek(0);
  return LoadFromMemFile(data, static_cast<uint32_t>(length));
}

void CaaMFPicAFF::ReadLegacyData(CxxArchive& archive) {
  int32_t count = 0;
  archive.GetInt(count);
  if (count == 0) {
    Clear();
    return;
  }
  // A diagram that cannot be read is a read failure of the archive.
  if (count < 0 || !ReadFrom(archive, static_cast<uint32_t>(count))) archive.Fail(kArchiveTransfer);
}

bool CaaMFPicAFF::WriteTo(CxxArchive& archive) {
  const auto* p = static_cast<const uint8_t*>(GlobalLock(m_diag.handle));
  if (!p) return false;
  bool ok = false;
  // Exceptions are caught so that the block is unlocked on every path. GlobalSize may be larger
  // than the size asked for, so m_diag.size sets how much is written. No count is written with it,
  // yet ReadFrom needs one, so the caller has to keep the length.
  try {
    ok = m_diag.size > 0 && size_t(m_diag.size) <= GlobalSize(m_diag.handle) &&
         archive.TryWrite(p, 1, size_t(m_diag.size)) == size_t(m_diag.size);
  } catch (...) {
    ok = false;
  }
  GlobalUnlock(m_diag.handle);
  return ok;
}

bool CaaMFPicAFF::SaveToMemFile(CxxMemFile& file) {
  const auto* p = static_cast<const uint8_t*>(GlobalLock(m_diag.handle));
  if (!p) return false;
  const bool ok = m_diag.size > 0 && size_t(m_diag.size) <= GlobalSize(m_diag.handle) &&
                  file.Write(p, uint32_t(m_diag.size)) == uint32_t(m_diag.size);
  GlobalUnlock(m_diag.handle);
  return ok;
}

bool CaaMFPicAFF::IsSameMedia(const CaaMedia* other) {
  if (!other || other->GetKind() != kCaaKindAFF) return false;
  auto* pic = dynamic_cast<CaaMFPicAFF*>(other->GetFormat());
  if (!pic) return false;
  // Two empty pictures are equal, an empty and a filled one are not. The blocks are compared over
  // m_diag.size bytes, not their allocated sizes, which may be rounded up.
  if (!m_diag.handle) return !pic->m_diag.handle;
  if (!pic->m_diag.handle) return false;
  return m_diag.size == pic->m_diag.size &&
         AaGlobalCompare(m_diag.handle, pic->m_diag.handle, m_diag.size);
}

bool CaaMFPicAFF::GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  out = target;
  HDC hdc = dc.GetHDC();
  if (!hdc) return true;
  const int dpiX = GetDeviceCaps(hdc, LOGPIXELSX), dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
  const RECT d = TargetInDevice(hdc, target);
  // The fit is computed at a zero origin, then shifted to the target's device corner and turned
  // back into logical units.
  const RECT local{0, 0, d.right - d.left, d.bottom - d.top};
  DrawTransform t;
  const DrawBox box = BoxFor(box2);
  CaaDrawFitTransform(box, local, dpiX, dpiY, CaaPictureFitMode(aspect), 1, t);
  RECT r;
  CaaDrawApplyTransform(t, box, r);
  r = RECT{r.left + d.left, r.top + d.top, r.right + d.left, r.bottom + d.top};
  out = DeviceToLogical(hdc, r);
  return true;
}

bool CaaMFPicAFF::Draw(CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  HDC hdc = dc.GetHDC();
  if (!hdc || !m_diag.handle) return false;
  // Must precede BeginDevicePixels, because the target is in the caller's mapping.
  const RECT d = TargetInDevice(hdc, target);
  const int saved = BeginDevicePixels(hdc);
  DrawTransform t;
  CaaDrawFitTransform(BoxFor(box2), d, GetDeviceCaps(hdc, LOGPIXELSX),
                      GetDeviceCaps(hdc, LOGPIXELSY), CaaPictureFitMode(aspect), 1, t);
  Draw_SetColourMapping(kDrawMapNearest, 0);
  const int32_t clip[4] = {d.left, d.top, d.right, d.bottom};
  DrawError error{};
  const BOOL ok = Draw_RenderDiag(&m_diag, hdc, clip, &t, &error);
  RestoreDC(hdc, saved);
  return ok != 0;
}

bool CaaMFPicAFF::DrawFit(CaaDC& dc, const RECT& target, bool box2, bool aspect, float angle) {
  HDC hdc = dc.GetHDC();
  if (!hdc || !m_diag.handle) return false;
  const RECT d = TargetInDevice(hdc, target);
  const int saved = BeginDevicePixels(hdc);
  RECT f;
  // Runs after BeginDevicePixels and takes d, not target: with logical units now equal to pixels,
  // the conversions inside GetDrawRect leave the numbers unchanged. The smaller rectangle it gives
  // leaves room for the rotation.
  GetFitRect(f, dc, d, box2, aspect);
  DrawTransform t;
  CaaDrawRotatedFitTransform(BoxFor(box2), f, GetDeviceCaps(hdc, LOGPIXELSX),
                             GetDeviceCaps(hdc, LOGPIXELSY), CaaPictureFitMode(aspect), 1, t,
                             angle);
  Draw_SetColourMapping(kDrawMapNearest, 0);
  const int32_t clip[4] = {d.left, d.top, d.right, d.bottom};
  DrawError error{};
  const BOOL ok = Draw_RenderDiag(&m_diag, hdc, clip, &t, &error);
  RestoreDC(hdc, saved);
  return ok != 0;
}

// Called back for each object with the palette as user; answers -1 if the block cannot be locked,
// else 1.
int32_t CaaMFPicAFF::CollectObjectColours(DrawDiag& d, int32_t offset, int32_t end, void* user) {
  auto* palette = static_cast<CaaLogicalPalette*>(user);
  auto* p = static_cast<uint8_t*>(GlobalLock(d.handle));
  if (!p) return -1;
  const int32_t type = WordAt(p, offset), size = WordAt(p, offset + 4);
  auto colour = [&](int32_t at) {
    // A word must lie wholly inside its object: a text object of size 28 yields the colour at 24
    // but not the one at 28. The value -1 means no colour.
    if (at + 4 > size) return;
    const int32_t c = WordAt(p, offset + at);
    if (c != -1) palette->AddColour(DrawToColorRef(static_cast<uint32_t>(c)), 1);
  };
  switch (type) {
    case kDrawText:
    case kDrawPath:
      // The object header takes 24 bytes: type, size and a four-word box. Transformed text adds a
      // 24-byte matrix and a flags word, so its colours begin at 24 + 24 + 4 = 52; a transformed
      // sprite adds only the matrix, giving 48.
      colour(24);
      colour(28);
      break;
    case kDrawTransformedText:
      colour(52);
      colour(56);
      break;
    case kDrawSprite:
    case kDrawTransformedSprite: {
      const int32_t at = type == kDrawSprite ? 24 : 48;
      // The sprite's own size word bounds what Spindrel reads: it must lie in the object.
      const int32_t spriteSize = size >= at + 16 ? WordAt(p, offset + at) : 0;
      if (spriteSize >= 16 && spriteSize <= size - at) {
        int32_t count = 0;
        HGLOBAL table = SpriteBuildPaletteTable(p + offset + at, nullptr, &count, FALSE);
        if (table) {
          palette->AddColourBlock(table, count, 1);
          GlobalFree(table);
        }
      }
      break;
    }
    case kDrawDib:
    case 786: {
      const int32_t at = type == kDrawDib ? 24 : 48;
      // There must be room for a 40-byte BITMAPINFOHEADER before the rest of the object is copied
      // into a block of its own.
      if (size >= at + 40) {
        HGLOBAL dib = AaGlobalFromBytes(p + offset + at, size - at);
        if (HPALETTE pal = DibPaletteFromBlock(dib)) {
          palette->AddPaletteEntries(pal, 1);
          DeleteObject(pal);
        }
        if (dib) GlobalFree(dib);
      }
      break;
    }
    default:
      break;
  }
  GlobalUnlock(d.handle);
  return 1;
}

void CaaMFPicAFF::CollectColours(CaaLPArray& items) {
  auto* palette = dynamic_cast<CaaLogicalPalette*>(&items);
  if (!palette || !m_diag.handle) return;
  // The callback casts the void pointer straight back to CaaLogicalPalette, so the downcast
  // pointer has to be passed, not the address of items.
  CaaDrawFileForEachObject(m_diag, -1, -1, &CaaMFPicAFF::CollectObjectColours, palette);
}
