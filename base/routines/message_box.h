#pragma once
// The main window, message boxes with a default caption and the box-recording hook, and
// the formatted boxes of the utilities group.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

void AaSetMainWindow(HWND window);
HWND AaGetMainWindow();
void AaBringToTop();

void AaSetMessageCaption(const char16_t* text);
const char16_t* AaGetMessageCaption();
void AaSetAppTitle(const char16_t* title);
const char16_t* AaGetAppTitle();

inline constexpr unsigned kAaMbTaskModal = 0x2000;

int AaMessageBox(HWND owner, const char16_t* text, const char16_t* caption, unsigned style);
int AaMessageBoxTaskModal(const char16_t* text, const char16_t* caption, unsigned style);
int AaShowMessageBox(HWND owner, const char16_t* text, const char16_t* caption, unsigned style);

// The recording hook. While AaMessageBox shows a box, the UI layer reports the box's window
// as it is created (code 3, dialog class) and destroyed (code 4); outside a box nothing is
// recorded.
inline constexpr int kAaHookCreateWindow = 3;
inline constexpr int kAaHookDestroyWindow = 4;
void AaHookMessageBox();
void AaUnhookMessageBox();
void AaMessageBoxHook(int code, HWND window, bool dialogClass);
HWND AaGetActiveMessageBox();

void AaBeep();
[[noreturn]] void AaExitProcess();

// Formatted like the system's wide printf (at most 1023 characters), task-modal, no owner,
// captioned with AaGetAppTitle().
int AaInfoBox(const char16_t* format, ...);
int AaWarningBox(const char16_t* format, ...);
int AaReportError(const char16_t* format, ...);
bool AaAskYesNo(const char16_t* text);
