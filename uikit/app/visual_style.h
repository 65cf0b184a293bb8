#pragma once
// The theme table: how the program's own controls draw in the desktop's visual style. The
// style lives in a theme library whose 48 entry points the table looks up by name when it
// loads; the library here is the desktop's GTK theme, reached through the toolkit's native
// renderer. When there is no library (the toolkit draws with its generic renderer) or it
// lacks any one entry point, the table stays empty and every operation gives its fall-back
// without calling anything, so that callers find no theme and paint in the classic style.
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>

#include "platform/gdi/gdi_types.h"

class wxImageList;
class wxWindow;

// A theme opened for a window: which window and which class of parts.
struct CaaThemeData;
using HTHEME = CaaThemeData*;
using HRESULT = int32_t;
using HIMAGELIST = wxImageList*;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// Parts and states of the button class.
enum : int {
  BP_PUSHBUTTON = 1,
  BP_RADIOBUTTON = 2,
  BP_CHECKBOX = 3,
  PBS_NORMAL = 1,
  PBS_HOT = 2,
  PBS_PRESSED = 3,
  PBS_DISABLED = 4,
  PBS_DEFAULTED = 5,
};

// Background drawing options: a clip rectangle, and which of the part to leave out.
struct DTBGOPTS {
  DWORD dwSize;
  DWORD dwFlags;
  RECT rcClip;
};
inline constexpr DWORD DTBG_CLIPRECT = 0x1;
inline constexpr DWORD DTBG_OMITBORDER = 0x4;
inline constexpr DWORD DTBG_OMITCONTENT = 0x8;

// Theme text: drawn greyed.
inline constexpr DWORD DTT_GRAYED = 0x1;

enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

struct MARGINS {
  int cxLeftWidth;
  int cxRightWidth;
  int cyTopHeight;
  int cyBottomHeight;
};

struct INTLIST {
  int iValueCount;
  int iValues[402];
};

enum PROPERTYORIGIN { PO_STATE = 0, PO_PART = 1, PO_CLASS = 2, PO_GLOBAL = 3, PO_NOTFOUND = 4 };

// Edges: the rings of an edge and its sides.
inline constexpr UINT BDR_RAISEDOUTER = 0x1;
inline constexpr UINT BDR_SUNKENOUTER = 0x2;
inline constexpr UINT BDR_RAISEDINNER = 0x4;
inline constexpr UINT BDR_SUNKENINNER = 0x8;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x1;
inline constexpr UINT BF_TOP = 0x2;
inline constexpr UINT BF_RIGHT = 0x4;
inline constexpr UINT BF_BOTTOM = 0x8;
inline constexpr UINT BF_RECT = 0xF;
inline constexpr UINT BF_MIDDLE = 0x800;
inline constexpr UINT BF_ADJUST = 0x2000;

// Hit tests of a background.
inline constexpr WORD HTNOWHERE = 0;
inline constexpr WORD HTCLIENT = 1;

// The application's theme properties: which of its windows the theme draws.
inline constexpr DWORD STAP_ALLOW_NONCLIENT = 0x1;
inline constexpr DWORD STAP_ALLOW_CONTROLS = 0x2;
inline constexpr DWORD STAP_ALLOW_WEBCONTENT = 0x4;

// Dialog textures.
inline constexpr DWORD ETDT_DISABLE = 0x1;
inline constexpr DWORD ETDT_ENABLE = 0x2;

// The entry points, in table order.
namespace caa_theme {
using OpenThemeData = HTHEME (*)(wxWindow*, const char16_t*);
using CloseThemeData = HRESULT (*)(HTHEME);
using DrawThemeBackground = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
using DrawThemeBackgroundEx = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const DTBGOPTS*);
using DrawThemeText = HRESULT (*)(HTHEME, HDC, int, int, const char16_t*, int, DWORD, DWORD,
                                  const RECT*);
using GetThemeBackgroundContentRect = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, RECT*);
using GetThemeBackgroundExtent = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, RECT*);
using GetThemeBackgroundRegion = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, HRGN*);
using GetThemePartSize = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*);
using GetThemeTextExtent = HRESULT (*)(HTHEME, HDC, int, int, const char16_t*, int, DWORD,
                                       const RECT*, RECT*);
using GetThemeTextMetrics = HRESULT (*)(HTHEME, HDC, int, int, TEXTMETRICW*);
using HitTestThemeBackground = HRESULT (*)(HTHEME, HDC, int, int, DWORD, const RECT*, HRGN,
                                           POINT, WORD*);
using DrawThemeEdge = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*);
using DrawThemeIcon = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, HIMAGELIST, int);
using IsThemePartDefined = BOOL (*)(HTHEME, int, int);
using IsThemeBackgroundPartiallyTransparent = BOOL (*)(HTHEME, int, int);
using GetThemeColor = HRESULT (*)(HTHEME, int, int, int, COLORREF*);
using GetThemeMetric = HRESULT (*)(HTHEME, HDC, int, int, int, int*);
using GetThemeString = HRESULT (*)(HTHEME, int, int, int, char16_t*, int);
using GetThemeBool = HRESULT (*)(HTHEME, int, int, int, BOOL*);
using GetThemeInt = HRESULT (*)(HTHEME, int, int, int, int*);
using GetThemeEnumValue = HRESULT (*)(HTHEME, int, int, int, int*);
using GetThemePosition = HRESULT (*)(HTHEME, int, int, int, POINT*);
using GetThemeFont = HRESULT (*)(HTHEME, HDC, int, int, int, LOGFONTW*);
using GetThemeRect = HRESULT (*)(HTHEME, int, int, int, RECT*);
using GetThemeMargins = HRESULT (*)(HTHEME, HDC, int, int, int, const RECT*, MARGINS*);
using GetThemeIntList = HRESULT (*)(HTHEME, int, int, int, INTLIST*);
using GetThemePropertyOrigin = HRESULT (*)(HTHEME, int, int, int, PROPERTYORIGIN*);
using SetWindowTheme = HRESULT (*)(wxWindow*, const char16_t*, const char16_t*);
using GetThemeFilename = HRESULT (*)(HTHEME, int, int, int, char16_t*, int);
using GetThemeSysColor = COLORREF (*)(HTHEME, int);
using GetThemeSysColorBrush = HBRUSH (*)(HTHEME, int);
using GetThemeSysBool = BOOL (*)(HTHEME, int);
using GetThemeSysSize = int (*)(HTHEME, int);
using GetThemeSysFont = HRESULT (*)(HTHEME, int, LOGFONTW*);
using GetThemeSysString = HRESULT (*)(HTHEME, int, char16_t*, int);
using GetThemeSysInt = HRESULT (*)(HTHEME, int, int*);
using IsThemeActive = BOOL (*)();
using IsAppThemed = BOOL (*)();
using GetWindowTheme = HTHEME (*)(wxWindow*);
using EnableThemeDialogTexture = HRESULT (*)(wxWindow*, DWORD);
using IsThemeDialogTextureEnabled = BOOL (*)(wxWindow*);
using GetThemeAppProperties = DWORD (*)();
using SetThemeAppProperties = void (*)(DWORD);
using GetCurrentThemeName = HRESULT (*)(char16_t*, int, char16_t*, int, char16_t*, int);
using GetThemeDocumentationProperty = HRESULT (*)(const char16_t*, const char16_t*, char16_t*,
                                                  int);
using DrawThemeParentBackground = HRESULT (*)(wxWindow*, HDC, const RECT*);
using EnableTheming = HRESULT (*)(BOOL);

using EntryPoints = std::tuple<
    OpenThemeData, CloseThemeData, DrawThemeBackground, DrawThemeBackgroundEx, DrawThemeText,
    GetThemeBackgroundContentRect, GetThemeBackgroundExtent, GetThemeBackgroundRegion,
    GetThemePartSize, GetThemeTextExtent, GetThemeTextMetrics, HitTestThemeBackground,
    DrawThemeEdge, DrawThemeIcon, IsThemePartDefined, IsThemeBackgroundPartiallyTransparent,
    GetThemeColor, GetThemeMetric, GetThemeString, GetThemeBool, GetThemeInt, GetThemeEnumValue,
    GetThemePosition, GetThemeFont, GetThemeRect, GetThemeMargins, GetThemeIntList,
    GetThemePropertyOrigin, SetWindowTheme, GetThemeFilename, GetThemeSysColor,
    GetThemeSysColorBrush, GetThemeSysBool, GetThemeSysSize, GetThemeSysFont, GetThemeSysString,
    GetThemeSysInt, IsThemeActive, IsAppThemed, GetWindowTheme, EnableThemeDialogTexture,
    IsThemeDialogTextureEnabled, GetThemeAppProperties, SetThemeAppProperties,
    GetCurrentThemeName, GetThemeDocumentationProperty, DrawThemeParentBackground, EnableTheming>;

inline constexpr int kCount = 48;
static_assert(std::tuple_size_v<EntryPoints> == kCount);

// The names the table looks the entry points up by, in the same order.
inline constexpr const char* kNames[kCount] = {
    "OpenThemeData", "CloseThemeData", "DrawThemeBackground", "DrawThemeBackgroundEx",
    "DrawThemeText", "GetThemeBackgroundContentRect", "GetThemeBackgroundExtent",
    "GetThemeBackgroundRegion", "GetThemePartSize", "GetThemeTextExtent", "GetThemeTextMetrics",
    "HitTestThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent", "GetThemeColor", "GetThemeMetric", "GetThemeString",
    "GetThemeBool", "GetThemeInt", "GetThemeEnumValue", "GetThemePosition", "GetThemeFont",
    "GetThemeRect", "GetThemeMargins", "GetThemeIntList", "GetThemePropertyOrigin",
    "SetWindowTheme", "GetThemeFilename", "GetThemeSysColor", "GetThemeSysColorBrush",
    "GetThemeSysBool", "GetThemeSysSize", "GetThemeSysFont", "GetThemeSysString",
    "GetThemeSysInt", "IsThemeActive", "IsAppThemed", "GetWindowTheme",
    "EnableThemeDialogTexture", "IsThemeDialogTextureEnabled", "GetThemeAppProperties",
    "SetThemeAppProperties", "GetCurrentThemeName", "GetThemeDocumentationProperty",
    "DrawThemeParentBackground", "EnableTheming"};

// An entry point as the library hands it out; it is called only as its own type.
using Proc = void (*)();
template <typename F>
Proc Export(F entry) {
  return reinterpret_cast<Proc>(entry);
}
}  // namespace caa_theme

// A loaded theme library: its entry points by name.
class CaaThemeLibrary {
 public:
  virtual ~CaaThemeLibrary() = default;
  // Null when the library has no such entry point.
  virtual caa_theme::Proc GetExport(const char* name) const = 0;
};

// Opens the theme library; null when there is none.
using CaaThemeLibraryOpener = std::function<std::unique_ptr<CaaThemeLibrary>()>;
// The opener Load uses (the desktop's GTK theme unless replaced); answers the one before.
// An empty opener puts the desktop's back.
CaaThemeLibraryOpener CaaSetThemeLibraryOpener(CaaThemeLibraryOpener opener);
// The desktop's GTK theme, or null when the toolkit has no native renderer here.
std::unique_ptr<CaaThemeLibrary> CaaOpenGtkThemeLibrary();

class CaaVisualStyle {
 public:
  CaaVisualStyle() = default;
  CaaVisualStyle(const CaaVisualStyle&) = delete;
  CaaVisualStyle& operator=(const CaaVisualStyle&) = delete;
  ~CaaVisualStyle();

  // Opens the library and looks up all its entry points; false, with the table empty, when
  // there is no library or any entry point is missing.
  bool Load();
  // Lets the library go and empties the table.
  void Unload();
  bool IsLoaded() const { return m_library != nullptr; }
  // The library's entry point of that name; null without a library or such an entry point.
  caa_theme::Proc GetProc(const char* name) const;

  // The class list names classes separated by ";"; "BUTTON" is the one the GTK theme knows.
  HTHEME OpenThemeData(wxWindow* window, const char16_t* classList);
  HRESULT CloseThemeData(HTHEME theme);
  HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                              const RECT* clip);
  HRESULT DrawThemeBackgroundEx(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                const DTBGOPTS* options);
  HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const char16_t* text,
                        int count, DWORD textFlags, DWORD textFlags2, const RECT* rect);
  // Where the face goes inside the part's frame, and the frame round a face.
  HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state,
                                        const RECT* bounds, RECT* content);
  HRESULT GetThemeBackgroundExtent(HTHEME theme, HDC dc, int part, int state,
                                   const RECT* content, RECT* extent);
  HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                   HRGN* region);
  HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                           THEMESIZE which, SIZE* size);
  HRESULT GetThemeTextExtent(HTHEME theme, HDC dc, int part, int state, const char16_t* text,
                             int count, DWORD textFlags, const RECT* bounding, RECT* extent);
  HRESULT GetThemeTextMetrics(HTHEME theme, HDC dc, int part, int state, TEXTMETRICW* metrics);
  HRESULT HitTestThemeBackground(HTHEME theme, HDC dc, int part, int state, DWORD options,
                                 const RECT* rect, HRGN region, POINT point, WORD* code);
  HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect, UINT edge,
                        UINT flags, RECT* content);
  HRESULT DrawThemeIcon(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                        HIMAGELIST images, int index);
  bool IsThemePartDefined(HTHEME theme, int part, int state);
  // Rounded frames let the parent show at their corners.
  bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
  HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* colour);
  HRESULT GetThemeMetric(HTHEME theme, HDC dc, int part, int state, int property, int* value);
  HRESULT GetThemeString(HTHEME theme, int part, int state, int property, char16_t* buffer,
                         int size);
  HRESULT GetThemeBool(HTHEME theme, int part, int state, int property, BOOL* value);
  HRESULT GetThemeInt(HTHEME theme, int part, int state, int property, int* value);
  HRESULT GetThemeEnumValue(HTHEME theme, int part, int state, int property, int* value);
  HRESULT GetThemePosition(HTHEME theme, int part, int state, int property, POINT* point);
  HRESULT GetThemeFont(HTHEME theme, HDC dc, int part, int state, int property, LOGFONTW* font);
  HRESULT GetThemeRect(HTHEME theme, int part, int state, int property, RECT* rect);
  HRESULT GetThemeMargins(HTHEME theme, HDC dc, int part, int state, int property,
                          const RECT* rect, MARGINS* margins);
  HRESULT GetThemeIntList(HTHEME theme, int part, int state, int property, INTLIST* list);
  HRESULT GetThemePropertyOrigin(HTHEME theme, int part, int state, int property,
                                 PROPERTYORIGIN* origin);
  HRESULT SetWindowTheme(wxWindow* window, const char16_t* subAppName,
                         const char16_t* subIdList);
  HRESULT GetThemeFilename(HTHEME theme, int part, int state, int property, char16_t* buffer,
                           int size);
  COLORREF GetThemeSysColor(HTHEME theme, int colour);
  HBRUSH GetThemeSysColorBrush(HTHEME theme, int colour);
  bool GetThemeSysBool(HTHEME theme, int which);
  int GetThemeSysSize(HTHEME theme, int which);
  HRESULT GetThemeSysFont(HTHEME theme, int which, LOGFONTW* font);
  HRESULT GetThemeSysString(HTHEME theme, int which, char16_t* buffer, int size);
  HRESULT GetThemeSysInt(HTHEME theme, int which, int* value);
  bool IsThemeActive();
  bool IsAppThemed();
  HTHEME GetWindowTheme(wxWindow* window);
  HRESULT EnableThemeDialogTexture(wxWindow* window, DWORD flags);
  bool IsThemeDialogTextureEnabled(wxWindow* window);
  DWORD GetThemeAppProperties();
  void SetThemeAppProperties(DWORD flags);
  HRESULT GetCurrentThemeName(char16_t* name, int nameSize, char16_t* colour, int colourSize,
                              char16_t* size, int sizeSize);
  HRESULT GetThemeDocumentationProperty(const char16_t* themeName, const char16_t* property,
                                        char16_t* value, int size);
  HRESULT DrawThemeParentBackground(wxWindow* window, HDC dc, const RECT* rect);
  HRESULT EnableTheming(bool enable);

 private:
  template <int Index, typename Result, typename... Args>
  Result Forward(Result fallback, Args... args);

  std::unique_ptr<CaaThemeLibrary> m_library;
  caa_theme::Proc m_procs[caa_theme::kCount] = {};
};
