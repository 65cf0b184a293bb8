/*
 * Keeps a bitmap and the image list cut from it for each button state, and lends the lists to a
 * tool-bar control. The ways to fill a state differ in where the bitmap comes from, but they all
 * clear the entry, store the bitmap and let BuildList cut it. Attaching passes the control a bare
 * pointer to a list that the entry still owns, and saves the pointer it replaces. A state must
 * therefore be detached before it is cleared or filled again, since both delete the list and
 * forget the saved pointer.
 */
#include "uikit/bars/tool_images.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "uikit/button/bitmap_resource.h"

namespace {

// The path is UTF-8. An empty path, a missing file and a failed load all give an invalid image, so
// callers need to test only IsOk. wx must have its PNG handler registered by then.
wxImage LoadPng(const std::string& path) {
  wxImage image;
  if (path.empty() || !wxFileName::FileExists(wxString::FromUTF8(path))) return image;
  // A damaged file is a missing resource, not a message box.
  wxLogNull quiet;
  image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
  return image;
}

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values, which a plain char can hold for bytes above
  // 0x7F, hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Copies the top-left w x h of `from` into `to` at x, as far as both reach; colour only.
void CopyPixels(const wxImage& from, wxImage& to, int x, int w, int h) {
  // The narrowest of the three limits wins: 24 columns at x = 32 in a strip 48 wide are cut to 16.
  // Past the right edge the result is negative, which the copy below turns into zero bytes. The
  // factor 3 is the size of an RGB pixel; wxImage rows have no padding.
  const int cw = std::min({w, from.GetWidth(), to.GetWidth() - x});
  const int ch = std::min({h, from.GetHeight(), to.GetHeight()});
  for (int row = 0; row < ch; ++row)
    std::copy_n(from.GetData() + 3 * (row * from.GetWidth()), 3 * std::max(cw, 0),
                to.GetData() + 3 * (row * to.GetWidth() + x));
}

}  // namespace

wxImage CaaLoadBitmapResource(uint32_t id) {
  return CaaLoadBitmapResource(std::to_string(id));
}

wxImage CaaLoadBitmapResource(const std::string& name) {
  return LoadPng(CaaBitmapResourceFile(name));
}

void CaaKeyToAlpha(wxImage& image, uint32_t key) {
  if (!image.IsOk()) return;
  if (!image.HasAlpha()) image.InitAlpha();
  // Red sits in the high byte here, the reverse of a COLORREF. Only an exact match becomes
  // transparent; other pixels keep the alpha they had.
  const unsigned char r = (key >> 16) & 0xFF, g = (key >> 8) & 0xFF, b = key & 0xFF;
  const unsigned char* rgb = image.GetData();
  unsigned char* alpha = image.GetAlpha();
  const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
  for (size_t i = 0; i < count; ++i, rgb += 3)
    if (rgb[0] == r && rgb[1] == g && rgb[2] == b) alpha[i] = 0;
}

CaaToolImages::Entry* CaaToolImages::EntryOf(int state) {
  // An index outside the states gives null, which the callers turn into doing nothing or an empty
  // answer.
  return state >= 0 && state < kAaStateCount ? &m_entries[static_cast<size_t>(state)] : nullptr;
}

const CaaToolImages::Entry* CaaToolImages::EntryOf(int state) const {
  return state >= 0 && state < kAaStateCount ? &m_entries[static_cast<size_t>(state)] : nullptr;
}

void CaaToolImages::ClearState(int state) {
  // Assigning a fresh entry deletes the list and drops the attached mark, so a later detach would
  // no longer reach the control.
  if (Entry* entry = EntryOf(state)) *entry = Entry{};
}

void CaaToolImages::ClearAll() {
  for (int state = 0; state < kAaStateCount; ++state) ClearState(state);
}

void CaaToolImages::BuildList(Entry& entry, int imageWidth, uint32_t listFlags, uint32_t key) {
  // These early returns leave the bitmap in the entry, so GetBitmap can answer a valid bitmap for
  // a state that is not ready.
  if (!entry.bitmap.IsOk()) return;
  const int w = entry.bitmap.GetWidth(), h = entry.bitmap.GetHeight();
  if (imageWidth < 1 || h < 1) return;
  auto list = std::make_unique<wxImageList>();
  // The list keeps bitmaps of any depth; of the flags only the mask, always added, counts.
  entry.flags = listFlags | kAaListMask;
  if (!list->Create(imageWidth, h, true, 0)) return;
  entry.list = std::move(list);
  // The key is applied to a copy; the stored bitmap keeps its key-coloured pixels.
  wxImage pixels = entry.bitmap.ConvertToImage();
  CaaKeyToAlpha(pixels, key);
  // The list takes the images left to right; a part image at the right end is left out.
  int first = -1;
  // A bitmap 70 wide cut at 16 gives images at 0, 16, 32 and 48; the last 6 columns are dropped.
  for (int x = 0; x + imageWidth <= w; x += imageWidth) {
    const int index = entry.list->Add(wxBitmap(pixels.GetSubImage(wxRect(x, 0, imageWidth, h))));
    if (first < 0) first = index;
  }
  // One added image is enough. A bitmap narrower than one image leaves an empty list that exists
  // but is not ready.
  entry.ready = first >= 0;
}

void CaaToolImages::LoadState(int state, int imageWidth, uint32_t listFlags, uint32_t bitmapId,
                              uint32_t key) {
  Entry* entry = EntryOf(state);
  if (!entry) return;
  ClearState(state);
  const wxImage image = CaaLoadBitmapResource(bitmapId);
  if (!image.IsOk()) return;
  entry->bitmap = wxBitmap(image);
  BuildList(*entry, imageWidth, listFlags, key);
}

void CaaToolImages::SetStateBitmap(int state, int imageWidth, uint32_t listFlags,
                                   const wxBitmap& bitmap, uint32_t key) {
  Entry* entry = EntryOf(state);
  if (!entry) return;
  ClearState(state);
  entry->bitmap = bitmap;
  BuildList(*entry, imageWidth, listFlags, key);
}

void CaaToolImages::LoadStateStrip(int state, uint32_t listFlags, int imageCount,
                                   const std::string& baseName, uint32_t key) {
  Entry* entry = EntryOf(state);
  if (!entry) return;
  ClearState(state);
  const wxImage strip = BuildStripBitmap(nullptr, imageCount, baseName);
  if (!strip.IsOk()) return;
  entry->bitmap = wxBitmap(strip);
  // The strip is imageCount times the first bitmap's width, so the division is exact. A count
  // below 1 never gets here, because the strip is then invalid.
  BuildList(*entry, strip.GetWidth() / imageCount, listFlags, key);
}

wxImage CaaToolImages::BuildStripBitmap(unsigned char** bits, int imageCount,
                                        const std::string& baseName) {
  if (bits) *bits = nullptr;
  if (imageCount < 1) return wxImage();
  // The folder is read once: the search may try hundreds of numbers.
  std::map<std::string, std::string> files;
  const std::string folder = CaaBitmapResourceFolder();
  std::error_code error;
  // Lower-case keys make the search ignore case; of two names that differ only in case, the first
  // one read stays. A folder that cannot be opened gives no files, as the error code replaces the
  // exception.
  if (!folder.empty())
    for (const auto& file : std::filesystem::directory_iterator(folder, error))
      files.emplace(Lower(file.path().filename().string()), file.path().string());
  auto load = [&](int number) {
    const auto found = files.find(Lower(baseName + "_" + std::to_string(number) + ".png"));
    return found == files.end() ? wxImage() : LoadPng(found->second);
  };

  const wxImage first = load(1);
  if (!first.IsOk()) return wxImage();
  const int w = first.GetWidth(), h = first.GetHeight();
  // Black where no bitmap comes; colour only, whatever depth the bitmaps have.
  wxImage strip(imageCount * w, h, true);
  if (!strip.IsOk()) return wxImage();
  CopyPixels(first, strip, 0, w, h);
  // This counts bitmaps found, not slots filled. With a count of 3 and numbers 1, 2 and 5 present,
  // the search stops at 5; number 5 would start at 4 * w, outside the strip, so the third slot
  // stays black.
  int found = 1;
  for (int n = 2; n < 1000 && found < imageCount; ++n) {
    const wxImage next = load(n);
    if (!next.IsOk()) continue;
    // Numbers past the count are found and counted but fall outside the strip.
    if ((n - 1) * w < strip.GetWidth()) CopyPixels(next, strip, (n - 1) * w, w, h);
    ++found;
  }
  // The pointer leads into the image's own data and is good only as long as that data lives.
  if (bits) *bits = strip.GetData();
  return strip;
}

wxImageList* CaaToolImages::AttachToToolbar(int state, CaaToolBarControl& control) {
  Entry* entry = EntryOf(state);
  if (!entry || !entry->ready) return nullptr;
  wxImageList* previous = control.SetStateImageList(state, entry->list.get());
  // Attached again, the control answers our own list: the one from before is kept.
  if (!entry->attached) {
    entry->previous = previous;
    entry->attached = true;
  }
  return previous;
}

void CaaToolImages::AttachAll(CaaToolBarControl& control) {
  for (int state = 0; state < kAaStateCount; ++state) AttachToToolbar(state, control);
}

void CaaToolImages::DetachFromToolbar(int state, CaaToolBarControl& control) {
  Entry* entry = EntryOf(state);
  if (!entry || !entry->attached) return;
  // The entry saves a single pointer, so the control given here must be the one the state was
  // attached to.
  control.SetStateImageList(state, entry->previous);
  entry->previous = nullptr;
  entry->attached = false;
}

void CaaToolImages::DetachAll(CaaToolBarControl& control) {
  for (int state = 0; state < kAaStateCount; ++state) DetachFromToolbar(state, control);
}

bool CaaToolImages::IsReady(int state) const {
  const Entry* entry = EntryOf(state);
  return entry && entry->ready;
}

const wxBitmap& CaaToolImages::GetBitmap(int state) const {
  const Entry* entry = EntryOf(state);
  return entry ? entry->bitmap : wxNullBitmap;
}

wxImageList* CaaToolImages::GetImageList(int state) const {
  const Entry* entry = EntryOf(state);
  return entry ? entry->list.get() : nullptr;
}

wxImageList* CaaToolImages::GetRemembered(int state) const {
  const Entry* entry = EntryOf(state);
  return entry ? entry->previous : nullptr;
}

uint32_t CaaToolImages::GetListFlags(int state) const {
  const Entry* entry = EntryOf(state);
  // BuildList sets the flags before it creates the list, so the list is tested too.
  return entry && entry->list ? entry->flags : 0;
}

bool CaaToolImages::IsAttached(int state) const {
  const Entry* entry = EntryOf(state);
  return entry && entry->attached;
}
