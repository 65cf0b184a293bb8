#pragma once
// The one global object of the UI library, held by the application: the theme table the
// program's own controls draw through. Starting it also gives the drawing layer the
// desktop's colours, so that what it paints in system colours matches the desktop.
#include <cstdint>

#include "uikit/app/visual_style.h"

// The root of the library's global object.
class CaaRoot {
 public:
  virtual ~CaaRoot() = default;
};

class CaaGlobal : public CaaRoot {
 public:
  // Becomes the instance.
  CaaGlobal();
  CaaGlobal(const CaaGlobal&) = delete;
  CaaGlobal& operator=(const CaaGlobal&) = delete;
  ~CaaGlobal() override;

  // Loads the theme table (whether it loads or not) and the desktop's colours; true.
  virtual bool Start();

  static CaaGlobal* Instance() { return s_instance; }
  static void SetInstance(CaaGlobal* instance) { s_instance = instance; }

  CaaVisualStyle& GetVisualStyle() { return m_visualStyle; }

  uint8_t started = 0;

 private:
  CaaVisualStyle m_visualStyle;
  static inline CaaGlobal* s_instance = nullptr;
};

// The theme table of the instance; an empty one when there is no instance.
CaaVisualStyle& CaaTheme();

// Puts the toolkit's system colours into the drawing layer's table.
void CaaLoadDesktopColours();
