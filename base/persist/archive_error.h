#pragma once
// Archive error codes and the exception that a failing archive raises.
#include <cstdint>
#include <stdexcept>
#include <string>

enum CxxArchiveError : int32_t {
  kArchiveOk = 0,
  kArchiveNoMemory = 2,        // a table could not grow
  kArchiveTransfer = 3,        // short transfer, short class record, or the wrong class record
  kArchiveBadObjectIndex = 4,  // object index beyond the load table
  kArchiveEmptyObject = 5,     // object index names no object
  kArchiveBadClassTag = 7,     // class index 0 or beyond the load table
  kArchiveEmptyClass = 8,      // class index names no class
  kArchiveBadSchema = 9,       // schema not accepted
  kArchiveBadClass = 10,       // class name or type not registered, or not valid here
};

// What a concrete archive raises from Fail, in the shape of the platform exceptions
// it stands for: a memory exception, a file exception (cause 1, generic) or an
// archive exception (cause 5 bad index, 6 bad class, 7 bad schema, 1 generic).
class CxxArchiveException : public std::runtime_error {
 public:
  enum Kind : int32_t { kMemory, kFile, kArchive };
  enum Cause : int32_t { kGeneric = 1, kBadIndex = 5, kBadClass = 6, kBadSchema = 7 };

  CxxArchiveException(int32_t error, const std::u16string& fileName);

  int32_t GetError() const { return m_error; }
  Kind GetKind() const { return m_kind; }
  // The platform's cause number; the file exception's is always 1.
  int32_t GetCause() const { return m_cause; }
  // The operating-system error of a file exception: always -1.
  int32_t GetOsError() const { return m_kind == kFile ? -1 : 0; }
  const std::u16string& GetFileName() const { return m_fileName; }

  static Kind KindOf(int32_t error);
  static int32_t CauseOf(int32_t error);

 private:
  int32_t m_error;
  Kind m_kind;
  int32_t m_cause;
  std::u16string m_fileName;
};
