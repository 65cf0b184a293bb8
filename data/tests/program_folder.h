#pragma once
// The program folder as the data tests see it: its files by lower-case relative path (the
// program finds its files ignoring case) and a picture of it drawn by our own readers.
#include <cairo.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "base/routines/native_path.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"

namespace data_test {

namespace fs = std::filesystem;

inline fs::path ProgramFolder() {
  const char* dir = std::getenv("KORVANE_PROGRAM_DIR");
  return dir ? fs::path(dir) : fs::path("../../build/test/bin");
}

inline std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every file under the program folder by its lower-case relative path.
inline const std::map<std::string, fs::path>& Files() {
  static const std::map<std::string, fs::path> files = [] {
    std::map<std::string, fs::path> m;
    for (const auto& e : fs::recursive_directory_iterator(ProgramFolder()))
      if (e.is_regular_file())
        m[Lower(fs::relative(e.path(), ProgramFolder()).generic_string())] = e.path();
    return m;
  }();
  return files;
}

inline const fs::path* Find(const std::string& relative) {
  auto it = Files().find(Lower(relative));
  return it == Files().end() ? nullptr : &it->second;
}

// A surface of the given size, white, with the picture drawn over it by its own format;
// null when the file is no picture our readers draw. The media classes must be registered.
inline cairo_surface_t* DrawnByUs(const fs::path& file, int w, int h) {
  CxxFileSpec spec;
  spec.SetPath(AaSystemPath(file.string()).c_str());
  CaaMedia* item = CaaMedia::NewFromFile(spec, true, false);
  if (!item || !item->GetFormat()) {
    delete item;
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  HDC hdc = GdiCreateSurfaceDC(surface, 96, 0);
  CaaDC dc(hdc);
  dc.FillRect(RECT{0, 0, w, h}, RGB(255, 255, 255));
  const bool drawn = item->GetFormat()->Draw(dc, RECT{0, 0, w, h}, false, false);
  GdiFlush();
  DeleteDC(hdc);
  delete item;
  cairo_surface_flush(surface);
  if (!drawn) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

}  // namespace data_test
