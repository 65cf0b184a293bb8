#pragma once
// Loomfen: which installed font stands for each RISC OS font name, kept in "Loomfen.ini"
// (section [Fonts]) and answered in both directions.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

// Callers' name buffers hold this many bytes; names in the map are never longer.
inline constexpr int32_t kFontMapNameSize = 256;
// Longest RISC OS name kept: the whole line of an entry fits a 256-character read buffer.
inline constexpr int32_t kFontMapLongestName = 160;

// The texts of the "Unknown Risc OS font" dialog, for the host that shows it.
inline constexpr const char* kFontMapDialogCaption = "Unknown Risc OS font";
inline constexpr const char* kFontMapDialogText =
    "There is no Windows equivalent to this font on this system. Click on the 'Set font' "
    "button to configure an equivalent font.";
inline constexpr const char* kFontMapDialogSetFont = "Set font";
inline constexpr const char* kFontMapDialogCancel = "Cancel";

// The host's font chooser: shows the dialog for the RISC OS name and, on "Set font", the
// font chooser initialised from *font; TRUE with *font set when the user chose a font.
// Without one every question is cancelled.
typedef BOOL (*FontMapChooser)(HWND owner, const char* riscos_name, LOGFONTA* font);

extern "C" {
BOOL FontMap_RiscOSToLogFont(const char* riscos_name, LOGFONTA* font);
// name must hold kFontMapNameSize bytes.
void FontMap_LogFontToRiscOS(const LOGFONTA* font, char* name);
BOOL FontMap_ChooseEquivalentFont(HWND owner, const char* riscos_name, LOGFONTA* font);
BOOL FontMap_GetEquivalentLogFont(HWND owner, const char* riscos_name, LOGFONTA* font);
int32_t FontMap_Add(const char* riscos_name, LOGFONTA* font);
void FontMap_SetChooser(FontMapChooser chooser);
}

typedef BOOL (*FontMapRiscOSToLogFontFn)(const char*, LOGFONTA*);
typedef void (*FontMapLogFontToRiscOSFn)(const LOGFONTA*, char*);
typedef BOOL (*FontMapGetEquivalentLogFontFn)(HWND, const char*, LOGFONTA*);
typedef int32_t (*FontMapAddFn)(const char*, LOGFONTA*);
