/*
 * Shows message boxes through the UI layer and keeps the state around them: main window, default
 * caption, application title and the window of the box on screen. The formatted and yes/no helpers
 * all end in AaMessageBox, which keeps the hook flag set while a box runs so that AaMessageBoxHook
 * can record its window. Caption and title are null until first set; a null caption falls back to
 * the message caption, then to empty text.
 */
#include "base/routines/message_box.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "base/app/ui_services.h"
#include "base/routines/text_convert.h"
#include "base/routines/window_services.h"
#include "base/text/tstring_format.h"

namespace {
HWND g_mainWindow = nullptr;
char16_t g_caption[40];
const char16_t* g_captionInForce = nullptr;
char16_t g_title[256];
const char16_t* g_titleInForce = nullptr;
bool g_hooked = false;
HWND g_activeBox = nullptr;

constexpr size_t kFormattedMax = 1023;

int FormattedBox(unsigned style, const char16_t* format, va_list args) {
  std::u16string text;
  // A null format shows an empty box and leaves the arguments unread.
  if (format) CxxFormatAppendV(text, kFormattedMax, format, args);
  return AaMessageBoxTaskModal(text.c_str(), AaGetAppTitle(), style);
}
}  // namespace

void AaSetMainWindow(HWND window) {
  g_mainWindow = window;
}
HWND AaGetMainWindow() {
  return g_mainWindow;
}

void AaBringToTop() {
  if (!g_mainWindow) return;
  AaWindowServices& w = AaWindows();
  w.BringWindowToTop(g_mainWindow);
  HWND popup = w.GetLastActivePopup(g_mainWindow);
  // The popup is raised after the main window, or it would end up behind it. With no popup open,
  // the system returns the main window itself.
  if (popup && popup != g_mainWindow) w.BringWindowToTop(popup);
}

void AaSetMessageCaption(const char16_t* text) {
  // The limit is one less than the array's 40 elements, which leaves room for the terminator.
  AaStrCopyN(g_caption, text, 39);
  g_captionInForce = g_caption;
}

const char16_t* AaGetMessageCaption() {
  return g_captionInForce;
}

void AaSetAppTitle(const char16_t* title) {
  AaStrCopyN(g_title, title, 255);
  g_titleInForce = g_title;
}

const char16_t* AaGetAppTitle() {
  return g_titleInForce;
}

void AaHookMessageBox() {
  g_hooked = true;
}

void AaUnhookMessageBox() {
  g_hooked = false;
}

void AaMessageBoxHook(int code, HWND window, bool dialogClass) {
  if (!g_hooked) return;
  // The first dialog keeps its place until it is destroyed, so one created while it is up does not
  // replace it.
  if (code == kAaHookCreateWindow && dialogClass && !g_activeBox)
    g_activeBox = window;
  else if (code == kAaHookDestroyWindow && window == g_activeBox)
    g_activeBox = nullptr;
}

HWND AaGetActiveMessageBox() {
  return g_activeBox;
}

int AaMessageBox(HWND owner, const char16_t* text, const char16_t* caption, unsigned style) {
  if (!caption) caption = g_captionInForce;
  // A box shown from inside another box's hook keeps the outer one's hook.
  const bool installed = !g_hooked;
  if (installed) AaHookMessageBox();
  const int id = CxxUi().DoMessageBox(text ? text : u"", caption ? caption : u"", style, 0);
  if (installed) AaUnhookMessageBox();
  return id;
}

int AaMessageBoxTaskModal(const char16_t* text, const char16_t* caption, unsigned style) {
  // With no owner to disable, the task-modal flag is what blocks the thread's other top-level
  // windows.
  return AaMessageBox(nullptr, text, caption, style | kAaMbTaskModal);
}

int AaShowMessageBox(HWND owner, const char16_t* text, const char16_t* caption, unsigned style) {
  return AaMessageBox(owner, text, caption, style);
}

void AaBeep() {
  AaWindows().Beep(0);
}

void AaExitProcess() {
  // Ends at once with status 1: exit handlers and static destructors do not run, and buffered file
  // output may be lost.
  std::_Exit(1);
}

int AaInfoBox(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  // va_end must run in the function that called va_start, so the answer is held until after it.
  const int id = FormattedBox(MB_SETFOREGROUND | MB_ICONINFORMATION, format, args);
  va_end(args);
  return id;
}

int AaWarningBox(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int id = FormattedBox(MB_SETFOREGROUND | MB_ICONEXCLAMATION, format, args);
  va_end(args);
  return id;
}

int AaReportError(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  // The box's answer is dropped; the caller gets 0 however it is closed.
  FormattedBox(MB_SETFOREGROUND | MB_ICONEXCLAMATION, format, args);
  va_end(args);
  return 0;
}

bool AaAskYesNo(const char16_t* text) {
  // Any result other than IDYES counts as no.
  return AaMessageBoxTaskModal(text, AaGetAppTitle(),
                               MB_SETFOREGROUND | MB_ICONQUESTION | MB_YESNO) == IDYES;
}
