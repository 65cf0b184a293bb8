/*
 * Finds a bitmap by number or name and hands it to the caller's bitmap object. Load asks the
 * resource modules first and turns to the PNG file in the program folder only when they have
 * nothing. A PNG is blended onto the button face and, when asked for, recoloured before it becomes
 * a GDI bitmap. Take changes the caller's object only once a handle is there, which leaves it as
 * it was on failure.
 */
#include "uikit/button/bitmap_resource.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/routines/bitmap.h"
#include "base/routines/modules.h"
#include "base/routines/native_path.h"
#include "media/picture/image_codec.h"
#include "platform/folders.h"
#include "platform/gdi/gdi.h"

namespace {

// A shipped bitmap is small; anything larger is not one.
constexpr std::streamsize kMaxFileBytes = 16 * 1024 * 1024;

// A COLORREF holds red in its low byte, the pixels hold it above green and blue: 0x00112233
// becomes 0xFF332211.
uint32_t Pixel(COLORREF colour) {
  return 0xFF000000u | (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) |
         GetBValue(colour);
}

// Black, dark grey, light grey and white as the desktop's button colours.
uint32_t Mapped(uint32_t rgb) {
  // Only these exact values are replaced; a neighbouring shade such as 0x818181 passes through,
  // made opaque.
  switch (rgb & 0xFFFFFF) {
    case 0x000000:
      return Pixel(GetSysColor(COLOR_BTNTEXT));
    case 0x808080:
      return Pixel(GetSysColor(COLOR_BTNSHADOW));
    case 0xC0C0C0:
      return Pixel(GetSysColor(COLOR_BTNFACE));
    case 0xFFFFFF:
      return Pixel(GetSysColor(COLOR_BTNHIGHLIGHT));
    default:
      return rgb | 0xFF000000u;
  }
}

HBITMAP FromPng(const std::string& path, bool mapped) {
  if (path.empty()) return nullptr;
  std::ifstream file(path, std::ios::binary);
  file.seekg(0, std::ios::end);
  const std::streamsize size = file.tellg();
  // A file that did not open answers -1 here, so this test covers missing as well as empty files.
  if (size <= 0 || size > kMaxFileBytes) return nullptr;
  file.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
  CaaImageInfo info;
  CaaImagePixels image;
  if (!CaaIsPngData(bytes.data(), bytes.size()) ||
      !CaaDecodeImage(bytes.data(), bytes.size(), info, &image))
    return nullptr;
  // Over the button face, as a bitmap has no transparent parts of its own.
  const uint32_t face = Pixel(GetSysColor(COLOR_BTNFACE));
  std::vector<uint32_t> pixels(image.pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t p = image.pixels[i];
    const uint32_t a = p >> 24;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      // The picture's colour is added unscaled, so it must already be multiplied by its alpha.
      // With alpha 128, colour 100 and face 192 the sum is 100 + 192 * 127 / 255 = 195. The cap at
      // 255 keeps a channel from spilling into the next.
      const uint32_t c = ((p >> shift) & 0xFF) + ((face >> shift) & 0xFF) * (255 - a) / 255;
      out |= std::min<uint32_t>(c, 255) << shift;
    }
    // Mapping comes after the blend, so a half-transparent pixel is replaced only if its blended
    // colour is one of the four.
    pixels[i] = mapped ? Mapped(out) : out;
  }
  return CreateBitmap(image.width, image.height, 1, 32, pixels.data());
}

bool Take(CxxBitmap& bitmap, HBITMAP loaded) {
  if (!loaded) return false;
  bitmap.Attach(loaded);
  return true;
}

// A bitmap of the resource modules: in the button colours from either module, or as it is
// (by number only) from the resource module.
bool FromModules(CxxBitmap& bitmap, const std::u16string& name, bool mapped, const uint32_t* id) {
  // The resource module is asked before the program module, so its bitmap wins when both have one.
  if (mapped) {
    for (HMODULE module : {AaGetResourceInstance(), AaGetProgramInstance()})
      if (module && Take(bitmap, CxxBitmapLoadSysColour(module, name.c_str()))) return true;
    return false;
  }
  // Loading into a local object keeps the caller's bitmap out of a failed attempt; Detach then
  // gives up the handle so that it is not freed here. Without an id this step fails and Load goes
  // on to the PNG.
  CxxBitmap loaded;
  return id && loaded.LoadWithPalette(*id, nullptr) && Take(bitmap, loaded.Detach());
}

bool Load(CxxBitmap& bitmap, const std::u16string& name, const std::string& file, bool mapped,
          const uint32_t* id) {
  if (name.empty()) return false;
  return FromModules(bitmap, name, mapped, id) ||
         Take(bitmap, FromPng(CaaBitmapResourceFile(file), mapped));
}

}  // namespace

std::string CaaBitmapResourceFolder() {
  const std::string res = PlatFindNoCase(PlatProgramDir(), "RES");
  return res.empty() ? std::string() : PlatFindNoCase(res, "Bitmaps");
}

std::string CaaBitmapResourceFile(const std::string& name) {
  const std::string folder = CaaBitmapResourceFolder();
  return folder.empty() ? std::string() : PlatFindNoCase(folder, name + ".png");
}

bool CaaLoadBitmapById(CxxBitmap& bitmap, uint32_t id, bool mapped) {
  // The number takes two forms: a resource name for the modules and plain digits for the file, so
  // 634 looks for "634.png".
  return Load(bitmap, AaResourceId(id), std::to_string(id), mapped, &id);
}

bool CaaLoadBitmapByName(CxxBitmap& bitmap, const std::u16string& name, bool mapped) {
  return Load(bitmap, name, AaNativePath(name), mapped, nullptr);
}

bool CaaLoadBitmapResource(CxxBitmap& bitmap, uint32_t id) {
  return CaaLoadBitmapById(bitmap, id, false);
}
