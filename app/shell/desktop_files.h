#pragma once
// The desktop's file-type registration: the program's desktop entry and the ".wqs" type.
// `cmake --install` puts them in the system's data folders; a program run from its build
// folder writes them into the user's data folder when no data folder has them yet, with
// the entry's command pointing at this program. Open, and no "New" entry.
#include <string>

inline constexpr const char* kWrenDesktopFile = "korvane.desktop";
inline constexpr const char* kWrenMimeFile = "korvane-wqs.xml";

// True when the entry is registered afterwards (already or now).
bool CWrenInstallDesktopFiles(const std::string& programDir);
// The desktop entry with its command replaced by the program's absolute path.
std::string CWrenDesktopEntryFor(const std::string& entry, const std::string& program);
