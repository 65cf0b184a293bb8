#pragma once
// The document's thumbnail: one small picture near the start of the file, so that the
// document chooser can show a document without loading it. Either the user chose it or
// it is rendered from the scene at every save.
#include <cstdint>
#include <string>

#include "base/persist/object.h"
#include "media/items/media_kind.h"

class CaaLPArray;
class CaaMedia;
class CWrenDoc;
class CxxArchive;

class CcdThumb : public CxObject {
 public:
  // The picture type byte of the record.
  enum : uint8_t {
    kTypeNone = 0,
    kTypeDIB = 1,
    kTypeWMF = 2,
    kTypeJPG = 3,
    kTypeAFF = 4,
    kTypeSVG = 5
  };

  CcdThumb() = default;
  CcdThumb(const CcdThumb&) = delete;
  CcdThumb& operator=(const CcdThumb&) = delete;
  ~CcdThumb() override;

  void Serialize(CxxArchive& archive) override;
  virtual void CollectColours(CaaLPArray& palette);
  virtual bool UsesMedia(const CaaMedia* media) const;
  virtual void ForgetMedia(const CaaMedia* media);
  virtual void ClearForReset() { Clear(); }
  virtual void ClearForNew() { Clear(); }
  virtual void ClearForOpen() { Clear(); }

  // Takes ownership of the picture (or none) in place of the old one.
  void SetPicture(CaaMedia* picture);
  // Gives the picture away (the thumbnail is empty afterwards).
  CaaMedia* TakePicture();
  // A fresh rendering of the owner's scene; an empty thumbnail when nothing rendered.
  bool Render();
  void Write(CxxArchive& archive);
  void Read(CxxArchive& archive, int32_t schema);

  // The thumbnail of a document file without loading the document: the picture (owned by
  // the caller, none when the record holds none) and whether the user chose it. False for
  // a file that cannot be read, is not a document or predates thumbnails; never a message.
  static bool ReadFileThumbnail(const std::u16string& path, CaaMedia*& picture, bool& userChosen);

  static uint8_t TypeOfKind(CaaMediaKind kind);
  static CaaMediaKind KindOfType(uint8_t type);

  CWrenDoc* GetOwner() const { return m_owner; }
  void SetOwner(CWrenDoc* owner) { m_owner = owner; }
  uint8_t GetType() const { return m_type; }
  CaaMedia* GetPicture() const { return m_picture; }
  bool IsUserChosen() const { return m_userChosen != 0; }
  void SetUserChosen(bool chosen) { m_userChosen = chosen ? 1 : 0; }

 private:
  void Clear();

  CWrenDoc* m_owner = nullptr;
  uint8_t m_type = kTypeNone;
  CaaMedia* m_picture = nullptr;
  uint8_t m_userChosen = 0;
};
