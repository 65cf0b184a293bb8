/*
 * Works out why a document could not be read by probing the path again, then has the host report
 * the message that fits. The probe goes from coarse to fine: file status, kind of file, a trial
 * open, and last the document header. The first check that fails decides the cause. The answer
 * describes the file at the time of the probe, so call it soon after the failed read.
 */
#include "shell/document/read_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/routines/native_path.h"
#include "shell/document/document_header.h"
#include "shell/document/document_host.h"

namespace {
constexpr uint32_t kReadFailedId = 27110;        // "Could not read file '%s'"
constexpr uint32_t kReadNotFoundId = 63151;      // "... there is no file of that name."
constexpr uint32_t kReadNoPermissionId = 63152;  // "... you have no permission to read it."
constexpr uint32_t kReadFolderId = 63153;        // "... it is a folder, not a file."
constexpr uint32_t kReadDamagedId = 63154;       // "... its content is damaged."
constexpr uint32_t kReadNotDocumentId = 63155;   // "... it is not a Pelmora Zoket document ..."

CcdReadFailure FailureOfErrno(int error) {
  switch (error) {
    // ENOTDIR means that a folder part of the path is really a file, as in "a.txt/b", so nothing
    // of that name can exist.
    case ENOENT:
    case ENOTDIR:
      return CcdReadFailure::kNotFound;
    case EACCES:
    case EPERM:
      return CcdReadFailure::kNoPermission;
    default:
      return CcdReadFailure::kUnknown;
  }
}
}  // namespace

CcdReadFailure CcdReadFailureOf(const std::u16string& path) {
  const std::string native = AaNativePath(path);
  struct stat info;
  // stat follows symbolic links, so a link to a folder counts as a folder and a dangling link as
  // not found.
  if (::stat(native.c_str(), &info) != 0) return FailureOfErrno(errno);
  if (S_ISDIR(info.st_mode)) return CcdReadFailure::kFolder;
  // Pipes and devices must be turned away before the open below, since opening a pipe for reading
  // can block until a writer appears.
  if (!S_ISREG(info.st_mode)) return CcdReadFailure::kNotDocument;
  // stat needs no read permission on the file itself, so a file closed to this user shows up only
  // here.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FailureOfErrno(errno);
  ::close(fd);
  return CcdIsDocumentFile(path) ? CcdReadFailure::kDamaged : CcdReadFailure::kNotDocument;
}

void CcdReportReadFailure(CWrenDocHost& host, const std::u16string& path, CcdReadFailure cause) {
  switch (cause) {
    case CcdReadFailure::kNotFound:
      return host.ReportFileError(kReadNotFoundId, path);
    case CcdReadFailure::kNoPermission:
      return host.ReportFileError(kReadNoPermissionId, path);
    case CcdReadFailure::kFolder:
      return host.ReportFileError(kReadFolderId, path);
    case CcdReadFailure::kNotDocument:
      return host.ReportFileError(kReadNotDocumentId, path);
    case CcdReadFailure::kDamaged:
      return host.ReportFileError(kReadDamagedId, path);
    case CcdReadFailure::kUnknown:
      break;
  }
  host.ReportFileError(kReadFailedId, path);
}
