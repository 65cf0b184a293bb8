/*
 * Collects weighted colours, merges those that lie close together, cuts the list to a wanted size
 * and makes a GDI palette from it. AddItem keeps the list in colour order so that it can search by
 * halves; ReduceTo fills in each item's nearest neighbour, re-sorts by what losing an item would
 * cost, and drops from the back. Both rely on m_sortMode naming the order the list is really in,
 * and AddItem restores colour order when it finds another. The builder owns its items, while
 * CaaPalette owns the GDI handle, lends it to device contexts and stores its entries in an
 * archive.
 */
#include "media/picture/logical_palette.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "base/files/class_version.h"
#include "base/persist/archive.h"
#include "base/persist/archive_error.h"
#include "base/persist/class_startup.h"
#include "platform/gdi/gdi.h"

// The twenty static colours of a Windows palette, which AddItem puts into a builder with fixed
// weight.
const PALETTEENTRY kCaaDefaultPaletteColours[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

namespace {
// Orders by red, then green, then blue. The flags are ignored, so entries that differ only there
// count as the same colour.
int CompareColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  if (a.peRed != b.peRed) return a.peRed < b.peRed ? -1 : 1;
  if (a.peGreen != b.peGreen) return a.peGreen < b.peGreen ? -1 : 1;
  if (a.peBlue != b.peBlue) return a.peBlue < b.peBlue ? -1 : 1;
  return 0;
}

// Makes 256 colours: the 6 x 6 x 6 cube without 11 left-out entries gives 205, the four ramps add
// 10 + 10 + 10 + 9 = 39, and the extra table 12.
std::vector<PALETTEENTRY> StandardColours() {
  std::vector<PALETTEENTRY> out;
  static const uint8_t kLeftOut[11][3] = {{0x33, 0x33, 0}, {0x33, 0x66, 0}, {0x33, 0x99, 0},
                                          {0x66, 0x33, 0}, {0x66, 0x66, 0}, {0x99, 0x33, 0},
                                          {0x99, 0x66, 0}, {0xCC, 0x33, 0}, {0xCC, 0x66, 0},
                                          {0xFF, 0x33, 0}, {0xFF, 0x66, 0}};
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        const uint8_t c[3] = {uint8_t(r * 0x33), uint8_t(g * 0x33), uint8_t(b * 0x33)};
        bool out_ = false;
        for (const auto& l : kLeftOut) out_ = out_ || std::memcmp(l, c, 3) == 0;
        if (!out_) out.push_back({c[0], c[1], c[2], 0});
      }
  static const uint8_t kRamp[10] = {0x11, 0x22, 0x44, 0x55, 0x77, 0x88, 0xAA, 0xBB, 0xDD, 0xEE};
  for (uint8_t v : kRamp) out.push_back({v, v, v, 0});
  for (uint8_t v : kRamp) out.push_back({0, 0, v, 0});
  for (uint8_t v : kRamp) out.push_back({0, v, 0, 0});
  // The red ramp is one step shorter than the others, which brings the total to 256.
  for (uint8_t v : kRamp)
    if (v != 0x11) out.push_back({v, 0, 0, 0});
  static const uint8_t kExtra[12][3] = {{0, 0, 0x80},       {0, 0x80, 0},       {0, 0x80, 0x80},
                                        {0x80, 0, 0},       {0x80, 0, 0x80},    {0x80, 0x80, 0},
                                        {0xC0, 0xC0, 0xC0}, {0xC0, 0xDC, 0xC0}, {0xF0, 0xCA, 0xA6},
                                        {0xF0, 0xFB, 0xFF}, {0xA4, 0xA0, 0xA0}, {0x80, 0x80, 0x80}};
  for (const auto& e : kExtra) out.push_back({e[0], e[1], e[2], 0});
  return out;
}
}  // namespace

// --- items -------------------------------------------------------------------------------

void CaaLPItem::Assign(const CaaLPItem& other) {
  m_colour = other.m_colour;
  m_weight = other.m_weight;
  m_distance = other.m_distance;
  m_nearest = other.m_nearest;
}

// Adds in 64 bits and stops at kFixed, so a large sum does not wrap to a small weight, and an item
// already at kFixed stays there.
uint32_t CaaLPItem::AddWeight(uint32_t weight) {
  const uint64_t sum = uint64_t{m_weight} + weight;
  m_weight = sum > kFixed ? kFixed : static_cast<uint32_t>(sum);
  return m_weight;
}

// The squared distance, without a root: (10, 20, 30) and (13, 24, 30) are 9 + 16 = 25 apart. The
// largest value is 3 * 255 * 255 = 195075. Limits compared with it, such as kMergeRadius, are
// squared too.
uint32_t CaaLPItem::Distance(const CaaLPItem& other) const {
  const int dr = m_colour.peRed - other.m_colour.peRed;
  const int dg = m_colour.peGreen - other.m_colour.peGreen;
  const int db = m_colour.peBlue - other.m_colour.peBlue;
  return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// A negative result puts this item ahead of the other. Modes 1 to 4 fall back on the colour when
// all else is equal, so only items of the same colour can tie; any other mode treats all items as
// equal.
int CaaLPItem::Compare(int32_t mode, const CaaLPItem& o) const {
  switch (mode) {
    case 1:
      return CompareColour(m_colour, o.m_colour);
    case 2:
      if (m_weight != o.m_weight) return m_weight > o.m_weight ? -1 : 1;
      return CompareColour(m_colour, o.m_colour);
    case 3:
      if (IsFixed() != o.IsFixed()) return IsFixed() ? -1 : 1;
      if (m_distance != o.m_distance) return m_distance > o.m_distance ? -1 : 1;
      if (m_weight != o.m_weight) return m_weight > o.m_weight ? -1 : 1;
      return CompareColour(m_colour, o.m_colour);
    case 4: {
      if (IsFixed() != o.IsFixed()) return IsFixed() ? -1 : 1;
      // The cost of losing an item: its weight times the distance to its nearest neighbour. Weight
      // 10 at distance 25 (250) stands ahead of weight 2 at distance 100 (200). The product can
      // exceed 32 bits, hence double.
      const double a = double(m_weight) * m_distance, b = double(o.m_weight) * o.m_distance;
      if (a != b) return a > b ? -1 : 1;
      if (m_weight != o.m_weight) return m_weight > o.m_weight ? -1 : 1;
      return CompareColour(m_colour, o.m_colour);
    }
    default:
      return 0;
  }
}

// --- array -------------------------------------------------------------------------------

void CaaLPArray::Sort(int32_t mode) {
  // Find compares by this mode, so it has to name the order that the sort below produces.
  m_sortMode = mode;
  const size_t n = m_items.size();
  // A Shell sort with gaps 1, 4, 13, 40 and so on. Twenty items are sorted with gaps 13, 4 and 1.
  size_t gap = 1;
  while (gap * 3 + 1 <= n) gap = gap * 3 + 1;
  for (; gap >= 1; gap = (gap - 1) / 3) {
    for (size_t i = gap; i < n; ++i) {
      CaaLPItem* item = m_items[i];
      size_t j = i;
      while (j >= gap && item->Compare(mode, *m_items[j - gap]) < 0) {
        m_items[j] = m_items[j - gap];
        j -= gap;
      }
      m_items[j] = item;
    }
    if (gap == 1) break;
  }
}

// A binary search in [first, last), which must be sorted by m_sortMode. Without a match it returns
// the place where the item would have to be inserted, possibly `last`.
int32_t CaaLPArray::Find(const CaaLPItem& item, int32_t first, int32_t last, bool& found) const {
  found = false;
  int32_t lo = first, hi = last;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int c = item.Compare(m_sortMode, *m_items[static_cast<size_t>(mid)]);
    if (c == 0) {
      found = true;
      return mid;
    }
    if (c < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// Compares the item with its two neighbours only. If it is out of place the mode drops to 0,
// "unsorted", so that the next AddItem sorts afresh. An index outside the list checks nothing and
// reports whether a mode is set.
bool CaaLPArray::IsSortedAt(int32_t index) {
  const int32_t n = GetSize();
  if (m_sortMode == 0 || index < 0 || index >= n) return m_sortMode != 0;
  const CaaLPItem& item = *m_items[size_t(index)];
  if ((index > 0 && m_items[size_t(index - 1)]->Compare(m_sortMode, item) > 0) ||
      (index + 1 < n && item.Compare(m_sortMode, *m_items[size_t(index + 1)]) > 0))
    m_sortMode = 0;
  return m_sortMode != 0;
}

// Compares every pair once, so the work grows with the square of the list. With equal distances
// the later pairing wins. A list of fewer than two items is left untouched.
void CaaLPArray::InitNearest() {
  const size_t n = m_items.size();
  if (n < 2) return;
  CaaLPItem* first = m_items[0];
  first->m_nearest = m_items[1];
  first->m_distance = first->Distance(*m_items[1]);
  m_items[1]->m_nearest = first;
  m_items[1]->m_distance = first->m_distance;
  // Measures each item against the first. This gives every item a valid distance and neighbour,
  // which the second pass can then only improve on.
  for (size_t i = 2; i < n; ++i) {
    CaaLPItem* it = m_items[i];
    const uint32_t d = it->Distance(*first);
    it->m_nearest = first;
    it->m_distance = d;
    if (d <= first->m_distance) {
      first->m_nearest = it;
      first->m_distance = d;
    }
  }
  for (size_t i = 1; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      CaaLPItem* a = m_items[i];
      CaaLPItem* b = m_items[j];
      const uint32_t d = a->Distance(*b);
      if (d <= a->m_distance) {
        a->m_distance = d;
        a->m_nearest = b;
      }
      if (d <= b->m_distance) {
        b->m_distance = d;
        b->m_nearest = a;
      }
    }
}

// Looks for the nearest item from the back and skips items of the same colour. If none is left,
// the item ends with kNoDistance and no neighbour.
void CaaLPArray::RecomputeNearest(CaaLPItem& item) {
  const uint32_t previous = item.m_distance;
  item.m_distance = CaaLPItem::kNoDistance;
  item.m_nearest = nullptr;
  for (size_t k = m_items.size(); k-- > 0;) {
    CaaLPItem* other = m_items[k];
    if (other == &item) continue;
    const uint32_t d = item.Distance(*other);
    if (d == 0) continue;
    if (d <= item.m_distance) {
      item.m_distance = d;
      item.m_nearest = other;
    }
    // While ReduceTo only removes items, the nearest distance cannot fall below its previous
    // value, so a neighbour that close ends the search.
    if (d <= previous) break;
  }
}

// Searches only the part ahead of the item. During a reduction an item's weight and distance can
// only grow, so its rank only rises and it has no need to move back.
void CaaLPArray::Reposition(int32_t index) {
  if (index < 0 || index >= GetSize()) return;
  CaaLPItem* item = m_items[size_t(index)];
  RecomputeNearest(*item);
  bool found = false;
  int32_t place = Find(*item, 0, index, found);
  if (place >= index) return;
  // `place` lies before `index`, so erasing first does not shift the insertion point.
  m_items.erase(m_items.begin() + index);
  m_items.insert(m_items.begin() + place, item);
}

// --- builder -----------------------------------------------------------------------------

CaaLogicalPalette::~CaaLogicalPalette() {
  DeleteAll();
}

void CaaLogicalPalette::DeleteAll() {
  while (!m_items.empty()) {
    delete m_items.back();
    m_items.pop_back();
  }
}

// An exact or near match takes the weight and keeps its own colour; otherwise the colour is
// inserted where Find says. An exception ends the call quietly, without the default colours that a
// first item would bring.
void CaaLogicalPalette::AddItem(PALETTEENTRY colour, uint32_t weight) {
  const bool wasEmpty = m_items.empty();
  try {
    if (m_sortMode != 1) Sort(1);
    colour.peFlags = 0;
    auto* item = new CaaLPItem(colour, weight, 0, nullptr);
    bool found = false;
    const int32_t at = Find(*item, 0, GetSize(), found);
    CaaLPItem* match = found ? m_items[size_t(at)] : nullptr;
    // Looks upward from the insertion point, then downward, and takes the first item within
    // kMergeRadius, which need not be the closest one.
    for (int32_t i = at; !match && i < GetSize(); ++i)
      if (item->Distance(*m_items[size_t(i)]) <= kMergeRadius) match = m_items[size_t(i)];
    for (int32_t i = at - 1; !match && i >= 0; --i)
      if (item->Distance(*m_items[size_t(i)]) <= kMergeRadius) match = m_items[size_t(i)];
    if (match) {
      match->AddWeight(weight);
      delete item;
    } else {
      try {
        m_items.insert(m_items.begin() + at, item);
      } catch (...) {
        delete item;
        throw;
      }
    }
  } catch (...) {
    return;
  }
  // The first colour in an empty list brings in the twenty defaults. The nested calls find the
  // list no longer empty, so this runs once. If that first colour was black with weight 5, the
  // default black merges with it and makes it fixed.
  if (wasEmpty)
    for (const PALETTEENTRY& e : kCaaDefaultPaletteColours) AddItem(e, CaaLPItem::kFixed);
}

void CaaLogicalPalette::AddColour(COLORREF colour, uint32_t weight) {
  AddItem(PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0}, weight);
}

void CaaLogicalPalette::AddColourBlock(HGLOBAL block, int32_t count, uint32_t weight) {
  if (!block || count <= 0) return;
  const auto* p = static_cast<const COLORREF*>(GlobalLock(block));
  if (!p) return;
  // The block's real size limits the loop, whatever `count` claims.
  const size_t fit = GlobalSize(block) / sizeof(COLORREF);
  for (size_t i = 0; i < size_t(count) && i < fit; ++i) AddColour(p[i], weight);
  GlobalUnlock(block);
}

void CaaLogicalPalette::AddPaletteEntries(HPALETTE palette, uint32_t weight) {
  if (!palette) return;
  // Without a buffer, GetPaletteEntries returns the number of entries, which sizes the vector for
  // the second call.
  const UINT n = GetPaletteEntries(palette, 0, 0, nullptr);
  if (n == 0) return;
  std::vector<PALETTEENTRY> entries(n);
  const UINT got = GetPaletteEntries(palette, 0, n, entries.data());
  for (UINT i = 0; i < got; ++i) AddItem(entries[i], weight);
}

void CaaLogicalPalette::AddArray(const CaaLPArray& other) {
  for (int32_t i = 0; i < other.GetSize(); ++i)
    AddItem(other.GetAt(i)->m_colour, other.GetAt(i)->m_weight);
}

void CaaLogicalPalette::AddStandardColours() {
  for (const PALETTEENTRY& e : StandardColours()) AddItem(e, 1);
}

// Emptying the list first means that the first standard colour also brings in the fixed defaults.
bool CaaLogicalPalette::ResetToStandard() {
  DeleteAll();
  AddStandardColours();
  return true;
}

// Overwrites the weight of fixed items as well.
void CaaLogicalPalette::SetAllWeights(uint32_t weight) {
  for (CaaLPItem* item : m_items) item->m_weight = weight;
}

// Drops the item that costs least until n are left. Fixed items sort to the front and go last, but
// they do go when n is smaller than their number.
void CaaLogicalPalette::ReduceTo(int32_t n) {
  if (GetSize() <= n) return;
  // Has to come before the sort, since mode 4 ranks by the distances it fills in.
  InitNearest();
  Sort(4);
  while (GetSize() > n && GetSize() > 0) {
    CaaLPItem* p = m_items.back();
    m_items.pop_back();
    // The dropped item's weight passes to its nearest neighbour, so the colour that now stands in
    // for it gains rank. With weights 3 and 7 the survivor has 10.
    for (int32_t i = GetSize(); i-- > 0;) {
      if (m_items[size_t(i)] != p->m_nearest) continue;
      m_items[size_t(i)]->AddWeight(p->m_weight);
      Reposition(i);
      break;
    }
    // Items that named the dropped one as nearest need a new neighbour before it is deleted, or
    // they would keep a dangling pointer. Reposition moves an item only forward and shifts just
    // those already visited, so the ascending loop misses none.
    for (int32_t i = 0; i < GetSize(); ++i) {
      if (m_items[size_t(i)]->m_nearest == p) Reposition(i);
    }
    delete p;
  }
}

int CaaLogicalPalette::CreatePalette(CaaPalette& palette) const {
  try {
    // A palette that already holds a handle is refused, so that the handle is not lost. The entry
    // count has to fit the 16-bit palNumEntries.
    if (palette.GetHandle() || m_items.empty() || m_items.size() > 0xFFFF) return 0;
    // LOGPALETTE declares a single entry, so header and entries are laid out in a byte buffer: 256
    // entries take 4 + 1024 bytes.
    std::vector<uint8_t> bytes(offsetof(LOGPALETTE, palPalEntry) +
                               sizeof(PALETTEENTRY) * m_items.size());
    auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(m_items.size());
    auto* entries =
        reinterpret_cast<PALETTEENTRY*>(bytes.data() + offsetof(LOGPALETTE, palPalEntry));
    // Entries go out in list order, so after ReduceTo the fixed colours come first.
    for (size_t i = 0; i < m_items.size(); ++i) entries[i] = m_items[i]->m_colour;
    HPALETTE h = ::CreatePalette(log);
    if (!h) return 0;
    palette.Attach(h);
    return 1;
  } catch (...) {
    return 0;
  }
}

// --- palette -----------------------------------------------------------------------------

CaaPalette::~CaaPalette() {
  DeleteObject();
}

// Takes ownership of the handle and does not delete one already held, so the palette must be empty
// by then.
void CaaPalette::Attach(HPALETTE palette) {
  m_handle = palette;
}

void CaaPalette::DeleteObject() {
  if (m_handle) ::DeleteObject(m_handle);
  m_handle = nullptr;
}

// Maps the colours into the system palette and returns how many entries changed, then puts the
// previous palette back as a background one. To draw with the palette use Select, which leaves it
// selected.
uint32_t CaaPalette::Realize(HDC dc, bool background) {
  if (!m_handle || !dc) return 0;
  HPALETTE old = SelectPalette(dc, m_handle, background);
  const uint32_t n = RealizePalette(dc);
  SelectPalette(dc, old, TRUE);
  RealizePalette(dc);
  return n;
}

// Pair this with Restore, passing `previous` back: GDI should not be asked to delete a palette
// that is still selected into a device context.
uint32_t CaaPalette::Select(HDC dc, bool background, HPALETTE& previous) {
  previous = nullptr;
  if (!m_handle || !dc) return 0;
  previous = SelectPalette(dc, m_handle, background);
  return RealizePalette(dc);
}

void CaaPalette::Restore(HDC dc, HPALETTE previous) {
  if (!m_handle || !dc) return;
  SelectPalette(dc, previous, TRUE);
  RealizePalette(dc);
}

int CaaPalette::CreateStandard() {
  // CreatePalette refuses an object with a handle, so the old one has to go first.
  DeleteObject();
  CaaLogicalPalette builder;
  builder.AddStandardColours();
  return builder.CreatePalette(*this);
}

// --- archiving ---------------------------------------------------------------------------

void CaaLPItem::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaLPItem");
    archive.PutByte(m_colour.peRed);
    archive.PutByte(m_colour.peGreen);
    archive.PutByte(m_colour.peBlue);
    archive.PutByte(m_colour.peFlags);
    archive.PutInt(m_weight);
    archive.PutInt(m_distance);
    // The neighbour is written as an object of the archive, because a pointer value would mean
    // nothing when read back.
    if (!archive.WriteCxObject(m_nearest)) archive.Fail(archive.GetError());
    return;
  }
  // A version of 0 ends the reading and leaves the item as it was.
  if (CxxSerializeClassVersion(archive, "CaaLPItem") == 0) return;
  archive.GetByte(m_colour.peRed);
  archive.GetByte(m_colour.peGreen);
  archive.GetByte(m_colour.peBlue);
  archive.GetByte(m_colour.peFlags);
  archive.GetInt(m_weight);
  archive.GetInt(m_distance);
  CaaLPItem* nearest = nullptr;
  if (!archive.ReadObjectAs(nearest)) archive.Fail(archive.GetError());
  m_nearest = nearest;
}

void CaaLPArray::Serialize(CxxArchive& archive) {
  CxxSerializeClassVersion(archive, "CaaLPArray");
}

void CaaLogicalPalette::Serialize(CxxArchive& archive) {
  CxxSerializeClassVersion(archive, "CaaLogicalPalette");
}

// The form is an entry count followed by red, green, blue and flags for each entry. A palette
// without a handle is stored as count 0 and read back without one.
void CaaPalette::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaPalette");
    const UINT n = m_handle ? GetPaletteEntries(m_handle, 0, 0, nullptr) : 0;
    std::vector<PALETTEENTRY> entries(n);
    const UINT got = n ? GetPaletteEntries(m_handle, 0, n, entries.data()) : 0;
    // The count is stored in 16 bits, so it is capped rather than left to wrap.
    const uint16_t count = static_cast<uint16_t>(got > 0xFFFF ? 0xFFFF : got);
    archive.WriteWord(count);
    for (uint16_t i = 0; i < count; ++i) {
      archive.PutByte(entries[i].peRed);
      archive.PutByte(entries[i].peGreen);
      archive.PutByte(entries[i].peBlue);
      archive.PutByte(entries[i].peFlags);
    }
    return;
  }
  if (CxxSerializeClassVersion(archive, "CaaPalette") == 0) return;
  // The old handle is released before the count is read, so count 0 or a refused count leaves the
  // palette empty.
  DeleteObject();
  uint16_t count = 0;
  archive.ReadWord(count);
  if (count == 0) return;
  // Four bytes an entry: a count the rest of the stream cannot hold is a damaged file.
  const uint64_t left = archive.BytesLeft();
  // Checked before the buffer is allocated: 256 entries need 1024 more bytes. An archive that
  // cannot tell its size skips this test.
  if (left != CxxArchive::kUnknownSize && uint64_t{count} * sizeof(PALETTEENTRY) > left) {
    archive.Fail(kArchiveTransfer);
    return;
  }
  std::vector<uint8_t> bytes(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * count);
  auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
  log->palVersion = 0x300;
  log->palNumEntries = count;
  auto* entries = reinterpret_cast<PALETTEENTRY*>(bytes.data() + offsetof(LOGPALETTE, palPalEntry));
  for (uint16_t i = 0; i < count; ++i) {
    archive.GetByte(entries[i].peRed);
    archive.GetByte(entries[i].peGreen);
    archive.GetByte(entries[i].peBlue);
    archive.GetByte(entries[i].peFlags);
  }
  HPALETTE h = ::CreatePalette(log);
  if (!h) throw std::bad_alloc();
  Attach(h);
}

// The names are the same ones that the Serialize methods pass to CxxSerializeClassVersion; change
// them together.
void CaaOfferPaletteClasses(CxxClassOffers& offers) {
  offers.Offer<CaaLPItem>("CaaLPItem");
  offers.Offer<CaaLPArray>("CaaLPArray");
  offers.Offer<CaaLogicalPalette>("CaaLogicalPalette");
  offers.Offer<CaaPalette>("CaaPalette");
}
