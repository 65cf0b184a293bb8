#pragma once
// A picture or sound of the system: kind, source, file, use count and one format object
// that holds the data. Items are shared by use count and deleted by their manager.
#include <cstdint>

#include "base/files/file_spec.h"
#include "base/persist/object.h"
#include "base/routines/modules.h"
#include "media/items/media_format.h"

class CaaMediaManager;
class CaaPalette;
class CxxArchive;
class CxxClassOffers;

class CaaMedia : public CxObject {
 public:
  CaaMedia() = default;
  CaaMedia(const CaaMedia&) = delete;
  CaaMedia& operator=(const CaaMedia&) = delete;
  ~CaaMedia() override;

  void Serialize(CxxArchive& archive) override;
  virtual void GetDisplayName(CxxTString& out);

  bool SetKind(CaaMediaKind kind);
  bool CreateFormat();
  void GetSaveFilter(CxxTString& out) const;

  bool LoadFromFile(const CxxFileSpec& spec, bool pictures, bool sounds);
  bool InitFromResource(HMODULE module, uint32_t id, bool pictures, bool sounds);
  bool LoadFromResource(HMODULE module, uint32_t id, bool pictures, bool sounds);
  bool LoadFile(CxxFileSpec& spec, bool pictures, bool sounds);
  bool LoadBySource(CxxArchive& archive);
  bool SerializeData(CxxArchive& archive);
  static CaaMedia* NewFromFile(const CxxFileSpec& spec, bool pictures, bool sounds);
  // The legacy record's class name gives the kind; "CaaMedia" and others leave it.
  void KindFromLegacyClass(const char* className);

  bool SaveAs(void* parentWindow);
  void AssignFile(const CxxFileSpec& spec);

  bool IsSameMedia(const CaaMedia* other);
  bool UsesMedia(const CaaMedia* other);
  void ForgetMedia(const CaaMedia* other);
  bool SaveToFile(const CxxFileSpec& spec);
  void Play();
  bool DrawTransparent(CaaDC& dc, const RECT& rect, bool box2, bool aspect, COLORREF background);
  void ClearData();
  void DeleteFormat();

  bool IsPicture() const { return CaaMediaFormat::IsPictureTag(m_kind); }
  bool IsSound() const { return CaaMediaFormat::IsSoundTag(m_kind); }
  CaaMediaManager* GetManager() const { return m_manager; }
  void SetManager(CaaMediaManager* manager) { m_manager = manager; }
  bool IsUsed() const { return m_useCount > 0; }
  CaaPalette* GetPalette() const;

  CaaMediaKind GetKind() const { return m_kind; }
  CaaMediaSource GetSource() const { return m_source; }
  void SetSource(CaaMediaSource source) { m_source = source; }
  CxxFileSpec& GetFile() { return m_file; }
  const CxxFileSpec& GetFile() const { return m_file; }
  uint32_t GetResourceId() const { return m_resourceId; }
  void SetResourceId(uint32_t id) { m_resourceId = id; }
  int32_t GetUseCount() const { return m_useCount; }
  void AddUse() { ++m_useCount; }
  void RemoveUse() {
    if (m_useCount > 0) --m_useCount;
  }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  CaaMediaFormat* GetFormat() const { return m_format; }
  // The stored file or resource could not be read when the item was loaded from an
  // archive; the item keeps its stored kind and path.
  bool IsMissing() const { return m_missing; }
  void SetMissing(bool missing) { m_missing = missing; }

 private:
  void SerializeLegacy(CxxArchive& archive);
  void LoadOrMarkMissing(CxxArchive& archive);
  void ApplyLegacyRewrites(int32_t first);

  CaaMediaKind m_kind = kCaaKindNone;
  CaaMediaSource m_source = kCaaSourceNone;
  CxxFileSpec m_file;
  uint32_t m_resourceId = 0;
  int32_t m_useCount = 0;
  uint32_t m_flags = 0;
  CaaMediaManager* m_manager = nullptr;
  CaaMediaFormat* m_format = nullptr;
  bool m_missing = false;
};

// Set by the document before media are read or written: the document schema is below
// 122, and exactly 122.
extern bool ArchiveSchemaBefore122;
extern bool ArchiveSchemaIs122;
// The last file no format could read.
extern CxxFileSpec CaaMediaLastFailedFile;
extern bool CaaMediaLoadFailed;
bool CaaMediaTakeLoadFailed(bool value);

// A file the document names is read only when it is a regular file of at most this size.
inline constexpr uint64_t kCaaMediaMaxFileBytes = 256u * 1024u * 1024u;
// True when the path names a regular file no larger than the limit and, when relative,
// does not climb out of its base with "..".
bool CaaMediaFileAcceptable(const CxxFileSpec& spec);

// Offers "CaaMedia" and its twelve older names, the arrays, lists and manager and the
// tone function to the start-up registration.
void CaaOfferMediaClasses(CxxClassOffers& offers);
