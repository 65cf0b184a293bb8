#pragma once
// The document's media manager: every picture and sound the document uses, shared by use
// count. It answers whether the document still uses an item, makes the document forget
// one, supplies the picture drawn where one is missing, loads the built-in sounds and the
// standard and per-kind pictures, and archives the document's media.
#include <array>
#include <cstdint>

#include "media/items/media_manager.h"

class CaaLPArray;
class CaaMedia;
class CcdMediaOwner;
class CscSystem;
class CxxArchive;

class CcdMedia : public CaaMediaManager {
 public:
  static constexpr int32_t kStdPictureCount = 16;
  static constexpr int32_t kKindRows = 95;
  static constexpr int32_t kKindWords = 12;
  using KindRow = std::array<int32_t, kKindWords>;

  CcdMedia() = default;
  CcdMedia(const CcdMedia&) = delete;
  CcdMedia& operator=(const CcdMedia&) = delete;
  ~CcdMedia() override;

  void Serialize(CxxArchive& archive) override;
  bool IsMediaUsed(CaaMedia* item, bool deep) override;
  void OnMediaDeleting(CaaMedia* item, bool deep) override;
  CaaMedia* GetDefaultMedia() override;
  // Lets the default picture go and deletes every item nobody uses.
  virtual void Clear();

  CcdMediaOwner* GetOwner() const { return m_owner; }
  void SetOwner(CcdMediaOwner* owner) { m_owner = owner; }
  CscSystem* GetSystem() const;

  CaaMedia* LoadSound(const char16_t* fileName);
  CaaMedia* GetPictureById(uint32_t id);
  static uint32_t StdPictureId(int32_t index);
  CaaMedia* StdPicture(int32_t index);
  static const KindRow& KindInfo(int32_t kind);
  // The default picture of a creation character, or none.
  CaaMedia* KindPicture(int32_t code);
  static uint32_t CategoryColour(int32_t number);
  void CollectStandardColours(CaaLPArray& palette);

  // Items whose file could not be read when the list was last loaded (they draw as the
  // missing picture and keep their stored path).
  int32_t GetMissingCount() const { return m_missingCount; }

 private:
  void ReleaseDefault();
  // Gives every unreadable picture of the list the missing picture's drawing and
  // reports the first unreadable file once.
  void SubstituteMissing();

  CcdMediaOwner* m_owner = nullptr;
  CaaMedia* m_defaultPicture = nullptr;
  bool m_defaultTried = false;
  int32_t m_missingCount = 0;
};
