#pragma once
// The format object of a media item: holds the decoded data of one kind and draws, plays,
// loads and saves it. Every operation has a harmless default here; the picture and sound
// formats override what they provide. Format classes make themselves known to
// CaaMediaFormatRegistry from their own files (see CaaMediaFormatRegistrar below).
#include <cstdint>

#include "base/routines/global_memory.h"
#include "base/routines/modules.h"
#include "media/items/media_kind.h"
#include "platform/gdi/gdi_types.h"

class CaaDC;
class CaaLPArray;
class CaaMedia;
class CaaPalette;
class CaaSoundPlayer;
class CxxArchive;
class CxxFileSpec;
class CxxMemFile;
class CxxTString;

using HICON = void*;

class CaaMediaFormat {
 public:
  explicit CaaMediaFormat(CaaMediaKind kind = 0) : m_kind(kind) {}
  CaaMediaFormat(const CaaMediaFormat&) = delete;
  CaaMediaFormat& operator=(const CaaMediaFormat&) = delete;
  virtual ~CaaMediaFormat() = default;

  virtual void Clear() {}
  virtual void Play() {}
  virtual bool DrawSimple(CaaDC& dc, const RECT& rect, bool box2);
  virtual bool GetDrawRectSimple(CaaDC& dc, const RECT& rect, bool box2, RECT& out);
  virtual bool DrawTransparent(CaaDC& dc, const RECT& rect, bool box2, bool aspect,
                               COLORREF background);
  virtual bool DrawBlended(CaaDC& dc, const RECT& rect, bool box2, bool aspect);
  virtual bool Draw(CaaDC& dc, const RECT& rect, bool box2, bool aspect);
  virtual bool GetDrawRect(RECT& out, CaaDC& dc, const RECT& rect, bool box2, bool aspect);
  virtual bool DrawFit(CaaDC& dc, const RECT& rect, bool box2, bool aspect, float angle);
  virtual bool GetFitRect(RECT& out, CaaDC& dc, const RECT& rect, bool box2, bool aspect);
  virtual bool IsVector() { return false; }
  virtual int32_t ScaleX1(int32_t dpi) { return dpi; }
  virtual int32_t ScaleY1(int32_t dpi) { return dpi; }
  virtual int32_t ScaleX2(int32_t dpi) { return dpi; }
  virtual int32_t ScaleY2(int32_t dpi) { return dpi; }
  virtual void CollectColours(CaaLPArray& items) {}
  virtual bool IsSameMedia(const CaaMedia* other) { return false; }
  virtual bool UsesMedia(const CaaMedia* other) { return false; }
  virtual void ForgetMedia(const CaaMedia* other) {}
  virtual void ReadLegacyData(CxxArchive& archive) {}
  virtual uint32_t GetDataSize();
  virtual bool WriteTo(CxxArchive& archive);
  virtual bool ReadFrom(CxxArchive& archive, uint32_t size);
  virtual bool SaveToMemFile(CxxMemFile& file) { return true; }
  virtual bool LoadFromMemFile(CxxMemFile& file, uint32_t size) { return true; }
  virtual bool SaveToFile(const CxxFileSpec& spec);
  virtual bool LoadFromFile(CxxFileSpec& spec, CxxMemFile& file);
  virtual bool LoadFromResourceId(HMODULE module, uint32_t id, CxxMemFile& file);
  virtual bool LoadFromNamedResource(HMODULE module, const char16_t* name, CxxMemFile& file);
  virtual bool AttachDIB(HGLOBAL packedDib) { return false; }
  virtual bool AttachIcon(HICON icon) { return false; }
  virtual CaaSoundPlayer* GetSoundPlayer(bool deleteWhenFinished) { return nullptr; }

  CaaMediaKind GetKind() const { return m_kind; }
  CaaMedia* GetOwner() const { return m_owner; }
  void SetOwner(CaaMedia* owner) { m_owner = owner; }
  void GetDisplayName(CxxTString& out) const;
  CaaPalette* GetPalette() const;

  // The program's "RES" folder (null module: the program) + "\" + name.
  bool LoadFromResFolder(HMODULE module, const char16_t* name, CxxMemFile& file);

  static bool IsPictureTag(CaaMediaKind kind);
  static bool IsSoundTag(CaaMediaKind kind);
  // Blank-separated alternative extensions tried when the file does not read; "" for none.
  static const char16_t* GetAlternativeExtensions(CaaMediaKind kind);
  static const char16_t* GetSaveFilter(CaaMediaKind kind);

 protected:
  CaaMediaKind m_kind;
  CaaMedia* m_owner = nullptr;
};

// How the base formats write their display name on a drawing context (DrawText with the
// given flags on the DC's device context; answers the text height, 0 on failure). The
// drawing-context code installs it; without it nothing is drawn.
using CaaDrawTextHook = int32_t (*)(CaaDC& dc, const char16_t* text, RECT& rect, uint32_t flags);
void CaaSetDrawTextHook(CaaDrawTextHook hook);

// Which format class a kind makes. A kind without a maker has no format.
using CaaMediaFormatMaker = CaaMediaFormat* (*)();

class CaaMediaFormatRegistry {
 public:
  // A second maker for the same kind replaces the first.
  static void Register(CaaMediaKind kind, CaaMediaFormatMaker maker);
  static CaaMediaFormatMaker Find(CaaMediaKind kind);
};

// Define one of these at namespace scope in the format's own file:
//   static CaaMediaFormatRegistrar<CaaMFPicJPG> s_register(kCaaKindJPG);
template <class T>
struct CaaMediaFormatRegistrar {
  explicit CaaMediaFormatRegistrar(CaaMediaKind kind) {
    CaaMediaFormatRegistry::Register(kind, [] { return static_cast<CaaMediaFormat*>(new T); });
  }
};
