/*
 * Registers the library's global on construction and, in Start, fills its theme table and then the
 * drawing layer's colours. CaaTheme reads the registered instance at each call, so its answer
 * changes with it.
 */
#include "uikit/app/ui_global.h"

#include <wx/settings.h>

#include <vector>

#include "platform/gdi/gdi.h"

CaaGlobal::CaaGlobal() { SetInstance(this); }

CaaGlobal::~CaaGlobal() {
  // A later global may have taken the place; its registration must survive this one.
  if (s_instance == this) SetInstance(nullptr);
}

bool CaaGlobal::Start() {
  m_visualStyle.Load();
  CaaLoadDesktopColours();
  started = 1;
  return true;
}

CaaVisualStyle& CaaTheme() {
  static CaaVisualStyle none;
  CaaGlobal* global = CaaGlobal::Instance();
  return global ? global->GetVisualStyle() : none;
}

void CaaLoadDesktopColours() {
  // The toolkit numbers its system colours as the drawing layer does.
  std::vector<int> indexes;
  std::vector<COLORREF> colours;
  for (int index = 0; index < GDI_SYS_COLOR_COUNT; ++index) {
    const wxColour colour = wxSystemSettings::GetColour(static_cast<wxSystemColour>(index));
    if (!colour.IsOk()) continue;
    indexes.push_back(index);
    colours.push_back(RGB(colour.Red(), colour.Green(), colour.Blue()));
  }
  SetSysColors(static_cast<int>(indexes.size()), indexes.data(), colours.data());
}
