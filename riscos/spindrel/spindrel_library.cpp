// Spindrel's load-time set-up and its mode and palette queries.
#include "riscos/spindrel/spindrel.h"
#include "riscos/spindrel/sprite_settings.h"

namespace {
// Read once when the library is attached to the process, as the settings never change.
__attribute__((constructor)) void SpindrelAttach() {
  SpriteSettings::Instance().Load(SpriteSettings::DefaultPath());
}
}  // namespace

int32_t SpriteBPP(int32_t mode) {
  const SpriteModeRow* row = SpriteSettings::Instance().Find(mode);
  return row ? row->bpp : 0;
}

BOOL Sprite_ModeEigenValues(int32_t mode, int32_t* xeig, int32_t* yeig) {
  const SpriteModeRow* row = SpriteSettings::Instance().Find(mode);
  if (!row) return FALSE;
  if (xeig) *xeig = row->xeig;
  if (yeig) *yeig = row->yeig;
  return TRUE;
}

COLORREF** Sprite_DefPal2(COLORREF** out) {
  if (out) *out = SpriteSettings::Instance().Palette2();
  return out;
}
COLORREF** Sprite_DefPal4(COLORREF** out) {
  if (out) *out = SpriteSettings::Instance().Palette4();
  return out;
}
COLORREF** Sprite_DefPal16(COLORREF** out) {
  if (out) *out = SpriteSettings::Instance().Palette16();
  return out;
}
COLORREF** Sprite_DefPal256(COLORREF** out) {
  if (out) *out = SpriteSettings::Instance().Palette256();
  return out;
}
