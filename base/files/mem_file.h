#pragma once
// A growable block of bytes with a read/write position: media data, downloads and
// resources live in it. The archive stores it as an int32 length and the raw bytes.
#include <atomic>
#include <cstdint>

#include "base/routines/modules.h"

class CxxArchive;
class CxxFileSpec;

// A cancel request for a transfer: nonzero stops it. A worker's stop request serves as one.
using CxxCancelFlag = const std::atomic<int>*;

class CxxMemFile {
 public:
  CxxMemFile() = default;
  CxxMemFile(const CxxMemFile&) = delete;
  CxxMemFile& operator=(const CxxMemFile&) = delete;
  virtual ~CxxMemFile();

  virtual void Serialize(CxxArchive& archive);
  // Frees the block; capacity, length and position become 0.
  virtual void Clear();
  static uint32_t VersionRecord(CxxArchive& archive);

  void Free();
  void Swap(CxxMemFile& other);
  // Makes the block exactly `size` bytes; false (the old block kept) when it cannot.
  bool Reserve(uint32_t size);
  bool EnsureCapacity(uint32_t size);
  void Seek(uint32_t position);
  bool SetLength(uint32_t size);
  // The count written; 0 (nothing changed) when the block cannot grow.
  uint32_t Write(const void* bytes, uint32_t count);
  uint32_t Read(void* buffer, uint32_t count);

  bool SaveToFile(const CxxFileSpec& spec) const;
  bool LoadFromFile(const CxxFileSpec& spec);
  bool LoadFromFileSpec(const CxxFileSpec& spec) { return LoadFromFile(spec); }
  bool LoadFromMsgPath(uint32_t id);
  bool LoadFromMsgPath2(uint32_t id) { return LoadFromMsgPath(id); }
  // Null module: the current resource module.
  bool LoadFromResource(HMODULE module, const char16_t* name, const char16_t* type);
  // Fetches the URL on a worker thread while the caller waits (UI library service).
  bool LoadFromUrl(const char16_t* url, CxxCancelFlag cancel = nullptr);

  const uint8_t* Data() const { return data_; }
  uint8_t* Data() { return data_; }
  uint32_t Capacity() const { return capacity_; }
  uint32_t Length() const { return length_; }
  uint32_t Position() const { return position_; }

 private:
  uint8_t* data_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t length_ = 0;
  uint32_t position_ = 0;
};

// The resource's data, or null with `handle` and `size` cleared; free with
// CxxMemFileFreeResource.
const void* CxxMemFileLoadResourceData(HMODULE module, const char16_t* name, const char16_t* type,
                                       HGLOBAL* handle, int32_t* size);
void CxxMemFileFreeResource(HGLOBAL handle);
int32_t CxxMemFileSizeofResource(HMODULE module, const char16_t* name, const char16_t* type);

// How LoadFromUrl fetches: the program installs its downloader (CxxMemFileLoadOnline);
// without one every fetch fails.
using CxxUrlFetcher = bool (*)(const char16_t* url, CxxMemFile& target, CxxCancelFlag cancel);
void CxxMemFileSetUrlFetcher(CxxUrlFetcher fetcher);
bool CxxMemFileHasUrlFetcher();
