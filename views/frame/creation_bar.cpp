/*
 * Builds the creation tool bars: when they show, which images they carry and how their button
 * lists are spaced. CreateBar makes the window, then loads the images, then lays out the buttons,
 * and that order matters for the drawn bars, because BuildButtons chooses the button size and
 * separator width that the layout uses. Drawn bars render one picture per button through cairo
 * into a single strip; the others load a ready strip.
 */
#include "views/frame/creation_bar.h"

#include <wx/display.h>
#include <wx/image.h>

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "editing/choice/creation_tables.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

namespace {

constexpr int32_t kCommandCount = static_cast<int32_t>(std::size(kCreationCommands));
// The key colour of the strips and the drawn images.
constexpr uint32_t kKeyColour = 0xFC41FC;
// The same key colour split into channels, as wxImage takes them.
constexpr int kKeyR = 0xFC, kKeyG = 0x41, kKeyB = 0xFC;

// The gate bar's sizes by the option: its own strips, not the creation column.
constexpr CvwBarSizes kGateSizes[] = {
    {0, 30, 29, 23, 22, 0, 635, 0, 0xC0C0C0, false},
    {2, 39, 39, 32, 32, 0, 631, 0, kKeyColour, false},
    {3, 55, 55, 48, 48, 0, 629, 0, kKeyColour, false},
    {4, 30, 29, 23, 22, 0, 613, 0, 0xC0C0C0, true},
};

// A kind's default picture, s pixels square with a pixel's margin, drawn into the strip at x.
void DrawKindImage(CcdMedia* media, int32_t kind, int s, wxImage& strip, int at) {
  // With no picture or no format the tile stays as the caller prepared it: key colour, fully
  // transparent.
  CaaMedia* picture = media ? media->KindPicture(kind) : nullptr;
  CaaMediaFormat* format = picture ? picture->GetFormat() : nullptr;
  if (!format) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s, s);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // Cairo reports failure through an error surface rather than null, and that one is released as
    // well.
    cairo_surface_destroy(surface);
    return;
  }
  cairo_t* cr = cairo_create(surface);
  if (HDC dc = GdiCreateCairoDC(cr, s, s, 96)) {
    CaaDC wrapper(dc);
    const RECT rect{1, 1, s - 1, s - 1};
    // Drawn by its format, keeping the picture's proportions.
    format->Draw(wrapper, rect, false, true);
    DeleteDC(dc);
  }
  cairo_destroy(cr);
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // Rows are stride bytes apart. Each pixel is one native 32-bit word with alpha in the top
      // byte, so the shifts work on either byte order.
      const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      const unsigned alpha = pixel >> 24;
      // Skipping clear pixels leaves the key colour in place and keeps the division below from
      // dividing by zero.
      if (alpha == 0) continue;
      // Cairo keeps the colours multiplied by their alpha.
      auto channel = [&](int shift) {
        // At alpha 128 a stored 64 becomes 64 * 255 / 128 = 127, the colour before multiplication.
        const unsigned c = (pixel >> shift) & 0xFF;
        return static_cast<unsigned char>(std::min(255u, c * 255 / alpha));
      };
      strip.SetRGB(at + x, y, channel(16), channel(8), channel(0));
      strip.SetAlpha(at + x, y, static_cast<unsigned char>(alpha));
    }
  cairo_surface_destroy(surface);
}

}  // namespace

// --- CBarCreate ----------------------------------------------------------------------------

CBarCreate::CBarCreate(CcvCreationBar bar, int32_t largeToolBars, ModeSource modes)
    : CWrenBar(largeToolBars), m_bar(bar), m_modes(std::move(modes)) {}

int32_t CBarCreate::GetCommandCount() const { return kCommandCount; }

int32_t CBarCreate::GetCommand(int32_t index) const {
  // An index outside the table answers command 0.
  return index >= 0 && index < kCommandCount ? kCreationCommands[index].command : 0;
}

int32_t CBarCreate::GetDragCommand(int32_t command) const {
  return CcvCreationDragCommand(command);
}

bool CBarCreate::CreateBar(wxWindow* parent) {
  const CcvCreationBarInfo& info = CcvCreationBarOf(m_bar);
  // The bar ids (40000 on) lie above the toolkit's window ids; the window takes any id and
  // the bar answers its own (GetBarId).
  if (!CreateBarWindow(parent, wxID_ANY)) return false;
  // The bars at the window's sides run down it; the line bar runs across the top.
  SetVertical(m_bar != CcvCreationBar::kLine);
  // A centred bar is laid out again when its parent changes size; a hidden one is passed over.
  // Skip lets the parent's other size handlers run too.
  if (info.centred)
    parent->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      if (IsShown()) LayoutButtons();
      event.Skip();
    });
  return LoadImages() && LayoutButtons();
}

bool CBarCreate::ShouldShow() const {
  const Modes modes = CurrentModes();
  return CWrenBar::ShouldShow() &&
         CcvCreationBarShows(m_bar, modes.system != nullptr, modes.runMode, modes.viewMode,
                             false, IsWanted());
}

void CBarCreate::UpdateShow() {
  if (!GetHandle()) return;
  // This class's ShowBar clears the flag on hiding, so the base version is called and the flag is
  // put back afterwards. A bar hidden by a mode change therefore still counts as wanted, and
  // ShouldShow can bring it back later.
  const int32_t wanted = m_wanted;
  CWrenBar::ShowBar(ShouldShow());
  m_wanted = wanted;
}

void CBarCreate::ShowBar(bool show) {
  CWrenBar::ShowBar(show);
  if (!show) m_wanted = 0;
}

std::vector<CvwListEntry> CBarCreate::SpacedList(int32_t separator) const {
  // Separators become negative widths and buttons keep their table index. With width 24, the list
  // separator, 5, separator, 7, separator turns into -24, 5, -24, 7, -24, of which the first and
  // last are marked as not shown.
  const std::span<const int32_t> buttons = CcvCreationBarOf(m_bar).buttons;
  std::vector<CvwListEntry> list;
  for (int32_t entry : buttons)
    list.push_back({true, entry == kCreationSeparator ? -separator : entry});
  // No separator at either end.
  for (CvwListEntry& e : list) {
    if (e.entry >= 0) break;
    e.shown = false;
  }
  for (auto e = list.rbegin(); e != list.rend(); ++e) {
    if (e->entry >= 0) break;
    e->shown = false;
  }
  list.push_back({false, -1});
  return list;
}

bool CBarCreate::LayoutButtons() {
  const std::vector<CvwListEntry> list =
      SpacedList(CcvCreationSeparatorWidth(GetLargeToolBars()));
  return LayoutList(list, CcvCreationBarOf(m_bar).centred);
}

bool CBarCreate::LoadImages() {
  const CvwBarSizes& sizes = GetSizes();
  CaaToolImages& images = BeginImages();
  images.LoadState(kAaStateNormal, sizes.imageW, kAaListColour32, sizes.creationBitmap,
                   sizes.creationKey);
  EndImages();
  return true;
}

// --- CBarGate ------------------------------------------------------------------------------

const CvwBarSizes& CBarGate::GetSizes() const {
  // Options 4 and 5 share the last row, and a value not listed takes the first.
  switch (GetLargeToolBars()) {
    case 2: return kGateSizes[1];
    case 3: return kGateSizes[2];
    case 4: case 5: return kGateSizes[3];
    default: return kGateSizes[0];
  }
}

bool CBarGate::LayoutButtons() {
  // Entries go in unchanged: no separator width is put in and no end is trimmed, unlike
  // SpacedList.
  std::vector<CvwListEntry> list;
  for (int32_t entry : CcvCreationBarOf(GetKind()).buttons) list.push_back({true, entry});
  list.push_back({false, -1});
  return LayoutList(list, false);
}

// --- CBarGenCreate -------------------------------------------------------------------------

bool CBarGenCreate::BuildButtons() {
  CscSystem* system = CurrentModes().system;
  CaaToolImages& images = BeginImages();
  if (system) {
    // A bar without a window, or on no known display, is measured against display 0; a resolution
    // reported as 0 counts as 96 dpi.
    const int index = GetHandle() ? wxDisplay::GetFromWindow(this) : wxNOT_FOUND;
    const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
    const int dpi = display.GetPPI().x > 0 ? display.GetPPI().x : 96;
    const CcvGeneratedButtons side = CcvGeneratedButtonSize(
        dpi, display.GetClientArea().height, FlowMenuTableSize(nullptr, 0));
    // GetSizes answers this row, so it has to be set before the buttons are laid out.
    m_sizes = CvwBarSizes{0, side.button, side.button, side.image, side.image, 0, 0, 0,
                          kKeyColour, false};
    m_separator = side.separator;
    const wxBitmap strip = DrawKindImages(system->GetDocumentPart(), side.image);
    if (strip.IsOk())
      images.SetStateBitmap(kAaStateNormal, side.image, kAaListColour32, strip, kKeyColour);
    // ImageOf reads this flag: drawn strips are numbered by button order, the loaded strip by
    // table index. It must change together with the strip.
    m_drawn = true;
  } else {
    // Without a system: the large creation strip.
    m_sizes = CvwBarSizesFor(2);
    m_separator = 24;
    m_drawn = false;
    images.LoadState(kAaStateNormal, m_sizes.imageW, kAaListColour32, m_sizes.creationBitmap,
                     kKeyColour);
  }
  EndImages();
  return true;
}

wxBitmap CBarGenCreate::DrawKindImages(CcdMedia* media, int s) const {
  // Separators are negative and take no tile: entries 4, separator, 9 at 32 pixels make a strip 64
  // wide, with tiles at 0 and 32.
  int32_t count = 0;
  for (int32_t entry : CcvCreationBarOf(GetKind()).buttons) count += entry >= 0;
  if (count == 0 || s < 1) return wxBitmap();
  // The key colour under a clear ground: the pictures' smoothed edges keep their own colour
  // instead of a fringe of the key.
  wxImage strip(count * s, s, false);
  if (!strip.IsOk()) return wxBitmap();
  // The image was created without clearing, so this fill gives each pixel its first value.
  strip.SetRGB(wxRect(0, 0, count * s, s), kKeyR, kKeyG, kKeyB);
  strip.InitAlpha();
  std::fill_n(strip.GetAlpha(), static_cast<size_t>(count) * s * s, 0);
  int32_t k = 0;
  for (int32_t entry : CcvCreationBarOf(GetKind()).buttons) {
    // k advances for buttons only, which keeps the tiles in step with the ordinals that ImageOf
    // returns.
    if (entry < 0) continue;
    DrawKindImage(media, kCreationCommands[entry].kind, s, strip, k * s);
    ++k;
  }
  return wxBitmap(strip);
}

bool CBarGenCreate::LayoutButtons() {
  // The width is the one BuildButtons stored last, or 24 before it has run.
  return LayoutList(SpacedList(m_separator), false);
}
