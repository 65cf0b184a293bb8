#pragma once
// An online index file: UTF-8 lines "PelmoraIndex" (or "QuibbIndex"), "1.00" or "1.01", a
// stamp naming the edition, then entries "name,address" and base lines "@address/" that
// "@name" addresses are appended to. Outside input: a line that does not fit is skipped,
// and a name that could leave the cache folder ("\", "/", ":") is refused.
#include "base/online/online_file.h"

class CaaOnlineIndex {
 public:
  CaaOnlineIndex() = default;
  CaaOnlineIndex(const CaaOnlineIndex&) = default;
  CaaOnlineIndex& operator=(const CaaOnlineIndex&) = default;
  virtual ~CaaOnlineIndex() = default;

  // Refills the index from the stream's start; `address` (or null) is where the index came
  // from and gives the first base. False for a bad header or without a cache root.
  bool Read(CxxTStringStream& stream, const char16_t* address, const char16_t* subFolder);
  // Different stamps: every entry's local copy of both goes, to be fetched again.
  void DropCacheIfChanged(const CaaOnlineIndex& other) const;

  CxxTString m_signature;
  CxxTString m_version;
  CxxTString m_stamp;
  CaaOnlineFileV m_entries;
};

// A base line that names the old web site: read as an entry line, not as a base.
inline constexpr const char16_t* kCaaRetiredBasePrefix = u"@http://www.pelmora.co.uk";
