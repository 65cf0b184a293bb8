#include "base/text/text_vector.h"

#include <algorithm>

#include "base/files/class_version.h"
#include "base/persist/archive.h"

namespace {

constexpr int32_t kMaxEmptyTail = 1 << 20;

}  // namespace

void CxxTStringVector::Serialize(CxxArchive& archive) {
  CxxSerializeClassVersion(archive, "CxxTStringVector");
  if (archive.GetError() != kArchiveOk) return;
  if (archive.IsStoring()) {
    int32_t used = 0;
    for (size_t i = 0; i < size(); ++i)
      if (!(*this)[i].IsEmpty()) used = static_cast<int32_t>(i + 1);
    archive.PutInt(static_cast<int32_t>(capacity()));
    archive.PutInt(static_cast<int32_t>(size()));
    archive.PutInt(used);
    for (int32_t i = 0; i < used; ++i) (*this)[i].Write(archive);
    return;
  }
  int32_t reserved = 0;
  int32_t count = 0;
  int32_t used = 0;
  archive.GetInt(reserved);
  archive.GetInt(count);
  archive.GetInt(used);
  if (archive.GetError() != kArchiveOk) return;
  // Every stored element takes at least one byte, so `used` cannot exceed the stream; the
  // unstored empty tail has no such bound and is held to a size no list of ours reaches.
  uint64_t left = archive.BytesLeft();
  if (count < 0 || used < 0 || used > count || static_cast<uint64_t>(used) > left ||
      count - used > kMaxEmptyTail) {
    archive.SetError(kArchiveTransfer);
    archive.Fail(kArchiveTransfer);
    return;
  }
  clear();
  reserve(static_cast<size_t>(std::clamp(reserved, used, count)));
  resize(static_cast<size_t>(used));
  for (int32_t i = 0; i < used && archive.GetError() == kArchiveOk; ++i) (*this)[i].Read(archive);
  // The empty tail is not stored; it comes back as empty texts.
  if (archive.GetError() == kArchiveOk) resize(static_cast<size_t>(count));
}

int32_t CxxTStringVector::Find(const CxxTString& text) const {
  for (size_t i = 0; i < size(); ++i)
    if ((*this)[i] == text) return static_cast<int32_t>(i);
  return -1;
}
