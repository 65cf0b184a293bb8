/*
 * Declares the vocabulary that callers and the device-context layer share: fixed-width integers,
 * opaque handles, plain records, and the numeric flags and raster codes passed with them. It
 * compiles as C and as C++, so it keeps to typedefs, unscoped enums and static inline helpers.
 * Colours travel as packed integers built by the helpers, while bitmap and palette records hold
 * their channels as separate bytes in their own orders. The size checks at the end run in C++
 * builds and stop compilation when a changed field would alter a checked record's size.
 */
#pragma once
// Windows-shaped types and constants of the device-context layer. Fields that cross files or
// library boundaries have fixed widths, so records keep their Windows byte sizes.
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// Not plain long, which is 64 bits wide on many 64-bit systems and would widen the records below.
typedef int32_t LONG;
typedef uint32_t UINT;
typedef uint32_t COLORREF;
typedef char16_t WCHAR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque. Every GDI object shares one handle type so that SelectObject's result
// can be given back without casts, as C callers of the original did.
typedef struct GdiDC* HDC;
typedef struct GdiObject* HGDIOBJ;
// All of these name one pointer type, so the compiler accepts a font where a brush is meant and
// cannot overload on the kind. HDC and HMETAFILE remain distinct types.
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HRGN;
typedef HGDIOBJ HPALETTE;
typedef struct GdiMetaFile* HMETAFILE;
#ifndef KORVANE_HWND_DEFINED
#define KORVANE_HWND_DEFINED
// Windows are not ours to know; a window handle only chooses the screen DC here.
typedef struct GdiWindow* HWND;
#endif

// Red takes the lowest byte and the top byte stays 0: RGB(200, 40, 90) is 0x005A28C8. Arguments
// narrow to BYTE, so 300 would arrive as 44.
static inline COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return (COLORREF)r | ((COLORREF)g << 8) | ((COLORREF)b << 16);
}
static inline BYTE GetRValue(COLORREF c) {
  return (BYTE)(c & 0xFF);
}
static inline BYTE GetGValue(COLORREF c) {
  return (BYTE)((c >> 8) & 0xFF);
}
static inline BYTE GetBValue(COLORREF c) {
  return (BYTE)((c >> 16) & 0xFF);
}
// The top byte tells the forms of a COLORREF apart: 0 for plain RGB, 2 here, 1 for a palette
// index. Comparing this with a plain RGB of the same channels therefore fails.
static inline COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) {
  return 0x02000000u | RGB(r, g, b);
}
static inline COLORREF PALETTEINDEX(WORD i) {
  return 0x01000000u | (COLORREF)i;
}

// Compared with a COLORREF, -1 converts to 0xFFFFFFFF, which RGB cannot produce because its top
// byte is 0.
enum { CLR_INVALID = -1 };

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT;

// One text of PolyTextOutA: n Windows-1252 characters drawn at (x, y) as TextOutA would.
// Only uiFlags 0 and no pdx are drawn.
typedef struct tagPOLYTEXTA {
  int x;
  int y;
  UINT n;
  const char* lpstr;
  UINT uiFlags;
  RECT rcl;
  const int* pdx;
} POLYTEXTA;

typedef struct tagXFORM {
  float eM11;
  float eM12;
  float eM21;
  float eM22;
  float eDx;
  float eDy;
} XFORM;

enum { LF_FACESIZE = 32 };

typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW;
typedef LOGFONTW LOGFONT;

// The 8-bit form, for records that store face names as bytes (Windows-1252).
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
} LOGFONTA;

typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW;
typedef TEXTMETRICW TEXTMETRIC;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  uint32_t lbHatch;  // ULONG_PTR on Windows; a bitmap handle is not stored here
} LOGBRUSH;

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN;

#pragma pack(push, 2)
// Packing to 2 keeps bfSize directly after bfType, at offset 2. Natural alignment would insert two
// bytes there and make the record 16 bytes instead of 14.
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // The sign carries the row order: positive means the bottom row comes first in memory, negative
  // the top row. Code that needs a row count must take the magnitude.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagBITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER;

// Blue comes first, whereas a COLORREF has red in its lowest byte, so the two cannot be copied
// over each other without swapping red and blue.
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a table of any length that follows the header. A two-colour table needs 40 + 2 * 4
  // = 48 bytes, more than sizeof(BITMAPINFO), so the size has to be computed from the entry count.
  RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  // A pointer makes the record's size depend on the platform, 32 bytes with 64-bit pointers and 24
  // with 32-bit ones, so it has no size check below.
  void* bmBits;
} BITMAP;

typedef struct tagBLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
} BLENDFUNCTION;

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // Also the first of palNumEntries entries: a 256-colour palette takes 4 + 256 * 4 = 1028 bytes.
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE;

// Glyph outlines (GetGlyphOutlineW).
typedef struct tagFIXED {
  // The number is value + fract / 65536, with fract never negative: 1.5 is value 1 and fract
  // 0x8000, while -0.25 is value -1 and fract 0xC000.
  WORD fract;
  int16_t value;
} FIXED;

typedef struct tagMAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
} MAT2;

typedef struct tagPOINTFX {
  FIXED x;
  FIXED y;
} POINTFX;

typedef struct tagTTPOLYCURVE {
  WORD wType;
  WORD cpfx;
  // The first of cpfx points, so a curve record is 4 + 8 * cpfx bytes long; with three points the
  // next record starts 28 bytes on.
  POINTFX apfx[1];
} TTPOLYCURVE;

typedef struct tagTTPOLYGONHEADER {
  DWORD cb;
  DWORD dwType;
  POINTFX pfxStart;
} TTPOLYGONHEADER;

typedef struct tagGLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;
  int16_t gmCellIncX;
  int16_t gmCellIncY;
} GLYPHMETRICS;

enum {
  // pen styles
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6,
  PS_USERSTYLE = 7,
  PS_ALTERNATE = 8,
  // A pen style packs four fields, each read through its own mask. A geometric, dashed pen with
  // flat caps and bevel joins is 0x10000 + 0x1000 + 0x200 + 1 = 0x11201.
  PS_STYLE_MASK = 0x0F,
  PS_ENDCAP_ROUND = 0x000,
  PS_ENDCAP_SQUARE = 0x100,
  PS_ENDCAP_FLAT = 0x200,
  PS_ENDCAP_MASK = 0xF00,
  PS_JOIN_ROUND = 0x0000,
  PS_JOIN_BEVEL = 0x1000,
  PS_JOIN_MITER = 0x2000,
  PS_JOIN_MASK = 0xF000,
  PS_COSMETIC = 0x00000,
  PS_GEOMETRIC = 0x10000,
  PS_TYPE_MASK = 0xF0000,
  // brush styles
  BS_SOLID = 0,
  BS_NULL = 1,
  BS_HOLLOW = 1,
  BS_HATCHED = 2,
  BS_PATTERN = 3,
  // stock objects
  WHITE_BRUSH = 0,
  LTGRAY_BRUSH = 1,
  GRAY_BRUSH = 2,
  DKGRAY_BRUSH = 3,
  BLACK_BRUSH = 4,
  NULL_BRUSH = 5,
  HOLLOW_BRUSH = 5,
  WHITE_PEN = 6,
  BLACK_PEN = 7,
  NULL_PEN = 8,
  SYSTEM_FONT = 13,
  DEFAULT_PALETTE = 15,
  DEFAULT_GUI_FONT = 17,
  DC_BRUSH = 18,
  DC_PEN = 19,
  // object types (GetObjectType, GetCurrentObject)
  OBJ_PEN = 1,
  OBJ_BRUSH = 2,
  OBJ_DC = 3,
  OBJ_PAL = 5,
  OBJ_FONT = 6,
  OBJ_BITMAP = 7,
  OBJ_REGION = 8,
  OBJ_MEMDC = 10,
  OBJ_EXTPEN = 11,
  // background modes
  TRANSPARENT = 1,
  OPAQUE = 2,
  // polygon fill modes
  ALTERNATE = 1,
  WINDING = 2,
  // text alignment
  TA_NOUPDATECP = 0,
  TA_UPDATECP = 1,
  TA_LEFT = 0,
  TA_RIGHT = 2,
  // Contains the bit of TA_RIGHT, as TA_BASELINE contains that of TA_BOTTOM. Mask the whole field
  // and compare, since testing a single bit would take centred text for right-aligned.
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
  // mapping modes
  MM_TEXT = 1,
  MM_LOMETRIC = 2,
  MM_HIMETRIC = 3,
  MM_LOENGLISH = 4,
  MM_HIENGLISH = 5,
  MM_TWIPS = 6,
  MM_ISOTROPIC = 7,
  MM_ANISOTROPIC = 8,
  // graphics modes and world transform changes
  GM_COMPATIBLE = 1,
  GM_ADVANCED = 2,
  MWT_IDENTITY = 1,
  MWT_LEFTMULTIPLY = 2,
  MWT_RIGHTMULTIPLY = 3,
  // region results and combinations
  ERROR = 0,
  NULLREGION = 1,
  SIMPLEREGION = 2,
  COMPLEXREGION = 3,
  RGN_AND = 1,
  RGN_OR = 2,
  RGN_XOR = 3,
  RGN_DIFF = 4,
  RGN_COPY = 5,
  // GetDeviceCaps
  TECHNOLOGY = 2,
  HORZSIZE = 4,
  VERTSIZE = 6,
  HORZRES = 8,
  VERTRES = 10,
  BITSPIXEL = 12,
  PLANES = 14,
  NUMCOLORS = 24,
  RASTERCAPS = 38,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  SIZEPALETTE = 104,
  PHYSICALWIDTH = 110,
  PHYSICALHEIGHT = 111,
  // These DT_ names are answers to TECHNOLOGY and unrelated to the DrawTextW flags further down,
  // though values coincide: DT_RASDISPLAY and DT_CENTER are both 1.
  DT_PLOTTER = 0,
  DT_RASDISPLAY = 1,
  DT_RASPRINTER = 2,
  DT_RASCAMERA = 3,
  DT_METAFILE = 5,
  RC_BITBLT = 1,
  RC_BITMAP64 = 8,
  RC_DI_BITMAP = 0x80,
  RC_PALETTE = 0x100,
  RC_STRETCHBLT = 0x800,
  RC_STRETCHDIB = 0x2000,
  // stretch modes
  BLACKONWHITE = 1,
  WHITEONBLACK = 2,
  COLORONCOLOR = 3,
  HALFTONE = 4,
  // DIB colour use and compression
  DIB_RGB_COLORS = 0,
  DIB_PAL_COLORS = 1,
  BI_RGB = 0,
  BI_BITFIELDS = 3,
  // AlphaBlend
  AC_SRC_OVER = 0,
  AC_SRC_ALPHA = 1,
  // font weights, character sets, precisions, qualities
  FW_DONTCARE = 0,
  FW_THIN = 100,
  FW_LIGHT = 300,
  FW_NORMAL = 400,
  FW_MEDIUM = 500,
  FW_SEMIBOLD = 600,
  FW_BOLD = 700,
  FW_HEAVY = 900,
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  SYMBOL_CHARSET = 2,
  OUT_DEFAULT_PRECIS = 0,
  OUT_TT_PRECIS = 4,
  OUT_TT_ONLY_PRECIS = 7,
  CLIP_DEFAULT_PRECIS = 0,
  CLIP_TT_ALWAYS = 32,
  DEFAULT_QUALITY = 0,
  DRAFT_QUALITY = 1,
  PROOF_QUALITY = 2,
  NONANTIALIASED_QUALITY = 3,
  ANTIALIASED_QUALITY = 4,
  DEFAULT_PITCH = 0,
  // Pitch uses the low bits and the FF_ families the high four bits of one byte, so the two are
  // combined with OR in lfPitchAndFamily.
  FIXED_PITCH = 1,
  VARIABLE_PITCH = 2,
  FF_DONTCARE = 0x00,
  FF_ROMAN = 0x10,
  FF_SWISS = 0x20,
  FF_MODERN = 0x30,
  FF_SCRIPT = 0x40,
  FF_DECORATIVE = 0x50,
  // private font files (AddFontResourceExA)
  FR_PRIVATE = 0x10,
  // GetGlyphOutlineW
  GGO_METRICS = 0,
  GGO_BITMAP = 1,
  GGO_NATIVE = 2,
  GGO_BEZIER = 3,
  TT_POLYGON_TYPE = 24,
  TT_PRIM_LINE = 1,
  TT_PRIM_QSPLINE = 2,
  TT_PRIM_CSPLINE = 3,
  // GetPath point types
  PT_CLOSEFIGURE = 1,
  PT_LINETO = 2,
  PT_BEZIERTO = 4,
  // Shares its bits with PT_LINETO and PT_BEZIERTO, so clear PT_CLOSEFIGURE first and compare for
  // equality. A line that closes its figure reads 3.
  PT_MOVETO = 6,
  // DrawTextW
  DT_TOP = 0,
  // Zero, like DT_TOP: it cannot be tested with &, and applies when neither DT_CENTER nor DT_RIGHT
  // is set.
  DT_LEFT = 0,
  DT_CENTER = 1,
  DT_RIGHT = 2,
  DT_VCENTER = 4,
  DT_BOTTOM = 8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_PATH_ELLIPSIS = 0x4000,
  DT_END_ELLIPSIS = 0x8000,
};

// Kept out of the enums because the value does not fit a 32-bit int, which C enumerators have to.
static const DWORD GDI_ERROR = 0xFFFFFFFFu;

// Raster operations: the ternary codes of the original, so any of the 256 can be passed.
enum {
  // Bits 16 to 23 are the truth table, indexed by 4 * pattern + 2 * source + destination. 0xCC has
  // bits 2, 3, 6 and 7 set, exactly the cases where the source bit is 1.
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328,
  NOTSRCCOPY = 0x00330008,
  NOTSRCERASE = 0x001100A6,
  MERGECOPY = 0x00C000CA,
  MERGEPAINT = 0x00BB0226,
  PATCOPY = 0x00F00021,
  PATPAINT = 0x00FB0A09,
  PATINVERT = 0x005A0049,
  // 0x55 sets the even bits, where the destination bit is 0; pattern and source make no
  // difference, so no source DC is needed.
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(POINT) == 8);
static_assert(sizeof(SIZE) == 8);
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(XFORM) == 24);
// Five LONGs, eight BYTEs and 32 two-byte characters: 20 + 8 + 64. The 8-bit form has 32 bytes of
// name instead and comes to 60.
static_assert(sizeof(LOGFONTW) == 92);
static_assert(sizeof(LOGFONTA) == 60);
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(RGBQUAD) == 4);
static_assert(sizeof(RGBTRIPLE) == 3);
static_assert(sizeof(BITMAPINFO) == 44);
static_assert(sizeof(BLENDFUNCTION) == 4);
static_assert(sizeof(PALETTEENTRY) == 4);
static_assert(sizeof(FIXED) == 4);
static_assert(sizeof(POINTFX) == 8);
static_assert(sizeof(TTPOLYGONHEADER) == 16);
static_assert(sizeof(TTPOLYCURVE) == 12);
static_assert(sizeof(GLYPHMETRICS) == 20);
static_assert(sizeof(MAT2) == 16);
#endif
