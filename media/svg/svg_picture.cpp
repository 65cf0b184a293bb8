/*
 * Keeps an SVG's bytes together with the drawable image built from them, and paints that image by
 * making a source box the window and the fitted rectangle the viewport. CaaMFPicSVG owns at most
 * one CaaSvgDocument and hands loading, saving, comparing and drawing on to it; a failed load
 * leaves it with none. Draws to other devices than metafiles try the raster copies before the
 * items. A metafile draw scales the items, records them and then rebuilds them.
 */
#include "media/svg/svg_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "base/persist/archive.h"
#include "base/persist/archive_error.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"

namespace {

CaaMediaFormatRegistrar<CaaMFPicSVG> s_register(kCaaKindSVG);

// The document's own units count 1000 per inch for placement; with the modes in use the
// value cancels out.
constexpr double kSvgUnitsPerInch = 1000.0;

// Fits `source` into the target's device rectangle and returns device pixels. The fit is computed
// with the target moved to the origin and the corner added back: a target on pixels (10, 20)-(110,
// 70) is fitted as 100 by 50, then shifted by (10, 20). When `natural` is given, that box is
// mapped by the same fit instead of the source.
RECT Place(HDC dc, const RECT& target, const RECT& source, bool keepAspect, RECT* natural) {
  POINT p[2] = {{target.left, target.top}, {target.right, target.bottom}};
  LPtoDP(dc, p, 2);
  const RECT device{0, 0, p[1].x - p[0].x, p[1].y - p[0].y};
  CaaFitTransform fit;
  CaaFitTransform::Compute(source, kSvgUnitsPerInch, kSvgUnitsPerInch, device,
                           GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY),
                           CaaPictureFitMode(keepAspect), 1, fit);
  RECT r;
  CaaFitTransform::Apply(fit, natural ? *natural : source, r);
  CaaFitTransform::Normalize(r);
  return RECT{r.left + p[0].x, r.top + p[0].y, r.right + p[0].x, r.bottom + p[0].y};
}

}  // namespace

// --- CaaSvgDocument --------------------------------------------------------------------

bool CaaSvgDocument::LooksLikeSvg(const uint8_t* bytes, uint32_t length) {
  if (bytes == nullptr) return false;
  const uint32_t n = std::min<uint32_t>(length, 1023);
  static const char kTag[] = "<svg";
  // Failure to find the tag shows as the end of the searched range, so input shorter than four
  // bytes also gives false.
  return std::search(bytes, bytes + n, kTag, kTag + 4) != bytes + n;
}

void CaaSvgDocument::Empty() {
  m_bytes.Free();
  m_image.Clear();
  // The copies were rendered from the image, so they must go with it.
  m_copies.Clear();
}

bool CaaSvgDocument::LoadBytes(const uint8_t* bytes, uint32_t length) {
  Empty();
  // The image is loaded from the stored bytes, not the caller's. If either step fails both are
  // emptied, so bytes without an image are not left behind to be saved.
  if (m_bytes.Write(bytes, length) == length && length != 0 &&
      m_image.Load(m_bytes.Data(), length, 0, 0))
    return true;
  Empty();
  return false;
}

bool CaaSvgDocument::LoadFromMemFile(CxxMemFile& file, uint32_t length) {
  Empty();
  try {
    // The position is tested first so that the subtraction cannot go below zero.
    if (file.Position() > file.Length() || length > file.Length() - file.Position()) return false;
    const uint8_t* bytes = file.Data() + file.Position();
    if (!LooksLikeSvg(bytes, length)) return false;
    bool ok = LoadBytes(bytes, length);
    // The file moves past the record even if the picture failed to load, but the early returns
    // above leave the position where it was.
    file.Seek(file.Position() + length);
    return ok;
  } catch (...) {
    Empty();
    return false;
  }
}

bool CaaSvgDocument::SaveToMemFile(CxxMemFile& file) const {
  // An empty document saves successfully and writes nothing; CaaMFPicSVG::WriteTo tests the length
  // to tell this case apart.
  if (m_bytes.Length() == 0) return true;
  return file.Write(m_bytes.Data(), m_bytes.Length()) == m_bytes.Length();
}

bool CaaSvgDocument::SameBytes(const CaaSvgDocument& other) const {
  return m_bytes.Length() == other.m_bytes.Length() &&
         (m_bytes.Length() == 0 ||
          std::memcmp(m_bytes.Data(), other.m_bytes.Data(), m_bytes.Length()) == 0);
}

RECT CaaSvgDocument::NaturalBox() const {
  return RECT{0, 0, m_image.GetWidth(), m_image.GetHeight()};
}

RECT CaaSvgDocument::ContentBox() const {
  return m_image.GetItemBounds();
}

bool CaaSvgDocument::GetDrawRect(RECT& out, HDC dc, const RECT& target, bool useSecondBox,
                                 bool keepAspect) {
  // Uses the same placement as DrawPlaced, then turns the device pixels back into the caller's
  // logical units.
  RECT q = Place(dc, target, Source(useSecondBox), keepAspect, nullptr);
  POINT p[2] = {{q.left, q.top}, {q.right, q.bottom}};
  DPtoLP(dc, p, 2);
  out = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
  return true;
}

void CaaSvgDocument::DrawPlaced(HDC dc, const RECT& target, bool useSecondBox, bool keepAspect) {
  const RECT source = Source(useSecondBox);
  const int32_t sw = source.right - source.left, sh = source.bottom - source.top;
  // Must come before the mapping changes below, because Place converts the target through the DC's
  // current mapping.
  const RECT q = Place(dc, target, source, keepAspect, nullptr);
  // Nothing to map from an empty source or onto an empty rectangle.
  if (sw == 0 || sh == 0 || q.right == q.left || q.bottom == q.top) return;
  // The extents take effect only in a mode that lets them be set, so the mode comes first. A
  // source of 200 by 100 on 400 by 50 pixels then makes one unit 2 pixels wide and half a pixel
  // high.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, sw, sh, nullptr);
  SetWindowOrgEx(dc, source.left, source.top, nullptr);
  SetViewportExtEx(dc, q.right - q.left, q.bottom - q.top, nullptr);
  SetViewportOrgEx(dc, q.left, q.top, nullptr);
  // The clip is given in source units, as the new mapping is already in force. It cuts off items
  // reaching outside the chosen box.
  IntersectClipRect(dc, source.left, source.top, source.right, source.bottom);
  if (cairo_t* cr = GdiBeginCairo(dc)) {
    // A false result means that nothing was painted, so drawing the items here does not paint the
    // picture twice.
    if (!m_copies.Draw(cr, m_image, source)) m_image.Draw(cr);
    GdiEndCairo(dc);
  }
}

bool CaaSvgDocument::Draw(HDC dc, const RECT& target, bool useSecondBox, bool keepAspect) {
  if (GetDeviceCaps(dc, TECHNOLOGY) != DT_METAFILE) {
    // DrawPlaced changes the mapping and the clip and leaves them so; the save and restore give
    // the caller its DC back.
    const int saved = SaveDC(dc);
    DrawPlaced(dc, target, useSecondBox, keepAspect);
    RestoreDC(dc, saved);
    return true;
  }
  // A metafile keeps what it records: scale the items to device pixels first, so that the
  // recording holds the picture at its drawn size, and rebuild them afterwards.
  const int32_t w0 = m_image.GetWidth(), h0 = m_image.GetHeight();
  const int saved = SaveDC(dc);
  RECT natural = NaturalBox();
  // The fit comes from the chosen source box but is applied to the whole natural box. If a content
  // box of 50 by 50 fills 200 by 200 pixels, a natural box of 100 by 100 gives 400 by 400, the
  // size the items are scaled to.
  RECT p = Place(dc, target, Source(useSecondBox), keepAspect, &natural);
  m_image.Transform(std::abs(p.right - p.left), std::abs(p.bottom - p.top), nullptr);
  DrawPlaced(dc, target, useSecondBox, keepAspect);
  m_image.SetSize(w0, h0);
  // The items were rebuilt: copies of the old ones are no proof of the new.
  m_copies.Clear();
  RestoreDC(dc, saved);
  return true;
}

// --- CaaMFPicSVG -----------------------------------------------------------------------

CaaMFPicSVG::CaaMFPicSVG() : CaaMFPic(kCaaKindSVG) {
  m_resX = 72.0;
  m_resY = 72.0;
}

CaaMFPicSVG::~CaaMFPicSVG() {
  delete m_document;
}

void CaaMFPicSVG::Clear() {
  delete m_document;
  m_document = nullptr;
  m_box2 = RECT{0, 0, 0, 0};
}

bool CaaMFPicSVG::LoadFromMemFile(CxxMemFile& file, uint32_t size) {
  Clear();
  auto* document = new (std::nothrow) CaaSvgDocument;
  if (document == nullptr) return false;
  try {
    if (document->LoadFromMemFile(file, size)) {
      // Ownership passes to the member only after a successful load; a failure or an exception
      // falls through to the delete below. The earlier picture is already gone in either case.
      m_document = document;
      m_box = document->NaturalBox();
      m_box2 = document->ContentBox();
      return true;
    }
  } catch (...) {
  }
  delete document;
  return false;
}

bool CaaMFPicSVG::ReadFrom(CxxArchive& archive, uint32_t size) {
  Clear();
  const uint64_t left = archive.BytesLeft();
  // A size beyond the known remainder is refused before the buffer is allocated. When the
  // remainder is unknown, a short read or a failed allocation ends the load instead.
  if (size == 0 || (left != CxxArchive::kUnknownSize && size > left)) return false;
  try {
    CxxMemFile bytes;
    std::vector<uint8_t> buffer(size);
    if (archive.TryRead(buffer.data(), 1, size) != size) return false;
    if (bytes.Write(buffer.data(), size) != size) return false;
    // Loading starts at the file's current position, which the write has moved to the end.
    bytes.Seek(0);
    return LoadFromMemFile(bytes, size);
  } catch (...) {
    return false;
  }
}

void CaaMFPicSVG::ReadLegacyData(CxxArchive& archive) {
  int32_t count = 0;
  archive.GetInt(count);
  if (count == 0) {
    Clear();
    return;
  }
  // The sign is tested before the cast, since -1 would become 4294967295. Unlike a count of zero,
  // which means no picture, a failed read marks the archive as failed.
  if (count < 0 || !ReadFrom(archive, static_cast<uint32_t>(count))) archive.Fail(kArchiveTransfer);
}

bool CaaMFPicSVG::WriteTo(CxxArchive& archive) {
  if (m_document == nullptr) return false;
  CxxMemFile bytes;
  if (!m_document->SaveToMemFile(bytes)) return false;
  // Just the bytes are written, with no length before them, so ReadFrom has to be told the size.
  return bytes.Length() != 0 && archive.TryWrite(bytes.Data(), 1, bytes.Length()) != 0;
}

bool CaaMFPicSVG::SaveToMemFile(CxxMemFile& file) {
  return m_document == nullptr || m_document->SaveToMemFile(file);
}

bool CaaMFPicSVG::IsSameMedia(const CaaMedia* other) {
  if (other == nullptr || other->GetKind() != kCaaKindSVG) return false;
  auto* picture = dynamic_cast<CaaMFPicSVG*>(other->GetFormat());
  // Two pictures without documents do not count as the same.
  return picture != nullptr && picture->m_document != nullptr && m_document != nullptr &&
         m_document->SameBytes(*picture->m_document);
}

bool CaaMFPicSVG::Draw(CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  if (m_document == nullptr || dc.GetHDC() == nullptr) return true;
  return m_document->Draw(dc.GetHDC(), target, box2, aspect);
}

bool CaaMFPicSVG::GetDrawRect(RECT& out, CaaDC& dc, const RECT& target, bool box2, bool aspect) {
  // Gives the caller the target itself when there is no document or DC to place with.
  out = target;
  if (m_document == nullptr || dc.GetHDC() == nullptr) return true;
  return m_document->GetDrawRect(out, dc.GetHDC(), target, box2, aspect);
}

bool CaaMFPicSVG::DrawFit(CaaDC& dc, const RECT& target, bool box2, bool aspect, float angle) {
  return true;
}

void CaaCentredSquare(const RECT& rect, RECT& out) {
  const double w = rect.right - rect.left, h = rect.bottom - rect.top;
  const auto side = static_cast<int32_t>(std::ceil(std::min(w, h)));
  out = rect;
  if (w > h) {
    // An odd leftover goes to the far side: in a rectangle 11 wide and 4 high from 0, the side is
    // 4 and 3.5 floors to 3, so the square spans 3 to 7. Equal sides take the other branch and
    // stay unchanged.
    out.left = rect.left + static_cast<int32_t>(std::floor((w - side) / 2));
    out.right = out.left + side;
  } else {
    out.top = rect.top + static_cast<int32_t>(std::floor((h - side) / 2));
    out.bottom = out.top + side;
  }
}
