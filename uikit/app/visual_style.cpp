/*
 * Passes theme calls on to a library of entry points chosen at run time, and gives a fixed
 * fallback when none is loaded. Load gets the library from the installed opener or the GTK one and
 * copies its exports into m_procs; the wrappers then name their slot by number, and Forward casts
 * that slot to the matching function type and calls it. The slot number, the name in kNames and
 * the type in EntryPoints must agree, so an entry inserted in the middle shifts the numbers of the
 * wrappers after it.
 */
#include "uikit/app/visual_style.h"

#include <type_traits>
#include <utility>

namespace {

// A static inside the function is built at the first call, so an opener can be installed even
// while other files' globals are being constructed.
CaaThemeLibraryOpener& Opener() {
  static CaaThemeLibraryOpener opener;
  return opener;
}

}  // namespace

// Hands back the opener it replaces, so that a caller can put it back later. The new one counts
// from the next Load; a table already loaded stays as it is.
CaaThemeLibraryOpener CaaSetThemeLibraryOpener(CaaThemeLibraryOpener opener) {
  return std::exchange(Opener(), std::move(opener));
}

CaaVisualStyle::~CaaVisualStyle() = default;

bool CaaVisualStyle::Load() {
  // Goes first, so that a failed load leaves an empty table and not the earlier library's.
  Unload();
  // An installed opener that answers null fails the load; the GTK library is not tried after it.
  std::unique_ptr<CaaThemeLibrary> library = Opener() ? Opener()() : CaaOpenGtkThemeLibrary();
  if (!library) return false;
  m_library = std::move(library);
  for (int i = 0; i < caa_theme::kCount; ++i) m_procs[i] = m_library->GetExport(caa_theme::kNames[i]);
  for (caa_theme::Proc proc : m_procs) {
    // All or nothing: a library without one of them is not used at all.
    if (!proc) {
      Unload();
      return false;
    }
  }
  return true;
}

// Clears the pointers along with the library they came from; from then on Forward finds null and
// answers its fallback.
void CaaVisualStyle::Unload() {
  m_library.reset();
  for (caa_theme::Proc& proc : m_procs) proc = nullptr;
}

// Asks the library by name and not the table, so it can also reach an export that kNames does not
// list.
caa_theme::Proc CaaVisualStyle::GetProc(const char* name) const {
  return m_library && name ? m_library->GetExport(name) : nullptr;
}

// Result is taken from the type of the fallback, hence the typed ones such as HTHEME{nullptr} and
// COLORREF{0} below. Args travel by value: an output pointer reaches the entry point as given, and
// on the fallback path what it points to is left unwritten.
template <int Index, typename Result, typename... Args>
Result CaaVisualStyle::Forward(Result fallback, Args... args) {
  using Entry = std::tuple_element_t<Index, caa_theme::EntryPoints>;
  // The table holds one common pointer type; the call is valid only through the type the function
  // was made with, which Index picks.
  const auto entry = reinterpret_cast<Entry>(m_procs[Index]);
  if (!entry) return fallback;
  if constexpr (std::is_same_v<Result, bool>) {
    // Any nonzero answer is true, so 2 counts as much as 1.
    return entry(args...) != 0;
  } else {
    return entry(args...);
  }
}

HTHEME CaaVisualStyle::OpenThemeData(wxWindow* window, const char16_t* classList) {
  return Forward<0>(HTHEME{nullptr}, window, classList);
}

HRESULT CaaVisualStyle::CloseThemeData(HTHEME theme) { return Forward<1>(E_FAIL, theme); }

// Without a table nothing is drawn, and E_FAIL tells the caller so.
HRESULT CaaVisualStyle::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state,
                                            const RECT* rect, const RECT* clip) {
  return Forward<2>(E_FAIL, theme, dc, part, state, rect, clip);
}

HRESULT CaaVisualStyle::DrawThemeBackgroundEx(HTHEME theme, HDC dc, int part, int state,
                                              const RECT* rect, const DTBGOPTS* options) {
  return Forward<3>(E_FAIL, theme, dc, part, state, rect, options);
}

HRESULT CaaVisualStyle::DrawThemeText(HTHEME theme, HDC dc, int part, int state,
                                      const char16_t* text, int count, DWORD textFlags,
                                      DWORD textFlags2, const RECT* rect) {
  return Forward<4>(E_FAIL, theme, dc, part, state, text, count, textFlags, textFlags2, rect);
}

HRESULT CaaVisualStyle::GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state,
                                                      const RECT* bounds, RECT* content) {
  return Forward<5>(E_FAIL, theme, dc, part, state, bounds, content);
}

HRESULT CaaVisualStyle::GetThemeBackgroundExtent(HTHEME theme, HDC dc, int part, int state,
                                                 const RECT* content, RECT* extent) {
  return Forward<6>(E_FAIL, theme, dc, part, state, content, extent);
}

// On the fallback no region is made and the handle keeps the caller's value, so it must not be
// used unless the call succeeded.
HRESULT CaaVisualStyle::GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state,
                                                 const RECT* rect, HRGN* region) {
  return Forward<7>(E_FAIL, theme, dc, part, state, rect, region);
}

HRESULT CaaVisualStyle::GetThemePartSize(HTHEME theme, HDC dc, int part, int state,
                                         const RECT* rect, THEMESIZE which, SIZE* size) {
  return Forward<8>(E_FAIL, theme, dc, part, state, rect, which, size);
}

HRESULT CaaVisualStyle::GetThemeTextExtent(HTHEME theme, HDC dc, int part, int state,
                                           const char16_t* text, int count, DWORD textFlags,
                                           const RECT* bounding, RECT* extent) {
  return Forward<9>(E_FAIL, theme, dc, part, state, text, count, textFlags, bounding, extent);
}

HRESULT CaaVisualStyle::GetThemeTextMetrics(HTHEME theme, HDC dc, int part, int state,
                                            TEXTMETRICW* metrics) {
  return Forward<10>(E_FAIL, theme, dc, part, state, metrics);
}

HRESULT CaaVisualStyle::HitTestThemeBackground(HTHEME theme, HDC dc, int part, int state,
                                               DWORD options, const RECT* rect, HRGN region,
                                               POINT point, WORD* code) {
  return Forward<11>(E_FAIL, theme, dc, part, state, options, rect, region, point, code);
}

HRESULT CaaVisualStyle::DrawThemeEdge(HTHEME theme, HDC dc, int part, int state,
                                      const RECT* rect, UINT edge, UINT flags, RECT* content) {
  return Forward<12>(E_FAIL, theme, dc, part, state, rect, edge, flags, content);
}

HRESULT CaaVisualStyle::DrawThemeIcon(HTHEME theme, HDC dc, int part, int state,
                                      const RECT* rect, HIMAGELIST images, int index) {
  return Forward<13>(E_FAIL, theme, dc, part, state, rect, images, index);
}

// Without a table no part counts as defined, which sends a caller that asks first to its own
// drawing.
bool CaaVisualStyle::IsThemePartDefined(HTHEME theme, int part, int state) {
  return Forward<14>(false, theme, part, state);
}

bool CaaVisualStyle::IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) {
  return Forward<15>(false, theme, part, state);
}

HRESULT CaaVisualStyle::GetThemeColor(HTHEME theme, int part, int state, int property,
                                      COLORREF* colour) {
  return Forward<16>(E_FAIL, theme, part, state, property, colour);
}

HRESULT CaaVisualStyle::GetThemeMetric(HTHEME theme, HDC dc, int part, int state, int property,
                                       int* value) {
  return Forward<17>(E_FAIL, theme, dc, part, state, property, value);
}

// The fallback does not write even a terminator, so the buffer holds a string only if the call
// succeeded or the caller set one before.
HRESULT CaaVisualStyle::GetThemeString(HTHEME theme, int part, int state, int property,
                                       char16_t* buffer, int size) {
  return Forward<18>(E_FAIL, theme, part, state, property, buffer, size);
}

HRESULT CaaVisualStyle::GetThemeBool(HTHEME theme, int part, int state, int property,
                                     BOOL* value) {
  return Forward<19>(E_FAIL, theme, part, state, property, value);
}

HRESULT CaaVisualStyle::GetThemeInt(HTHEME theme, int part, int state, int property,
                                    int* value) {
  return Forward<20>(E_FAIL, theme, part, state, property, value);
}

// Takes the same arguments as GetThemeInt, so only slot 21 against 20 tells them apart; a mixed-up
// number would still compile.
HRESULT CaaVisualStyle::GetThemeEnumValue(HTHEME theme, int part, int state, int property,
                                          int* value) {
  return Forward<21>(E_FAIL, theme, part, state, property, value);
}

HRESULT CaaVisualStyle::GetThemePosition(HTHEME theme, int part, int state, int property,
                                         POINT* point) {
  return Forward<22>(E_FAIL, theme, part, state, property, point);
}

HRESULT CaaVisualStyle::GetThemeFont(HTHEME theme, HDC dc, int part, int state, int property,
                                     LOGFONTW* font) {
  return Forward<23>(E_FAIL, theme, dc, part, state, property, font);
}

HRESULT CaaVisualStyle::GetThemeRect(HTHEME theme, int part, int state, int property,
                                     RECT* rect) {
  return Forward<24>(E_FAIL, theme, part, state, property, rect);
}

HRESULT CaaVisualStyle::GetThemeMargins(HTHEME theme, HDC dc, int part, int state, int property,
                                        const RECT* rect, MARGINS* margins) {
  return Forward<25>(E_FAIL, theme, dc, part, state, property, rect, margins);
}

HRESULT CaaVisualStyle::GetThemeIntList(HTHEME theme, int part, int state, int property,
                                        INTLIST* list) {
  return Forward<26>(E_FAIL, theme, part, state, property, list);
}

HRESULT CaaVisualStyle::GetThemePropertyOrigin(HTHEME theme, int part, int state, int property,
                                               PROPERTYORIGIN* origin) {
  return Forward<27>(E_FAIL, theme, part, state, property, origin);
}

HRESULT CaaVisualStyle::SetWindowTheme(wxWindow* window, const char16_t* subAppName,
                                       const char16_t* subIdList) {
  return Forward<28>(E_FAIL, window, subAppName, subIdList);
}

HRESULT CaaVisualStyle::GetThemeFilename(HTHEME theme, int part, int state, int property,
                                         char16_t* buffer, int size) {
  return Forward<29>(E_FAIL, theme, part, state, property, buffer, size);
}

// The fallback 0 is also black as a COLORREF, so the answer cannot tell a missing table from a
// black theme colour.
COLORREF CaaVisualStyle::GetThemeSysColor(HTHEME theme, int colour) {
  return Forward<30>(COLORREF{0}, theme, colour);
}

HBRUSH CaaVisualStyle::GetThemeSysColorBrush(HTHEME theme, int colour) {
  return Forward<31>(HBRUSH{nullptr}, theme, colour);
}

bool CaaVisualStyle::GetThemeSysBool(HTHEME theme, int which) {
  return Forward<32>(false, theme, which);
}

int CaaVisualStyle::GetThemeSysSize(HTHEME theme, int which) {
  return Forward<33>(0, theme, which);
}

HRESULT CaaVisualStyle::GetThemeSysFont(HTHEME theme, int which, LOGFONTW* font) {
  return Forward<34>(E_FAIL, theme, which, font);
}

HRESULT CaaVisualStyle::GetThemeSysString(HTHEME theme, int which, char16_t* buffer, int size) {
  return Forward<35>(E_FAIL, theme, which, buffer, size);
}

HRESULT CaaVisualStyle::GetThemeSysInt(HTHEME theme, int which, int* value) {
  return Forward<36>(E_FAIL, theme, which, value);
}

// False without a table, so a caller need not ask first whether one was loaded.
bool CaaVisualStyle::IsThemeActive() { return Forward<37>(false); }

bool CaaVisualStyle::IsAppThemed() { return Forward<38>(false); }

HTHEME CaaVisualStyle::GetWindowTheme(wxWindow* window) {
  return Forward<39>(HTHEME{nullptr}, window);
}

HRESULT CaaVisualStyle::EnableThemeDialogTexture(wxWindow* window, DWORD flags) {
  return Forward<40>(E_FAIL, window, flags);
}

bool CaaVisualStyle::IsThemeDialogTextureEnabled(wxWindow* window) {
  return Forward<41>(false, window);
}

DWORD CaaVisualStyle::GetThemeAppProperties() { return Forward<42>(DWORD{0}); }

// Stands outside Forward because it returns nothing, and Forward must have a value to return. The
// two 43s, type and slot, have to be changed together; without a table the flags are dropped.
void CaaVisualStyle::SetThemeAppProperties(DWORD flags) {
  using Entry = std::tuple_element_t<43, caa_theme::EntryPoints>;
  if (const auto entry = reinterpret_cast<Entry>(m_procs[43])) entry(flags);
}

// Three buffers, each followed by its own size; the pairs share their types, so a swapped pair
// would still compile.
HRESULT CaaVisualStyle::GetCurrentThemeName(char16_t* name, int nameSize, char16_t* colour,
                                            int colourSize, char16_t* size, int sizeSize) {
  return Forward<44>(E_FAIL, name, nameSize, colour, colourSize, size, sizeSize);
}

HRESULT CaaVisualStyle::GetThemeDocumentationProperty(const char16_t* themeName,
                                                      const char16_t* property, char16_t* value,
                                                      int size) {
  return Forward<45>(E_FAIL, themeName, property, value, size);
}

HRESULT CaaVisualStyle::DrawThemeParentBackground(wxWindow* window, HDC dc, const RECT* rect) {
  return Forward<46>(E_FAIL, window, dc, rect);
}

// Sent as a BOOL: true goes as 1, false as 0.
HRESULT CaaVisualStyle::EnableTheming(bool enable) { return Forward<47>(E_FAIL, BOOL{enable}); }
