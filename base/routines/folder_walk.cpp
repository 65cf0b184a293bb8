/*
 * Lists a folder's entries, filters them by wildcard and reports each match to a callback through
 * one reused FileEnumRecord. The record's folder and pattern steer the walk, and its entry fields
 * are rewritten for each match. Going deeper is the callback's choice: it calls EnumFilesInSubdir
 * with the same record, which overwrites the entry fields, so it should read them first.
 */
#include "base/routines/folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "base/routines/native_path.h"
#include "base/routines/text_convert.h"
#include "platform/text_codec.h"

namespace {
char16_t Fold(char16_t c) {
  return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c;
}

bool Match(const char16_t* n, const char16_t* p) {
  while (*p) {
    if (*p == u'*') {
      while (*p == u'*') ++p;
      if (!*p) return true;
      // The rest of the pattern is tried at each tail of the name, the empty one included: for
      // "*.c" and "a.b.c" the tail ".b.c" fails and ".c" matches.
      for (const char16_t* s = n;; ++s) {
        if (Match(s, p)) return true;
        if (!*s) return false;
      }
    }
    if (!*n) {
      // "name.*" and "name." match "name".
      if (p[0] == u'.' && (p[1] == 0 || (p[1] == u'*' && p[2] == 0))) return true;
      return false;
    }
    if (*p != u'?' && Fold(*p) != Fold(*n)) return false;
    ++p;
    ++n;
  }
  return !*n;
}
}  // namespace

bool AaMatchPattern(const char16_t* name, const char16_t* pattern) {
  if (!name || !pattern) return false;
  return Match(name, pattern);
}

void EnumFiles(const char16_t* folder, FileEnumCallback cb, intptr_t userData) {
  // The record lives in this call's frame, so a callback must copy whatever it wants to keep.
  FileEnumRecord r{};
  AaStrCopyN(r.currentPath, folder, 1023);
  AaStrCopyN(r.folder, folder, 1023);
  AaStrCopyN(r.pattern, u"*.*", 1023);
  r.userData = userData;
  EnumFilesIn(&r, cb);
}

void EnumFilesIn(FileEnumRecord* r, FileEnumCallback cb) {
  if (!r || !cb) return;
  const std::u16string folder = r->folder;
  const std::string native = folder.empty() ? std::string(".") : AaNativePath(folder);
  DIR* dir = opendir(native.c_str());
  // A folder that cannot be opened looks like an empty one: no callback and no error.
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    const std::u16string name = PlatUtf8ToUtf16(e->d_name);
    if (!AaMatchPattern(name.c_str(), r->pattern)) continue;
    struct stat st {};
    const std::string entryPath = native + "/" + e->d_name;
    const bool haveStat = stat(entryPath.c_str(), &st) == 0;
    // stat follows links, so a link to a folder counts as a folder; the directory entry's own type
    // is used only when stat fails.
    const bool isFolder = haveStat ? S_ISDIR(st.st_mode) : e->d_type == DT_DIR;
    r->findData = AaFindData{};
    r->findData.attributes = isFolder ? kAaAttributeFolder : kAaAttributeNormal;
    if (haveStat && !isFolder) r->findData.size = static_cast<uint64_t>(st.st_size);
    if (haveStat) r->findData.lastWriteTime = st.st_mtime;
    AaStrCopyN(r->findData.fileName, name.c_str(), 259);
    r->isFolder = isFolder ? 1 : 0;
    // "." and ".." are reported but not marked for descent, since entering them would make a
    // recursive walk circle.
    r->descend = isFolder && name != u"." && name != u"..";
    AaStrCopyN(r->name, name.c_str(), 1023);
    std::u16string full = folder.empty() ? name : folder + u"\\" + name;
    AaStrCopyN(r->fullPath, full.c_str(), 1023);
    AaStrCopyN(r->currentPath, r->fullPath, 1023);
    cb(r);
  }
  closedir(dir);
}

void EnumFilesInSubdir(FileEnumRecord* r, FileEnumCallback cb) {
  if (!r || !r->descend) return;
  const int keep = AaStrLen(r->folder);
  std::u16string sub = std::u16string(r->folder) + u"\\" + r->name;
  // A path too long for the record is skipped, as a shortened one would name a different folder.
  if (sub.size() > 1023) return;
  AaStrCopyN(r->folder, sub.c_str(), 1023);
  EnumFilesIn(r, cb);
  // The nested path only extended the old one, so cutting it at its former length restores the
  // folder for the outer walk.
  r->folder[keep] = 0;
}
