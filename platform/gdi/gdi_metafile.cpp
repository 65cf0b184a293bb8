// Metafiles as cairo recording surfaces: drawn into, closed, then played onto any DC.
#include "platform/gdi/gdi_internal.h"

struct GdiMetaFile {
  uint32_t magic = 0x47444D46;  // "GDMF"
  cairo_surface_t* recording = nullptr;
};

namespace {
GdiMetaFile* CheckMetaFile(HMETAFILE m) {
  return m && m->magic == 0x47444D46 ? m : nullptr;
}
constexpr int kScreenDpi = 96;
}  // namespace

HDC CreateMetaFileA(const char* file) {
  if (file) return nullptr;  // only memory metafiles are made here
  cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  HDC dc = GdiCreateSurfaceDC(s, kScreenDpi, DT_METAFILE);
  cairo_surface_destroy(s);
  if (dc) dc->kind = GdiDC::Kind::kMetafile;
  return dc;
}

HMETAFILE CloseMetaFile(HDC handle) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc || dc->kind != GdiDC::Kind::kMetafile) return nullptr;
  auto* m = new GdiMetaFile;
  cairo_surface_flush(dc->surface);
  m->recording = cairo_surface_reference(dc->surface);
  DeleteDC(handle);
  return m;
}

BOOL PlayMetaFile(HDC handle, HMETAFILE metafile) {
  GdiDC* dc = GdiCheckDC(handle);
  GdiMetaFile* m = CheckMetaFile(metafile);
  if (!dc || !m || !GdiBeginDraw(dc)) return FALSE;
  // Records are in the metafile's logical units, which play back as this DC's.
  cairo_matrix_t l2d = GdiLogicalToDevice(dc);
  cairo_transform(dc->cr, &l2d);
  cairo_set_source_surface(dc->cr, m->recording, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(dc->cr), CAIRO_FILTER_NEAREST);
  cairo_paint(dc->cr);
  GdiEndDraw(dc);
  return TRUE;
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
  GdiMetaFile* m = CheckMetaFile(metafile);
  if (!m) return FALSE;
  cairo_surface_destroy(m->recording);
  m->magic = 0;
  delete m;
  return TRUE;
}
