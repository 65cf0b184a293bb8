#pragma once
// Online Support: the support page beside the program, shown in the desktop's browser.
#include <string>

// The page for a program: its name with ".HTM" in place of its extension, in the folder,
// found ignoring case; empty when there is none.
std::string CWrenSupportPage(const std::string& folder, const std::string& program);

// Has the desktop's opener show a page, handing it the path as an argument of its own, so
// that no shell reads it; false when the opener cannot be started.
bool CWrenOpenInBrowser(const std::string& page);
