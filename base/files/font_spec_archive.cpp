// The archive forms of a font specification: its text form, or the bare fields.
#include <algorithm>

#include "base/files/class_version.h"
#include "base/files/font_spec.h"
#include "base/persist/archive.h"

uint32_t CxxFontSpec::VersionRecord(CxxArchive& archive) {
  return CxxSerializeClassVersion(archive, "CxxFontSpec");
}

void CxxFontSpec::Serialize(CxxArchive& archive) {
  VersionRecord(archive);
  // The text follows the version record in the stream, so nothing more is read or written after an
  // error there.
  if (archive.GetError() != kArchiveOk) return;
  CxxTString text;
  if (archive.IsStoring()) {
    FormatText(text);
    text.Write(archive);
    return;
  }
  text.Read(archive);
  // The count is not looked at: text with fewer than 14 values leaves the spec unchanged without
  // an archive error.
  if (archive.GetError() == kArchiveOk) ParseText(text.c_str());
}

void CxxFontSpec::SerializeFields(CxxArchive& archive) {
  if (archive.IsStoring()) {
    archive.PutInt(Size);
    archive.PutInt(Font.lfHeight);
    archive.PutInt(Font.lfWidth);
    archive.PutInt(Font.lfEscapement);
    archive.PutInt(Font.lfOrientation);
    archive.PutInt(Font.lfWeight);
    // This order is the stored format; the loading half assigns bytes[0] to bytes[7] in the same
    // sequence.
    for (uint8_t b :
         {Font.lfItalic, Font.lfUnderline, Font.lfStrikeOut, Font.lfCharSet, Font.lfOutPrecision,
          Font.lfClipPrecision, Font.lfQuality, Font.lfPitchAndFamily})
      archive.PutByte(b);
    CxxTString(Font.lfFaceName).Write(archive);
    return;
  }
  int32_t ints[6] = {};
  for (int32_t& v : ints) archive.GetInt(v);
  uint8_t bytes[8] = {};
  for (uint8_t& b : bytes) archive.GetByte(b);
  CxxTString face;
  face.Read(archive);
  // Everything has been read into locals by now, so one check covers all the reads, and a failed
  // load leaves the spec as it was.
  if (archive.GetError() != kArchiveOk) return;
  Size = ints[0];
  Font.lfHeight = ints[1];
  Font.lfWidth = ints[2];
  Font.lfEscapement = ints[3];
  Font.lfOrientation = ints[4];
  Font.lfWeight = ints[5];
  Font.lfItalic = bytes[0];
  Font.lfUnderline = bytes[1];
  Font.lfStrikeOut = bytes[2];
  Font.lfCharSet = bytes[3];
  Font.lfOutPrecision = bytes[4];
  Font.lfClipPrecision = bytes[5];
  Font.lfQuality = bytes[6];
  Font.lfPitchAndFamily = bytes[7];
  // At most 31 units are copied over the zeroed array, which keeps a terminator behind a longer
  // stored name.
  size_t n = std::min<size_t>(face.GetLength(), LF_FACESIZE - 1);
  std::fill(std::begin(Font.lfFaceName), std::end(Font.lfFaceName), u'\0');
  std::copy_n(face.c_str(), n, Font.lfFaceName);
}
