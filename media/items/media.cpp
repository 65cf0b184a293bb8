/*
 * Loads, saves and identifies one picture or sound, leaving the decoding to a format object that
 * is chosen by kind. The source value decides where the data comes from: a resource, a file named
 * by path, or bytes embedded in the document. File and resource loads try the current format first
 * and then the other kinds of the permitted groups, so a load can change the kind of the item.
 * Serialize reads several record layouts, repairs old paths and then fetches the data through
 * LoadBySource. A failed load also sets a global flag, which stays set until it is exchanged
 * through CaaMediaTakeLoadFailed.
 */
#include "media/items/media.h"

#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>

#include "base/files/class_version.h"
#include "base/files/mem_file.h"
#include "base/persist/archive.h"
#include "base/routines/native_path.h"
#include "base/text/tstring.h"
#include "media/items/media_manager.h"
#include "media/items/media_services.h"

bool ArchiveSchemaBefore122 = false;
bool ArchiveSchemaIs122 = false;
CxxFileSpec CaaMediaLastFailedFile;
bool CaaMediaLoadFailed = false;

// Swaps in the new value and returns the old one, so a caller can clear the flag before a load and
// afterwards learn whether any item failed.
bool CaaMediaTakeLoadFailed(bool value) {
  bool old = CaaMediaLoadFailed;
  CaaMediaLoadFailed = value;
  return old;
}

namespace {

// An empty path counts as relative. A colon in second place marks a drive, so "C:notes" is not
// relative even though no slash follows.
bool IsRelativePath(const std::u16string& path) {
  if (path.empty()) return true;
  if (path[0] == u'\\' || path[0] == u'/') return false;
  return !(path.size() >= 2 && path[1] == u':');
}

// A relative path whose ".." components climb above its starting folder.
bool EscapesBase(const std::u16string& path) {
  // Depth counts the folders entered so far. "a\..\b" goes 1, 0, 1 and stays inside; "a\..\..\b"
  // goes 1, 0, -1 and is rejected at once, whatever follows. Empty parts and "." leave the depth
  // alone, so doubled slashes can't be used to gain a level.
  int depth = 0;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of(u"\\/", start);
    if (end == std::u16string::npos) end = path.size();
    std::u16string part = path.substr(start, end - start);
    if (part == u"..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != u".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

bool StartsWithNoCase(const char16_t* path, const char16_t* prefix) {
  size_t n = std::char_traits<char16_t>::length(prefix);
  return CxxTString(std::u16string(path).substr(0, n)).CompareNoCase(prefix) == 0 &&
         std::char_traits<char16_t>::length(path) >= n;
}

// The drop counts may be shorter than the prefixes that are matched, so part of a match can stay
// in the path. At most one prefix is removed, and a path that matches neither is left unchanged.
void DropPrefix(CxxFileSpec& file, const char16_t* a, size_t dropA, const char16_t* b,
                size_t dropB) {
  std::u16string path(file.Path());
  if (StartsWithNoCase(path.c_str(), a))
    file.SetPath(path.substr(dropA).c_str());
  else if (StartsWithNoCase(path.c_str(), b))
    file.SetPath(path.substr(dropB).c_str());
}

}  // namespace

bool CaaMediaFileAcceptable(const CxxFileSpec& spec) {
  if (spec.IsEmpty()) return false;
  std::u16string path(spec.Path());
  if (IsRelativePath(path) && EscapesBase(path)) return false;
  struct stat info;
  // stat follows symbolic links, so the type and size tested are those of the target. Folders,
  // pipes and devices fail the regular-file test before anything tries to read them.
  if (::stat(AaNativePath(path).c_str(), &info) != 0) return false;
  return S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= kCaaMediaMaxFileBytes;
}

CaaMedia::~CaaMedia() {
  DeleteFormat();
}

// Clear runs first, while the derived object is still whole, and the null pointer afterwards makes
// a second call harmless. m_kind is kept, so CreateFormat can build the same kind again.
void CaaMedia::DeleteFormat() {
  if (!m_format) return;
  m_format->Clear();
  delete m_format;
  m_format = nullptr;
}

// Succeeds without a format when the kind is none, so true does not promise that m_format is set.
// A kind with no registered maker, or a maker that throws or returns null, gives false.
bool CaaMedia::CreateFormat() {
  if (m_format) return true;
  if (m_kind == kCaaKindNone) return true;
  CaaMediaFormatMaker maker = CaaMediaFormatRegistry::Find(m_kind);
  if (!maker) return false;
  try {
    m_format = maker();
  } catch (...) {
    m_format = nullptr;
  }
  if (!m_format) return false;
  // The format reaches the item's display name and palette through this back pointer; without it
  // the name is empty and the palette null.
  m_format->SetOwner(this);
  return true;
}

// A format already of this kind is kept together with its data. Otherwise the old one is deleted
// before its successor is made, so after a failure the item has the new kind but no format.
bool CaaMedia::SetKind(CaaMediaKind kind) {
  if (m_format && m_format->GetKind() == kind) {
    m_kind = kind;
    return true;
  }
  DeleteFormat();
  m_kind = kind;
  return CreateFormat();
}

void CaaMedia::GetSaveFilter(CxxTString& out) const {
  out = CaaMediaFormat::GetSaveFilter(m_kind);
}

void CaaMedia::GetDisplayName(CxxTString& out) {
  if (m_file.IsEmpty()) {
    // An item without a file is named by its resource number, so resource 12 shows as "ID12".
    out.Format(u"ID%u", m_resourceId);
    return;
  }
  m_file.GetDisplayName(out);
}

void CaaMedia::AssignFile(const CxxFileSpec& spec) {
  m_file = spec;
}

bool CaaMedia::LoadFromFile(const CxxFileSpec& spec, bool pictures, bool sounds) {
  CxxFileSpec copy(spec);
  CxxFileSpec relative(spec);
  relative.MakeRelative();
  m_resourceId = 0;
  // If MakeRelative changes the path, the item refers to the file by that relative path. If the
  // path stays the same, the source becomes embedded and saving writes the bytes into the
  // document. The load itself uses the path as it was given.
  if (CxxTString(relative.Path()).CompareNoCase(spec.Path()) != 0) {
    m_source = kCaaSourceProgram;
    m_file = relative;
  } else {
    m_source = kCaaSourceEmbedded;
    m_file = spec;
  }
  return LoadFile(copy, pictures, sounds);
}

bool CaaMedia::LoadFile(CxxFileSpec& spec, bool pictures, bool sounds) {
  CxxFileSpec copy(spec);
  // One buffer serves every attempt: the first format that manages to read the file fills it, and
  // later formats decode the same bytes without going back to disk.
  CxxMemFile shared;
  if (m_format && m_format->LoadFromFile(copy, shared)) {
    spec = copy;
    return true;
  }
  // The first kind whose format accepts the bytes wins, so the order of the kind lists matters.
  // The base LoadFromMemFile accepts anything, so a format that doesn't override it would end the
  // search. After a complete failure the item is left with the last kind tried.
  auto tryKinds = [&](const auto& kinds) {
    for (CaaMediaKind kind : kinds) {
      SetKind(kind);
      if (!m_format) continue;
      // Each format gets a fresh copy of the path, and the caller's path changes only on success,
      // when it may come back with another extension.
      CxxFileSpec attempt(spec);
      if (m_format->LoadFromFile(attempt, shared)) {
        spec = attempt;
        return true;
      }
    }
    return false;
  };
  if (pictures && tryKinds(kCaaPictureKinds)) return true;
  if (sounds && tryKinds(kCaaSoundKinds)) return true;
  CaaMediaLastFailedFile = copy;
  return false;
}

bool CaaMedia::InitFromResource(HMODULE module, uint32_t id, bool pictures, bool sounds) {
  // Only a resource of the program itself can be found again from its number, because LoadBySource
  // passes a null module. One from another module is marked transient with id 0, and LoadBySource
  // then has nothing to fetch.
  if (!module || module == AaGetProgramInstance()) {
    m_source = kCaaSourceResource;
    m_resourceId = id;
  } else {
    m_source = kCaaSourceTransient;
    m_resourceId = 0;
  }
  m_file.Clear();
  return LoadFromResource(module, id, pictures, sounds);
}

bool CaaMedia::LoadFromResource(HMODULE module, uint32_t id, bool pictures, bool sounds) {
  // Asking for neither group means both.
  if (!pictures && !sounds) pictures = sounds = true;
  CxxMemFile shared;
  if (m_format && m_format->LoadFromResourceId(module, id, shared)) return true;
  auto tryKinds = [&](const auto& kinds) {
    for (CaaMediaKind kind : kinds) {
      SetKind(kind);
      if (m_format && m_format->LoadFromResourceId(module, id, shared)) return true;
    }
    return false;
  };
  if (pictures && tryKinds(kCaaPictureKinds)) return true;
  return sounds && tryKinds(kCaaSoundKinds);
}

CaaMedia* CaaMedia::NewFromFile(const CxxFileSpec& spec, bool pictures, bool sounds) {
  CaaMedia* media = nullptr;
  try {
    media = new CaaMedia;
    if (media->LoadFromFile(spec, pictures, sounds)) return media;
  } catch (...) {
  }
  delete media;  // its destructor clears the format
  return nullptr;
}

bool CaaMedia::LoadBySource(CxxArchive& archive) {
  if (!m_format) CreateFormat();
  // The stored kind limits the search: a picture may turn out to be another picture format, but
  // never a sound. For a kind in neither group, a file is offered to the item's own format alone,
  // while LoadFromResource widens the search to both groups.
  bool pictures = IsPicture();
  bool sounds = IsSound();
  bool ok = true;
  switch (m_source) {
    case kCaaSourceResource:
      ok = LoadFromResource(nullptr, m_resourceId, pictures, sounds);
      break;
    case kCaaSourceProgram: {
      // A document may not reach outside the program folder with "..".
      if (EscapesBase(m_file.Path())) {
        ok = false;
        break;
      }
      CxxFileSpec copy(m_file);
      copy.MakeAbsolute();
      ok = LoadFile(copy, pictures, sounds);
      // LoadFile may have settled on another extension, so the path that worked is made relative
      // again and stored.
      if (ok) {
        copy.MakeRelative();
        m_file = copy;
      }
      break;
    }
    case kCaaSourceFile3:
    case kCaaSourceFile4: {
      // Works on a copy, so the stored path stays as the document gave it even if another
      // extension was read.
      CxxFileSpec copy(m_file);
      ok = LoadFile(copy, pictures, sounds);
      break;
    }
    case kCaaSourceEmbedded:
      ok = SerializeData(archive);
      break;
    default:
      break;
  }
  if (!ok) CaaMediaLoadFailed = true;
  return ok;
}

bool CaaMedia::SerializeData(CxxArchive& archive) {
  if (archive.IsStoring()) {
    // The size goes first so that a reader can skip data it has no format for. A zero size is the
    // whole record for an item without data.
    uint32_t size = m_format ? m_format->GetDataSize() : 0;
    archive.PutInt(size);
    if (m_format && size != 0) return m_format->WriteTo(archive);
    return true;
  }
  SetKind(m_kind);
  uint32_t size = 0;
  archive.GetInt(size);
  if (size == 0) return true;
  if (size > archive.BytesLeft()) return false;
  if (m_format) return m_format->ReadFrom(archive, size);
  // With no format the bytes are still consumed, because the next object in the archive starts
  // right after them. The chunk is halved until it fits: 300 bytes go as 256, 32, 8 and 4.
  uint8_t piece[256];
  uint32_t chunk = sizeof piece;
  while (size > 0) {
    while (chunk > size) chunk /= 2;
    if (archive.TryRead(piece, 1, chunk) != chunk) return false;
    size -= chunk;
  }
  return true;
}

// The argument is the record's schema: 1 gets all three rewrites, 2 only the last two, 3 and above
// none. "Tamsin\Resources\a.bmp" loses 7 characters and becomes "Resources\a.bmp". The prefixes
// contain backslashes, so Serialize calls this before NormaliseSlashes.
void CaaMedia::ApplyLegacyRewrites(int32_t first) {
  if (m_source != kCaaSourceProgram) return;
  if (first <= 1) DropPrefix(m_file, u"Tamsin\\Resources", 7, u"TamsinJ\\Resources", 8);
  if (first <= 2) DropPrefix(m_file, u"Pelmora\\", 8, u"PelmoraJ\\", 9);
  if (first <= 2) DropPrefix(m_file, u"Quibb\\", 6, u"Quibbj\\", 7);
}

void CaaMedia::KindFromLegacyClass(const char* name) {
  struct Entry {
    const char* name;
    CaaMediaKind kind;
  };
  static const Entry kTable[] = {
      {"CxiAFF", kCaaKindAFF},    {"CaaPicAFF", kCaaKindAFF}, {"CxiDIB", kCaaKindDIB},
      {"CaaPicDIB", kCaaKindDIB}, {"CxiJPG", kCaaKindJPG},    {"CaaPicJPG", kCaaKindJPG},
      {"CxiWMF", kCaaKindWMF},    {"CxiEMF", kCaaKindWMF},    {"CaaPicWMF", kCaaKindWMF},
      {"CaaPicEMF", kCaaKindWMF}, {"CaaPicSVG", kCaaKindSVG}, {"CxsWAV", kCaaKindWAV},
  };
  if (!name) return;
  for (const Entry& e : kTable)
    if (std::strcmp(e.name, name) == 0) {
      SetKind(e.kind);
      return;
    }
}

// A file or resource that cannot be read must not make the whole document unreadable:
// the item stays, unread, with its stored kind and path, so that saving keeps the
// reference. Embedded data that cannot be read means a damaged stream and ends the read.
void CaaMedia::LoadOrMarkMissing(CxxArchive& archive) {
  // LoadFile and LoadFromResource change m_kind as they try formats, so the stored kind is
  // remembered here and set again after a failure, which also gives the item an empty format of
  // that kind.
  const CaaMediaKind stored = m_kind;
  m_missing = false;
  if (LoadBySource(archive)) return;
  if (m_source == kCaaSourceEmbedded) {
    archive.Fail(kArchiveTransfer);
    return;
  }
  SetKind(stored);
  m_missing = true;
}

void CaaMedia::SerializeLegacy(CxxArchive& archive) {
  int32_t first = 0;
  archive.GetInt(first);
  // The first number selects the layout. 57 means resource 57, 0 means embedded data, and -1
  // announces the longer form with its own source word, path and resource id.
  if (first != -1) {
    m_resourceId = static_cast<uint32_t>(first);
    archive.GetInt(m_useCount);
    archive.GetInt(m_flags);
    m_file.Clear();
    m_source = m_resourceId != 0 ? kCaaSourceResource : kCaaSourceEmbedded;
  } else {
    uint16_t source = 0;
    if (archive.ReadWord(source) != 1) archive.Fail(kArchiveTransfer);
    m_source = source;
    CxxTString path;
    path.Read(archive);
    archive.GetInt(m_resourceId);
    archive.GetInt(m_useCount);
    archive.GetInt(m_flags);
    m_file.SetPath(path);
  }
  // A negative count would hide real uses: starting from -3, three AddUse calls would still leave
  // IsUsed false.
  if (m_useCount < 0) m_useCount = 0;
  ApplyLegacyRewrites(1);
  KindFromLegacyClass(archive.GetCurrentClassName().c_str());
  if (m_source == kCaaSourceEmbedded) {
    // No length is read for this old data, so only the format knows where it ends. Without a
    // format the position of the next object is lost and the read has to fail.
    if (!m_format) {
      archive.Fail(kArchiveTransfer);
      return;
    }
    m_format->ReadLegacyData(archive);
    return;
  }
  LoadOrMarkMissing(archive);
}

void CaaMedia::Serialize(CxxArchive& archive) {
  // The fields are written in the order the loading half reads them, and embedded data comes last.
  // A change of order or type here needs a new schema number and a matching branch below.
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaMedia");
    archive.PutInt(static_cast<int32_t>(m_kind));
    archive.PutInt(m_source);
    m_file.Serialize(archive);
    archive.PutInt(m_resourceId);
    archive.PutInt(m_useCount);
    archive.PutInt(m_flags);
    if (m_source == kCaaSourceEmbedded && !SerializeData(archive)) archive.Fail(kArchiveTransfer);
    return;
  }
  if (ArchiveSchemaBefore122) {
    SerializeLegacy(archive);
    return;
  }
  uint32_t schema = CxxSerializeClassVersion(archive, "CaaMedia");
  if (schema == 0) return;
  int32_t kind = 0;
  archive.GetInt(kind);
  m_kind = static_cast<CaaMediaKind>(kind);
  archive.GetInt(m_source);
  m_file.Serialize(archive);
  archive.GetInt(m_resourceId);
  archive.GetInt(m_useCount);
  archive.GetInt(m_flags);
  if (m_useCount < 0) m_useCount = 0;
  // Up to schema 3 embedded data is in the form ReadLegacyData understands; from 4 on it has a
  // size in front and is read by SerializeData through LoadOrMarkMissing.
  if (schema <= 3) {
    if (schema <= 2) ApplyLegacyRewrites(static_cast<int32_t>(schema));
    m_file.NormaliseSlashes();
    if (m_source == kCaaSourceEmbedded) {
      SetKind(m_kind);
      if (m_format) m_format->ReadLegacyData(archive);
      return;
    }
  } else {
    m_file.NormaliseSlashes();
    m_file.FixLegacyNotesFolder();
    if (ArchiveSchemaIs122) m_file.FixLegacyLightNames();
  }
  LoadOrMarkMissing(archive);
}

bool CaaMedia::SaveAs(void* parentWindow) {
  if (!m_format) return false;
  CxxTString filter;
  GetSaveFilter(filter);
  CxxFileSpec spec;
  if (!CaaMediaApp().PromptSaveFile(spec, filter, parentWindow)) return false;
  return m_format->SaveToFile(spec);
}

// This and the calls below pass straight to the format. An item without one answers false or does
// nothing, so callers need no check of their own.
bool CaaMedia::IsSameMedia(const CaaMedia* other) {
  return m_format && m_format->IsSameMedia(other);
}
bool CaaMedia::UsesMedia(const CaaMedia* other) {
  return m_format && m_format->UsesMedia(other);
}
void CaaMedia::ForgetMedia(const CaaMedia* other) {
  if (m_format) m_format->ForgetMedia(other);
}
bool CaaMedia::SaveToFile(const CxxFileSpec& spec) {
  return m_format && m_format->SaveToFile(spec);
}
void CaaMedia::Play() {
  if (m_format) m_format->Play();
}
bool CaaMedia::DrawTransparent(CaaDC& dc, const RECT& rect, bool box2, bool aspect,
                               COLORREF background) {
  return m_format && m_format->DrawTransparent(dc, rect, box2, aspect, background);
}
// Empties the format but keeps the object, unlike DeleteFormat, so the item can be loaded again
// without a new one.
void CaaMedia::ClearData() {
  if (m_format) m_format->Clear();
}

CaaPalette* CaaMedia::GetPalette() const {
  return m_manager ? m_manager->GetPalette() : nullptr;
}
