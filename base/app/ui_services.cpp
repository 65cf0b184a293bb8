/*
 * Gives callers one place to reach the user interface: CxxUi picks the installed services or a
 * built-in default object, whose message box writes to stderr and answers by style.
 */
#include "base/app/ui_services.h"

#include <cstdio>
#include <string>

#include "platform/text_codec.h"

namespace {

CxxUiServices gDefaultServices;
CxxUiServices* gServices = nullptr;

}  // namespace

int32_t CxxUiDefaultAnswer(uint32_t style) {
  // The mask drops icon and foreground bits: MB_YESNO | MB_ICONQUESTION is 0x24, leaving 4, so the
  // answer is IDNO.
  switch (style & MB_TYPEMASK) {
    case MB_OK:
      return IDOK;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNO:
      return IDNO;
    default:
      return IDCANCEL;
  }
}

int32_t CxxUiServices::DoMessageBox(std::u16string_view text, std::u16string_view caption,
                                    uint32_t style, uint32_t helpId) {
  // Without windows the text still reaches whoever runs the program.
  std::string line = PlatUtf16ToUtf8(caption);
  if (!line.empty()) line += ": ";
  line += PlatUtf16ToUtf8(text);
  std::fprintf(stderr, "%s\n", line.c_str());
  return CxxUiDefaultAnswer(style);
}

const std::u16string& CxxUiServices::GetDocumentsFolder() {
  // Static because the caller receives a reference that must outlive this call.
  static const std::u16string none;
  return none;
}

CxxUiServices& CxxUi() {
  return gServices ? *gServices : gDefaultServices;
}

CxxUiServices* CxxSetUiServices(CxxUiServices* services) {
  CxxUiServices* previous = gServices;
  gServices = services;
  return previous;
}

bool CxxUiInstalled() { return gServices != nullptr; }
