#pragma once
// One file or folder: a path of at most 1023 characters with "\" separators (as stored in
// documents), relative and absolute forms against the base folder, existence tests and a
// cached display name. The archive stores the path alone.
#include <cstdint>
#include <vector>

#include "base/routines/modules.h"
#include "base/text/tstring.h"

class CxxArchive;

// The sample-notes folder shipped with the samples; older collections named it
// "<name> PC".
inline constexpr const char16_t* kCxxSampleNotesFolder = u"Notes";

class CxxFileSpec {
 public:
  static constexpr int32_t kPathSize = 1024;

  CxxFileSpec();
  CxxFileSpec(const CxxFileSpec& other);
  CxxFileSpec& operator=(const CxxFileSpec& other);
  virtual ~CxxFileSpec();
  CxxFileSpec& Assign(const CxxFileSpec& other) { return *this = other; }

  virtual void Serialize(CxxArchive& archive);
  // The class version record of "CxxFileSpec" alone; the schema that applies.
  static uint32_t VersionRecord(CxxArchive& archive);

  void Clear();
  bool IsEmpty() const { return path_[0] == 0; }
  // The text with every "/" turned into "\", cut to 1023 characters.
  void SetPath(const char16_t* text);
  void SetPath(const CxxTString& text) { SetPath(text.c_str()); }
  void NormaliseSlashes();
  const char16_t* GetPath(CxxTString& out) const;
  const char16_t* Path() const { return path_; }

  void MakeAbsolute();
  // Removes the base folder from the front, ignoring case; the display name stays.
  void MakeRelative();
  void SetModuleFileFromMsg(uint32_t id);
  // Folder of the module's file + folder name + "\" + file name (+ "." extension). A null
  // folder name stands for the module's base name, an empty one for its folder.
  void SetModuleFile(HMODULE module, const char16_t* folder, const char16_t* file,
                     const char16_t* extension);
  bool SetInDocuments(uint32_t id);
  bool SetExtension(const char16_t* extension);
  // A new, empty file of a unique name in the temporary folder, created and kept so the
  // name cannot be taken by anyone else; the extension (without dot) ends the name.
  bool SetTempFile(const char16_t* prefix, const char16_t* extension, uint32_t unique);
  bool SetToCurrentDirectory();
  bool SetAsCurrentDirectory() const;

  bool FileExists() const;
  bool DirectoryExists() const;
  // Hidden means a name beginning with "." here.
  bool IsMissingOrHidden() const;

  const char16_t* GetDisplayName(CxxTString& out);
  void RefreshDisplayName();
  const char16_t* GetRelativeTo(const CxxFileSpec& base, CxxTString& out) const;

  // Error boxes naming the file (its last 251 characters after "..." when long); false.
  bool ReportReadError() const;
  bool ReportWriteError() const;

  void FixLegacyNotesFolder();
  void FixLegacyLightNames();

  int CompareDisplayName(CxxFileSpec& other);
  int CompareName(const CxxFileSpec& other) const;

  // The entry's title, free for callers (the name of a sound, ...); not archived.
  CxxTString Name;

 private:
  void SetPathRaw(const char16_t* text);

  CxxTString displayName_;
  uint8_t displayNameValid_ = 0;
  char16_t path_[kPathSize] = {};
};

int CxxFileSpecComparePath(const CxxFileSpec& a, const CxxFileSpec& b);
int CxxFileSpecCompareName(const CxxFileSpec& a, const CxxFileSpec& b);
int CxxFileSpecCompareDisplayName(CxxFileSpec& a, CxxFileSpec& b);

// Makes the path program-relative, respectively absolute against the program folder.
void AaFileSpecMakeRelative(CxxFileSpec& spec);
void AaFileSpecMakeAbsolute(CxxFileSpec& spec);

class CxxFileSpecVector : public std::vector<CxxFileSpec> {
 public:
  virtual ~CxxFileSpecVector() = default;

  // Every file below the folder, sub-folders included, without the folders themselves.
  void AddFolder(const CxxFileSpec& folder);
  // Depth first, each folder before its contents, in the order the system lists them.
  void AddFolderEx(const CxxFileSpec& folder, bool addFolders, bool addFiles, bool descend);
  void AddFilesDll(const CxxFileSpec& folder);
  void AddFilesKvo(const CxxFileSpec& folder);
  void AddFilesKvu(const CxxFileSpec& folder);
  void AddFilesSen(const CxxFileSpec& folder);

  void SortByName();
  void SortByPath();
  void SortByDisplayName();
  void RefreshDisplayNames();
  // Index of the first element whose path relative to `base` equals `name` ignoring case.
  int32_t FindRelative(const CxxFileSpec& base, const CxxTString& name) const;

 private:
  void Walk(const std::u16string& folder, const char16_t* pattern, bool addFolders, bool addFiles,
            bool descend);
  void AddFilesMatching(const CxxFileSpec& folder, const char16_t* pattern);
};
