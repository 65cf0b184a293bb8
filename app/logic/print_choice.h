#pragma once
// The document's Print and Print Preview: which view the Print dialog offers first, and the
// command the chosen view then gets. Views by choice number: 0 Scene, 1 System,
// 2 Connections, 3 Script.
#include <cstdint>

inline constexpr int32_t kCmdFilePrint = 57607;
inline constexpr int32_t kCmdFilePrintPreview = 57609;
inline constexpr int32_t kCmdFilePrintSetup = 57606;
inline constexpr int32_t kPrintChoiceScript = 3;

// The choice the dialog starts at for the system's view mode.
int32_t CWrenPrintInitialChoice(int32_t viewMode);
// The print or preview command of a choice; 0 for a choice that names no view.
int32_t CWrenPrintCommand(int32_t choice, bool preview);
