/*
 * Hands a whole-file save on to the platform's PlatReplaceFile unchanged.
 */
#include "base/routines/file_replace.h"

#include "platform/file_replace.h"

bool AaReplaceFile(const std::string& nativePath, const std::function<bool(FILE*)>& write) {
  return PlatReplaceFile(nativePath, write);
}
