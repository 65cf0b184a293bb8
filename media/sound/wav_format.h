#pragma once
// Sound media: the sound format base and the RIFF WAVE format, which keeps the file's
// bytes as the part before the samples, the samples and the part after them.
#include <cstdint>

#include "base/text/tstring.h"
#include "media/items/media_format.h"

class CaaSoundPlayer;

class CaaMFSound : public CaaMediaFormat {
 public:
  explicit CaaMFSound(CaaMediaKind kind) : CaaMediaFormat(kind) {}
  void Play() override;
  CaaSoundPlayer* GetSoundPlayer(bool deleteWhenFinished) override;
  virtual CaaSoundPlayer* NewSoundPlayer();
};

class CaaMFSoundWAV : public CaaMFSound {
 public:
  CaaMFSoundWAV() : CaaMFSound(kCaaKindWAV) {}
  ~CaaMFSoundWAV() override;

  void Clear() override;
  bool IsSameMedia(const CaaMedia* other) override;
  void ReadLegacyData(CxxArchive& archive) override;
  uint32_t GetDataSize() override;
  bool WriteTo(CxxArchive& archive) override;
  bool ReadFrom(CxxArchive& archive, uint32_t size) override;
  bool SaveToFile(const CxxFileSpec& spec) override;
  bool LoadFromFile(CxxFileSpec& spec, CxxMemFile& file) override;
  bool LoadFromNamedResource(HMODULE module, const char16_t* name, CxxMemFile& file) override;
  CaaSoundPlayer* NewSoundPlayer() override;

  bool GetTitle(CxxTString& out) const;
  HGLOBAL GetFormatBlock() const { return m_format; }
  uint32_t GetFormatSize() const { return m_formatSize; }
  HGLOBAL GetSampleBlock() const { return m_samples; }
  uint32_t GetSampleSize() const { return m_sampleSize; }
  uint32_t GetHeadSize() const { return m_headSize; }
  uint32_t GetTailSize() const { return m_tailSize; }

  // Splits a whole file held in `block` (which the format takes over, also on failure).
  bool Split(HGLOBAL block, uint32_t size);

 private:
  HGLOBAL m_head = nullptr;
  uint32_t m_headSize = 0;
  HGLOBAL m_samples = nullptr;
  uint32_t m_sampleSize = 0;
  HGLOBAL m_tail = nullptr;
  uint32_t m_tailSize = 0;
  HGLOBAL m_format = nullptr;
  uint32_t m_formatSize = 0;
  CxxTString m_title;
};

// Splits a whole RIFF WAVE file held in a global block into the format's parts.
bool CaaWAVSplit(CaaMFSoundWAV& format, HGLOBAL block, uint32_t size);
// The title of a WAV file; false when it does not open, is no RIFF WAVE file or has none.
bool CaaWAVReadFile(const CxxFileSpec& spec, CxxTString& title);
