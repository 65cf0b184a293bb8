/*
 * Supplies the shared behaviour of media formats and the table that maps a kind to the function
 * creating its format. The load calls for files and resources end in LoadFromMemFile, and the save
 * calls in SaveToMemFile, so a format mainly has to override those two. The drawing variants
 * likewise fall back on Draw, which by itself writes the item's display name through an installed
 * hook. The default load and save steps turn exceptions from decoding and file saving into a false
 * result.
 */
#include "media/items/media_format.h"

#include <map>
#include <new>
#include <string>

#include "base/files/file_spec.h"
#include "base/files/mem_file.h"
#include "base/persist/archive.h"
#include "base/text/tstring.h"
#include "media/items/media.h"
#include "media/items/media_services.h"

namespace {

// The map is built on first use because registrars at namespace scope in other files may call
// Register before this file's own globals are initialised.
std::map<CaaMediaKind, CaaMediaFormatMaker>& Makers() {
  static std::map<CaaMediaKind, CaaMediaFormatMaker> makers;
  return makers;
}

CaaDrawTextHook g_drawText = nullptr;

constexpr uint32_t kNameFlags = 0x4825;     // centred on one line, no prefix, path ellipsis
constexpr uint32_t kNameCalcFlags = 0x4C25;  // the same, measuring only

}  // namespace

void CaaSetDrawTextHook(CaaDrawTextHook hook) {
  g_drawText = hook;
}

bool CaaMediaFormat::Draw(CaaDC& dc, const RECT& rect, bool box2, bool aspect) {
  CxxTString name;
  GetDisplayName(name);
  if (name.IsEmpty() || !g_drawText) return false;
  // The hook takes its rectangle by non-const reference, so it gets a copy and the caller's stays
  // unchanged.
  RECT r = rect;
  return g_drawText(dc, name.c_str(), r, kNameFlags) != 0;
}

bool CaaMediaFormat::GetDrawRect(RECT& out, CaaDC& dc, const RECT& rect, bool box2,
                                 bool aspect) {
  CxxTString name;
  GetDisplayName(name);
  if (name.IsEmpty() || !g_drawText) return false;
  RECT r = rect;
  // A height of 0 means failure, and out is then left untouched.
  if (g_drawText(dc, name.c_str(), r, kNameCalcFlags) == 0) return false;
  out = r;
  return true;
}

void CaaMediaFormatRegistry::Register(CaaMediaKind kind, CaaMediaFormatMaker maker) {
  Makers()[kind] = maker;
}

// Null means that no format is registered for the kind; CreateFormat turns that into a failure.
CaaMediaFormatMaker CaaMediaFormatRegistry::Find(CaaMediaKind kind) {
  auto& makers = Makers();
  auto it = makers.find(kind);
  return it == makers.end() ? nullptr : it->second;
}

bool CaaMediaFormat::IsPictureTag(CaaMediaKind kind) {
  for (CaaMediaKind k : kCaaPictureKinds)
    if (k == kind) return true;
  return false;
}

bool CaaMediaFormat::IsSoundTag(CaaMediaKind kind) {
  for (CaaMediaKind k : kCaaSoundKinds)
    if (k == kind) return true;
  return false;
}

// The order is the order in which LoadFromFile tries them.
const char16_t* CaaMediaFormat::GetAlternativeExtensions(CaaMediaKind kind) {
  switch (kind) {
    case kCaaKindAFF: return u"aff";
    case kCaaKindSVG: return u"svg";
    case kCaaKindDIB: return u"dib bmp";
    case kCaaKindJPG: return u"jpg png";
    case kCaaKindICO: return u"ico";
    default: return u"";
  }
}

const char16_t* CaaMediaFormat::GetSaveFilter(CaaMediaKind kind) {
  switch (kind) {
    case kCaaKindAFF: return u"Draw file (*.aff)|*.aff||";
    case kCaaKindSVG: return u"SVG file (*.svg)|*.svg||";
    case kCaaKindDIB: return u"Bitmap (*.bmp)|*.bmp||";
    case kCaaKindJPG: return u"JPEG file (*.jpg)|*.jpg||";
    // This kind is saved under the enhanced metafile extension; the old WMF and EMF class names
    // both map to it.
    case kCaaKindWMF: return u"Enhanced Metafile (*.emf)|*.emf||";
    case kCaaKindICO: return u"Icon file (*.ico)|*.ico||";
    case kCaaKindRTF: return u"Rich text file (*.rtf)|*.rtf||";
    case kCaaKindWAV: return u"Audio (*.wav)|*.wav||";
    default: return u"All Files (*.*)|*.*||";
  }
}

bool CaaMediaFormat::DrawSimple(CaaDC& dc, const RECT& rect, bool box2) {
  return Draw(dc, rect, box2, true);
}

bool CaaMediaFormat::GetDrawRectSimple(CaaDC& dc, const RECT& rect, bool box2, RECT& out) {
  return GetDrawRect(out, dc, rect, box2, true);
}

// Drops the background and the caller's aspect flag: DrawSimple passes true for aspect. A format
// that can use either must override this.
bool CaaMediaFormat::DrawTransparent(CaaDC& dc, const RECT& rect, bool box2, bool aspect,
                                     COLORREF background) {
  return DrawSimple(dc, rect, box2);
}

bool CaaMediaFormat::DrawBlended(CaaDC& dc, const RECT& rect, bool box2, bool aspect) {
  return Draw(dc, rect, box2, aspect);
}

bool CaaMediaFormat::DrawFit(CaaDC& dc, const RECT& rect, bool box2, bool aspect, float angle) {
  return Draw(dc, rect, box2, aspect);
}

bool CaaMediaFormat::GetFitRect(RECT& out, CaaDC& dc, const RECT& rect, bool box2, bool aspect) {
  return GetDrawRect(out, dc, rect, box2, aspect);
}

void CaaMediaFormat::GetDisplayName(CxxTString& out) const {
  out.Clear();
  if (m_owner) m_owner->GetDisplayName(out);
}

CaaPalette* CaaMediaFormat::GetPalette() const {
  return m_owner ? m_owner->GetPalette() : nullptr;
}

// Finds the size by doing a complete save into memory, and WriteTo then saves again. SerializeData
// writes this number ahead of the data, so both saves must produce the same length or the reader
// loses its place. A failed save counts as 0.
uint32_t CaaMediaFormat::GetDataSize() {
  CxxMemFile file;
  if (!SaveToMemFile(file)) return 0;
  return file.Length();
}

bool CaaMediaFormat::WriteTo(CxxArchive& archive) {
  CxxMemFile file;
  if (!SaveToMemFile(file)) return false;
  uint32_t n = file.Length();
  if (n == 0) return true;
  return archive.TryWrite(file.Data(), 1, n) == n;
}

bool CaaMediaFormat::ReadFrom(CxxArchive& archive, uint32_t size) {
  // The size comes from the stream: no block larger than what is left to read.
  uint64_t left = archive.BytesLeft();
  // An archive that can't tell how much is left skips this test; a short read is then caught by
  // the TryRead below.
  if (left != CxxArchive::kUnknownSize && size > left) return false;
  CxxMemFile file;
  if (size > 0 && !file.SetLength(size)) return false;
  if (size > 0 && archive.TryRead(file.Data(), 1, size) != size) return false;
  file.Seek(0);
  // Decoders may throw on damaged data; to the caller that is the same as data they refuse.
  try {
    return LoadFromMemFile(file, size);
  } catch (...) {
    return false;
  }
}

bool CaaMediaFormat::SaveToFile(const CxxFileSpec& spec) {
  try {
    CxxMemFile file;
    if (!SaveToMemFile(file)) return false;
    // The documents' own save: through a link, with the umask's mode, clearing what
    // killed saves left.
    return file.SaveToFile(spec);
  } catch (...) {
    return false;
  }
}

bool CaaMediaFormat::LoadFromFile(CxxFileSpec& spec, CxxMemFile& file) {
  CxxFileSpec work(spec);
  // A buffer that already holds bytes comes from an earlier format's attempt and is used as it is,
  // without looking at the path.
  if (file.Length() == 0) {
    bool read = CaaMediaFileAcceptable(work) && file.LoadFromFileSpec(work);
    if (!read) {
      // For a JPG item "photo.bmp" that can't be read, "jpg png" leads to "photo.jpg" and then
      // "photo.png". An extension that gives the original path again is skipped, since that file
      // has just failed.
      std::u16string words(GetAlternativeExtensions(m_kind));
      size_t start = 0;
      while (!read && start < words.size()) {
        size_t end = words.find(u' ', start);
        if (end == std::u16string::npos) end = words.size();
        std::u16string word = words.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        CxxFileSpec alt(spec);
        alt.SetExtension(word.c_str());
        if (CxxTString(alt.Path()).CompareNoCase(spec.Path()) == 0) continue;
        if (CaaMediaFileAcceptable(alt) && file.LoadFromFileSpec(alt)) {
          work = alt;
          read = true;
        }
      }
      if (!read) return false;
    }
  }
  // An earlier format may have left the position anywhere in the shared buffer, so each decode
  // starts from the beginning.
  file.Seek(0);
  bool ok = false;
  try {
    ok = LoadFromMemFile(file, file.Length());
  } catch (...) {
    ok = false;
  }
  // The caller learns the path actually read only when decoding succeeded too.
  if (ok) spec = work;
  return ok;
}

bool CaaMediaFormat::LoadFromResourceId(HMODULE module, uint32_t id, CxxMemFile& file) {
  CxxTString name;
  // The application translates the number into a file name, so resources are ordinary files and
  // follow the same extension and size rules.
  CaaMediaApp().GetMediaResourceName(name, id);
  return LoadFromResFolder(module, name.c_str(), file);
}

bool CaaMediaFormat::LoadFromNamedResource(HMODULE module, const char16_t* name,
                                           CxxMemFile& file) {
  return LoadFromResFolder(module, name, file);
}

bool CaaMediaFormat::LoadFromResFolder(HMODULE module, const char16_t* name, CxxMemFile& file) {
  CxxFileSpec spec;
  // A null name is passed on as an empty one.
  spec.SetModuleFile(module, u"RES", name ? name : u"", nullptr);
  return LoadFromFile(spec, file);
}
