/*
 * Turns printf-style calls into finished text and passes it to the host's handler, and keeps the
 * last error that the other Hestle sources record. The reporting functions format through
 * HestleFormatV and end in HestleShow, the one place that calls the message handler. The last
 * error is held per thread, whereas the two handlers are shared by the whole process.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "riscos/hestle/hestle_internal.h"

namespace {
HestleMessageHandler g_handler = nullptr;
HestleWindowHandler g_window_handler = nullptr;
thread_local int32_t g_last_number = 0;
thread_local std::string g_last_text;

// Several of these texts are used as formats, so their placeholders must match the arguments at
// the call: text 1 takes the function name and then the library, text 2 the message and then the
// reason.
const HestleStringEntry kEntries[] = {
    {0, "Error loading library %s"},
    {1, "Error loading function \"%s\" from library %s"},
    {2, "An error has occured:\n\n%s\n\nReason:\n\n%s"},
    {3, "Unable to save file"},
    {4, "Unable to create file"},
    {5, "Filename buffer is too small"},
    {6, "Error with filename %s"},
};
constexpr size_t kMessageBuffer = 1024;
}  // namespace

const HestleStringTable kHestleStrings = {kEntries, sizeof(kEntries) / sizeof(kEntries[0])};

const char* HestleString(int32_t id) {
  for (int32_t i = 0; i < kHestleStrings.count; ++i)
    if (kHestleStrings.entries[i].id == id) return kHestleStrings.entries[i].text;
  return nullptr;
}

void HestleSetLastError(int32_t number, const std::string& text) {
  g_last_number = number;
  g_last_text = text;
}
int32_t HestleLastErrorNumber() { return g_last_number; }
std::string HestleLastErrorText() { return g_last_text; }

std::string HestleFormatV(const char* format, va_list args) {
  if (!format) return std::string();
  char buffer[kMessageBuffer];
  // vsnprintf returns the length the full text would have had, so a large result only means the
  // text was cut at 1023 characters; a negative one is a formatting error and gives an empty
  // string.
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) return std::string();
  return std::string(buffer);
}

int32_t HestleShow(int32_t kind, const char* caption, const std::string& text) {
  HestleMessageHandler handler = g_handler;
  if (!handler) return kind == kHestleQuestion ? IDYES : 0;
  return handler(kind, caption ? caption : "", text.c_str());
}

extern "C" {

void Hestle_SetMessageHandler(HestleMessageHandler handler) { g_handler = handler; }
void Hestle_SetWindowHandler(HestleWindowHandler handler) { g_window_handler = handler; }

void ReportError(const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = HestleFormatV(format, args);
  va_end(args);
  HestleShow(kHestleError, caption, text);
}

void Say(const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = HestleFormatV(format, args);
  va_end(args);
  HestleShow(kHestleInformation, caption, text);
}

int32_t Ask(const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = HestleFormatV(format, args);
  va_end(args);
  int32_t answer = HestleShow(kHestleQuestion, caption, text);
  // Anything other than IDNO counts as yes, including a 0 from a handler that gives no real
  // answer.
  return answer == IDNO ? IDNO : IDYES;
}

void ReportLastError(const char* caption, const char* format, ...) {
  // The number and reason are copied before anything else runs, so the report describes the
  // failure that led to this call.
  int32_t number = HestleLastErrorNumber();
  std::string reason = HestleLastErrorText();
  va_list args;
  va_start(args, format);
  std::string message = HestleFormatV(format, args);
  va_end(args);
  // Without a recorded reason the caller's message is left out and only the error number is shown,
  // in hexadecimal.
  if (reason.empty()) {
    ReportError(caption, "ReportLastError failed: last error number = %X",
                static_cast<unsigned>(number));
    return;
  }
  // The joined text passes through the same 1024-byte buffer again, so a very long message can
  // push the reason out of the report.
  ReportError(caption, HestleString(2), message.c_str(), reason.c_str());
}

void tracef(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = HestleFormatV(format, args);
  va_end(args);
  HestleShow(kHestleTrace, "", text);
}

void TraceLastError(const char* text) {
  std::string reason = HestleLastErrorText();
  if (reason.empty())
    tracef("%s: FormatMessage() failed: last error number = %X\r\n", text ? text : "",
           static_cast<unsigned>(HestleLastErrorNumber()));
  else
    tracef("%s: %s\r\n", text ? text : "", reason.c_str());
}

char* LoadStringV(HINSTANCE instance, int32_t id, char* buffer, int32_t size,
                  const char* default_text, ...) {
  if (!buffer || size <= 0) return buffer;
  const char* text = nullptr;
  // The loop runs to the end, so the last entry wins if an id occurs twice, whereas HestleString
  // takes the first.
  if (instance)
    for (int32_t i = 0; i < instance->count; ++i)
      if (instance->entries[i].id == id) text = instance->entries[i].text;
  if (text) {
    va_list args;
    // The variable arguments belong to the table's text, so that text must use the placeholders
    // the caller supplies for.
    va_start(args, default_text);
    std::vsnprintf(buffer, static_cast<size_t>(size), text, args);
    va_end(args);
  } else {
    // The default is copied literally: percent signs in it are not interpreted and the extra
    // arguments are ignored.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", default_text ? default_text : "");
  }
  return buffer;
}

// The third argument is ignored; showing and closing share one handler, told apart by its last
// argument.
void OpenDBox(HWND dialog, int32_t placement, void* reserved) {
  if (!dialog) return;
  if (g_window_handler) g_window_handler(dialog, placement, TRUE);
}

void CloseW(HWND window) {
  if (window && g_window_handler) g_window_handler(window, 0, FALSE);
}

}  // extern "C"
