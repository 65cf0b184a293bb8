#pragma once
// Private profile files (Windows ini syntax) for the libraries' own settings files:
// sections and keys match ignoring ASCII case, values are cut to the caller's buffer size.
#include <cstddef>
#include <cstdint>
#include <string>

// The value of key in section, or fallback; at most buffer - 1 characters, as a
// GetPrivateProfileString buffer of that size would hold.
std::string PrivateProfileGetString(const std::string& file, const std::string& section,
                                    const std::string& key, const std::string& fallback,
                                    size_t buffer = 256);
// Leading decimal digits of the value (with an optional sign), 0 when there are none;
// fallback when the key is missing.
int32_t PrivateProfileGetInt(const std::string& file, const std::string& section,
                             const std::string& key, int32_t fallback);
// Replaces or adds the key, creating the file and its folder when needed. Names and values
// that would break the file's structure (line breaks, '=' in a key, ']' in a section) are
// refused. The file is written to a temporary name and renamed over the old one.
bool PrivateProfileWriteString(const std::string& file, const std::string& section,
                               const std::string& key, const std::string& value);
