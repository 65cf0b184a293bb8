#pragma once
// Why a document could not be read, told in words that name the cause.
#include <string>

class CWrenDocHost;

enum class CcdReadFailure {
  kUnknown,   // the file could not be read for another reason
  kNotFound,  // there is no file of that name
  kNoPermission,
  kFolder,
  kNotDocument,  // it does not start as a document of a schema this program reads
  kDamaged,      // it starts as one, but the rest does not read
};

// Looks at the file again after a read of it failed.
CcdReadFailure CcdReadFailureOf(const std::u16string& path);
// The host's report of the failure, with the message of its cause.
void CcdReportReadFailure(CWrenDocHost& host, const std::u16string& path, CcdReadFailure cause);
