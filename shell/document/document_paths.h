#pragma once
// Where a document path lies: documents opened from the program folder (samples, the
// template) or from an application-data folder (downloads, caches) stay untitled, so that
// Save asks for a name instead of writing over the shipped or cached file.
#include <string>

// The per-user data, configuration and cache folders (XDG) in their native form.
std::string CcdAppDataFolder();
std::string CcdAppConfigFolder();
std::string CcdAppCacheFolder();

// The path (system or native form) lies inside one of those three folders, compared
// ignoring ASCII case and ending at a folder boundary.
bool CcdIsInAppDataFolder(const std::u16string& path);
// The path lies inside the program folder.
bool CcdIsInProgramFolder(const std::u16string& path);
