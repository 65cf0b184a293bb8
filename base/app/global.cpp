/*
 * Shows formatted message boxes and hands poll ticks to the current global object. Each box
 * function gathers its variable arguments and passes them to FormattedBox, which builds the text
 * and goes through ShowMessage to the UI services; the Id forms first fetch their format through
 * FormatOf. The poll timer takes a plain function, so the static CallOnPoll finds the object
 * through gInstance, the same pointer FormatOf and LoadLocaleSymbols read.
 */
#include "base/app/global.h"

#include "base/app/poll_timer.h"

namespace {

CxxGlobal* gInstance = nullptr;

// The message text of `id` as a format; the placeholder when there is no global.
const char16_t* FormatOf(uint32_t id) {
  // The table read is the current instance's, whichever object the box was called on.
  return gInstance ? gInstance->GetMsg().GetText(id) : u"!?!";
}

}  // namespace

CxxGlobal::CxxGlobal() {
  gInstance = this;
}

CxxGlobal::~CxxGlobal() {
  AaPollTimerStop();
  AaPollTimerSetCallback(nullptr);
  gInstance = nullptr;
}

bool CxxGlobal::Start() {
  Started = 1;
  AaPollTimerSetCallback(&CxxGlobal::CallOnPoll);
  return true;
}

void CxxGlobal::ClearMessages() {
  msg_.Clear();
}

void CxxGlobal::OnPoll() {}

bool CxxGlobal::StartPolling() {
  // Registered again because StopPolling clears the callback; without this a restarted timer would
  // tick into nothing.
  AaPollTimerSetCallback(&CxxGlobal::CallOnPoll);
  return AaPollTimerStart(0);
}

void CxxGlobal::StopPolling() {
  AaPollTimerStop();
  AaPollTimerSetCallback(nullptr);
}

void CxxGlobal::CallOnPoll() {
  // SetInstance can clear the pointer while the callback stays registered; such a tick does
  // nothing.
  if (gInstance) gInstance->OnPoll();
}

void CxxGlobal::SetInstance(CxxGlobal* instance) {
  gInstance = instance;
}

CxxGlobal* CxxGlobal::GetInstance() {
  return gInstance;
}

bool CxxGlobal::NotImplemented() {
  return ErrorBox(u"%s", u"Sorry, not implemented yet.");
}

int32_t CxxGlobal::ShowMessage(const char16_t* text, uint32_t style, uint32_t helpId) {
  // A null pointer cannot become a string view, so it turns into empty text.
  return CxxUi().DoMessageBox(text ? text : u"", u"", style, helpId);
}

int32_t CxxGlobal::FormattedBox(const char16_t* format, va_list args, uint32_t style) {
  CxxTString text;
  text.FormatV(format ? format : u"", args);
  // The cut follows the formatting, so expanded arguments count towards the limit too.
  if (text.GetLength() > CxxTString::kFormatLimit) text.Std().resize(CxxTString::kFormatLimit);
  return ShowMessage(text.c_str(), style, 0);
}

bool CxxGlobal::ErrorBox(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  FormattedBox(format, args, kCxxErrorStyle);
  va_end(args);
  return false;
}

bool CxxGlobal::WarningBox(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  FormattedBox(format, args, kCxxWarningStyle);
  va_end(args);
  return false;
}

bool CxxGlobal::InfoBox(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  FormattedBox(format, args, kCxxInfoStyle);
  va_end(args);
  return false;
}

bool CxxGlobal::YesNoBox(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t button = FormattedBox(format, args, kCxxYesNoStyle);
  va_end(args);
  // With no UI services installed, the style's type bits are 4, answered by IDNO, so the result is
  // false.
  return button == IDYES;
}

bool CxxGlobal::ConfirmBox(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t button = FormattedBox(format, args, kCxxConfirmStyle);
  va_end(args);
  return button == IDOK;
}

bool CxxGlobal::ErrorBoxId(uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  FormattedBox(FormatOf(id), args, kCxxErrorStyle);
  va_end(args);
  return false;
}

bool CxxGlobal::WarningBoxId(uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  FormattedBox(FormatOf(id), args, kCxxWarningStyle);
  va_end(args);
  return false;
}

bool CxxGlobal::InfoBoxId(uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  FormattedBox(FormatOf(id), args, kCxxInfoStyle);
  va_end(args);
  return false;
}

bool CxxGlobal::YesNoBoxId(uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  int32_t button = FormattedBox(FormatOf(id), args, kCxxYesNoStyle);
  va_end(args);
  return button == IDYES;
}

bool CxxGlobal::ConfirmBoxId(uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  int32_t button = FormattedBox(FormatOf(id), args, kCxxConfirmStyle);
  va_end(args);
  return button == IDOK;
}

void CxxTString::LoadLocaleSymbols() {
  if (!gInstance) return;
  CxxMsg& msg = gInstance->GetMsg();
  // A missing text keeps the built-in symbol rather than its "!id!" placeholder.
  CxxTString text;
  if (msg.GetTextInto(27260, text)) SetDecimalSeparator(text.c_str());
  // Unit symbol i comes from message 27261 + i: 0 from 27261, 1 from 27262, so the messages must
  // keep the symbols' order.
  for (int32_t i = 0; i < kUnitSymbolCount; ++i)
    if (msg.GetTextInto(27261 + static_cast<uint32_t>(i), text)) SetUnitSymbol(i, text.c_str());
}
