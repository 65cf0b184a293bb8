/*
 * Turns an archive error number into an exception whose kind and cause are worked out once, at
 * construction, from that number alone; the file name is stored but left out of the what() text.
 */
#include "base/persist/archive_error.h"

namespace {
std::string Describe(int32_t error) {
  return "archive error " + std::to_string(error);
}
}  // namespace

CxxArchiveException::CxxArchiveException(int32_t error, const std::u16string& fileName)
    : std::runtime_error(Describe(error)),
      m_error(error),
      m_kind(KindOf(error)),
      m_cause(CauseOf(error)),
      m_fileName(fileName) {}

CxxArchiveException::Kind CxxArchiveException::KindOf(int32_t error) {
  if (error == kArchiveNoMemory) return kMemory;
  if (error == kArchiveTransfer) return kFile;
  return kArchive;
}

// Codes 4 to 8 share one cause, so 7 gives 5; 2 and 3 fall to the generic 1.
int32_t CxxArchiveException::CauseOf(int32_t error) {
  switch (error) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
      return kBadIndex;
    case kArchiveBadSchema:
      return kBadSchema;
    case kArchiveBadClass:
      return kBadClass;
    default:
      return kGeneric;
  }
}
