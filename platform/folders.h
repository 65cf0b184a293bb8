#pragma once
// Folders of the program and the user (XDG), as UTF-8 paths without a trailing slash.
#include <string>

// The program folder: $KORVANE_PROGRAM_DIR when set, else the folder of the executable.
std::string PlatProgramDir();
// $XDG_CONFIG_HOME or ~/.config
std::string PlatConfigHome();
// $XDG_DATA_HOME or ~/.local/share
std::string PlatDataHome();
// $XDG_CACHE_HOME or ~/.cache
std::string PlatCacheHome();
// $XDG_DOCUMENTS_DIR from user-dirs.dirs, else ~/Documents
std::string PlatDocumentsDir();
// $TMPDIR or /tmp
std::string PlatTempDir();
// The entry of `dir` whose name equals `name` ignoring ASCII case; empty when none.
// Data files beside the program are found this way.
std::string PlatFindNoCase(const std::string& dir, const std::string& name);
// Creates the folder and its parents (mode 0700 for new ones); true when it exists afterwards.
bool PlatMakeDirs(const std::string& path);
