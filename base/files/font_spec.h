#pragma once
// A font as the platform's font record describes it, plus a size in tenths of a point;
// kept in the option settings, written to the profile as one line, stored in documents
// and turned into a device font scaled by the view's zoom.
#include <cstdint>

#include "base/text/tstring.h"
#include "platform/gdi/gdi_types.h"

class CxxArchive;

class CxxFontSpec {
 public:
  // A copy of the process-wide default spec.
  CxxFontSpec();
  CxxFontSpec(const CxxFontSpec&) = default;
  CxxFontSpec& operator=(const CxxFontSpec&) = default;
  virtual ~CxxFontSpec();

  virtual void Serialize(CxxArchive& archive);
  virtual void WriteProfile(const char16_t* section, const char16_t* key) const;
  virtual void ReadProfile(const char16_t* section, const char16_t* key);
  virtual void SetDefault();
  void SetDefaultCopy();

  // The class version record of "CxxFontSpec" alone; the schema that applies.
  static uint32_t VersionRecord(CxxArchive& archive);
  // The bare fields, without a version record (inside the option settings' own form).
  void SerializeFields(CxxArchive& archive);

  // "size,height,width,escapement,orientation,weight,italic,underline,strike-out,charset,
  // out precision,clip precision,quality,pitch and family,face".
  void FormatText(CxxTString& out) const;
  // The number of values converted; 14 on success, and only then is this font changed.
  int32_t ParseText(const char16_t* text);
  // The older profile form: the size under its own key, the rest without the size.
  void ReadProfileSplit(const char16_t* section, const char16_t* sizeKey, const char16_t* textKey);
  // Face, " Bold", " Italic", " <points> pt" as the user reads it.
  void GetDescription(CxxTString& out) const;
  // The device font for `dc` (the screen when null) at size x zoom, with two fall-backs.
  bool CreateFontScaled(HFONT& font, HDC dc, double zoom) const;

  // Builds the default spec if needed, then parses the default text (message 27238) into
  // it, so that a resource library can change the default font.
  static void InitDefault();
  // "Tahoma" when that family is installed, else "Arial"; decided once.
  static const char16_t* DefaultFace();
  static const CxxTString& DefaultText();

  int32_t Size = 80;
  LOGFONTW Font{};
};

void CxxFontSpecFormat(CxxTString& out, int32_t size, const LOGFONTW& font);
int32_t CxxFontSpecParse(const char16_t* text, LOGFONTW& font, int32_t& size);
void CxxFontSpecDescribe(CxxTString& out, const LOGFONTW& font, int32_t size);
// The built-in defaults with the default face; the size too when `sizeOut` is given.
void CxxFontSpecSetDefaultLogFont(LOGFONTW& font, int32_t* sizeOut, int32_t size);
// The height in tenths of a point of a font of `size` at `zoom`: 1 to 30000.
int32_t CxxFontSpecScaledHeight(int32_t size, double zoom);

// Asks whether a font family is installed; CxxFontSpecFamilyInstalled unless a test
// installs another (null restores it).
using CxxFontFamilyProbe = bool (*)(const char16_t* family);
// The family the drawing layer draws for `family`: itself when installed, else the
// substitute the font configuration gives it; empty when no font can be made.
CxxTString CxxFontSpecResolvedFace(const char16_t* family);
// True when the drawing layer's font for `family` is that family, not a substitute.
bool CxxFontSpecFamilyInstalled(const char16_t* family);
void CxxFontSpecSetFamilyProbe(CxxFontFamilyProbe probe);
// Tests decide the default face afresh after changing the probe.
void CxxFontSpecResetDefaults();
