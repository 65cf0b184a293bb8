/*
 * Saves and restores window layouts as nested records, each led by its class's version and each
 * list of records by a count. One Serialize serves both directions, and loading must take the
 * fields in exactly the order storing put them, as nothing in the stream names them. A version of
 * 0 on loading leaves that record as it was. Docking bars pass between CaaDockState and
 * CaaMFCBars: positions are saved unscaled with the screen size, and scaled to the present display
 * only on the way back.
 */
#include "base/records/saved_layouts.h"

#include <utility>

#include "base/files/class_version.h"
#include "base/persist/archive.h"
#include "base/persist/class_startup.h"
#include "base/routines/scaled_numbers.h"

namespace {

// The fewest bytes a body takes when its class's version record was read already.
constexpr uint64_t kMFCBarBytes = 24;
constexpr uint64_t kSCBBarBytes = 28;
constexpr uint64_t kBarBytes = 62;
constexpr uint64_t kWinBytes = 60;

// Screen heights that had a 28-pixel task bar taken off when the work area was not saved.
constexpr int32_t kTaskBarScreenHeights[] = {480, 600, 768, 1024, 1200};
constexpr int32_t kTaskBarHeight = 28;

int32_t GetInt32(CxxArchive& archive) {
  int32_t v = 0;
  archive.GetInt(v);
  return v;
}

uint32_t GetUint32(CxxArchive& archive) {
  uint32_t v = 0;
  archive.GetInt(v);
  return v;
}

bool GetFlag(CxxArchive& archive) {
  bool v = false;
  archive.GetBool(v);
  return v;
}

void PutPoint(CxxArchive& archive, const CaaLayoutPoint& p) {
  archive.PutInt(p.x);
  archive.PutInt(p.y);
}

void GetPoint(CxxArchive& archive, CaaLayoutPoint& p) {
  p.x = GetInt32(archive);
  p.y = GetInt32(archive);
}

void PutSize(CxxArchive& archive, const CaaLayoutSize& s) {
  archive.PutInt(s.cx);
  archive.PutInt(s.cy);
}

void GetSize(CxxArchive& archive, CaaLayoutSize& s) {
  s.cx = GetInt32(archive);
  s.cy = GetInt32(archive);
}

// A stored count of elements of at least `each` bytes; a count the rest of the stream
// cannot hold is a damaged archive and ends the read before anything is allocated.
uint32_t GetCount(CxxArchive& archive, uint64_t each) {
  const uint32_t n = GetUint32(archive);
  const uint64_t left = archive.BytesLeft();
  // Dividing what is left avoids overflow in n * each: with 100 bytes left and 24 each, up to 4
  // pass.
  if (left != CxxArchive::kUnknownSize && n > left / each) {
    archive.SetError(kArchiveTransfer);
    archive.Fail(kArchiveTransfer);
    // Keeps the caller from allocating should Fail return.
    return 0;
  }
  return n;
}

template <class Record>
void PutRecords(CxxArchive& archive, std::vector<Record>& records) {
  archive.PutInt(static_cast<uint32_t>(records.size()));
  for (Record& r : records) r.Serialize(archive);
}

template <class Record>
void GetRecords(CxxArchive& archive, std::vector<Record>& records, uint64_t each) {
  // Clearing first makes every element new, so nothing of an earlier layout shows through in
  // fields a record does not load.
  records.clear();
  const uint32_t n = GetCount(archive, each);
  records.resize(n);
  for (Record& r : records) r.Serialize(archive);
}

}  // namespace

// Docking state --------------------------------------------------------------------

bool CaaDockState::IsScaling() const {
  // Both sizes must be known, as the saved one is the divisor; equal sizes need no work.
  return m_screen.cx > 0 && m_screen.cy > 0 && m_display.cx > 0 && m_display.cy > 0 &&
         !(m_screen == m_display);
}

void CaaDockState::ScalePoint(CaaLayoutPoint& point) const {
  if (!IsScaling()) return;
  // An x of 512 from a screen 1024 wide becomes 960 on a display 1920 wide.
  point.x = MulDiv(point.x, m_display.cx, m_screen.cx);
  point.y = MulDiv(point.y, m_display.cy, m_screen.cy);
}

void CaaDockState::ScaleRectPos(CaaLayoutRect& rect) const {
  CaaLayoutPoint corner{rect.left, rect.top};
  ScalePoint(corner);
  // Only the corner scales; the far edges shift by the same distance, so the size stays. This must
  // precede the new left and top: with left 100 moving to 200, right 300 becomes 400.
  rect.right += corner.x - rect.left;
  rect.bottom += corner.y - rect.top;
  rect.left = corner.x;
  rect.top = corner.y;
}

// Records ---------------------------------------------------------------------------

void CaaMFCBar::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaMFCBar");
    archive.PutInt(barId);
    archive.PutBool(visible);
    archive.PutBool(floating);
    archive.PutBool(horizontal);
    PutPoint(archive, position);
    archive.PutInt(mruWidth);
    archive.PutBool(docking);
    // The flag goes first because it tells the loader whether these fields follow.
    if (docking) {
      archive.PutInt(mruDockId);
      archive.PutInt(mruDockRect.left);
      archive.PutInt(mruDockRect.top);
      archive.PutInt(mruDockRect.right);
      archive.PutInt(mruDockRect.bottom);
      archive.PutInt(mruFloatStyle);
      PutPoint(archive, mruFloatPosition);
    }
    archive.PutInt(static_cast<uint32_t>(bars.size()));
    for (uint32_t id : bars) archive.PutInt(id);
    return;
  }
  if (CxxSerializeClassVersion(archive, "CaaMFCBar") == 0) return;
  barId = GetUint32(archive);
  visible = GetFlag(archive);
  floating = GetFlag(archive);
  horizontal = GetFlag(archive);
  // Not part of the record, so loading settles it.
  dockBar = false;
  GetPoint(archive, position);
  mruWidth = GetInt32(archive);
  docking = GetFlag(archive);
  if (docking) {
    mruDockId = GetUint32(archive);
    mruDockRect.left = GetInt32(archive);
    mruDockRect.top = GetInt32(archive);
    mruDockRect.right = GetInt32(archive);
    mruDockRect.bottom = GetInt32(archive);
    mruFloatStyle = GetUint32(archive);
    GetPoint(archive, mruFloatPosition);
  }
  bars.clear();
  // Each id takes 4 bytes, which bounds the count before the list grows.
  bars.resize(GetCount(archive, 4));
  for (uint32_t& id : bars) id = GetUint32(archive);
}

void CaaMFCBar::ToBarInfo(CaaBarInfo& info, const CaaDockState& state) const {
  CaaBarInfo given = *this;
  // A record without docking fields must not overwrite the ones the caller's bar already has;
  // those are also left unscaled below.
  if (!docking) {
    given.mruDockId = info.mruDockId;
    given.mruDockRect = info.mruDockRect;
    given.mruFloatStyle = info.mruFloatStyle;
    given.mruFloatPosition = info.mruFloatPosition;
  }
  // given is a copy, so the move leaves this record intact.
  info = std::move(given);
  state.ScalePoint(info.position);
  if (docking) {
    state.ScaleRectPos(info.mruDockRect);
    state.ScalePoint(info.mruFloatPosition);
  }
}

void CaaMFCBar::FromBarInfo(const CaaBarInfo& info) { static_cast<CaaBarInfo&>(*this) = info; }

void CaaMFCBars::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaMFCBars");
    archive.PutBool(valid);
    PutSize(archive, screen);
    PutRecords(archive, bars);
    return;
  }
  if (CxxSerializeClassVersion(archive, "CaaMFCBars") == 0) return;
  valid = GetFlag(archive);
  GetSize(archive, screen);
  // The 24 bytes are a bar with no docking part and no ids: 4 + 3 + 8 + 4 + 1 + 4, a flag taking
  // one.
  GetRecords(archive, bars, kMFCBarBytes);
}

void CaaMFCBars::ToDockState(CaaDockState& state) const {
  state.Clear();
  // Must come before the bars, as ToBarInfo scales each one by the sizes in the state.
  state.SetScreenSize(screen);
  for (const CaaMFCBar& bar : bars) {
    state.bars.emplace_back();
    bar.ToBarInfo(state.bars.back(), state);
  }
}

void CaaMFCBars::FromDockState(const CaaDockState& state) {
  valid = true;
  screen = state.GetScreenSize();
  bars.clear();
  bars.resize(state.bars.size());
  for (size_t i = 0; i < bars.size(); ++i) bars[i].FromBarInfo(state.bars[i]);
}

void CaaSCBBar::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaSCBBar");
    for (int32_t v : values) archive.PutInt(v);
    return;
  }
  if (CxxSerializeClassVersion(archive, "CaaSCBBar") == 0) return;
  // No count is stored, so storing and loading must agree on the number of values; a different
  // number would shift everything read after them.
  for (int32_t& v : values) v = GetInt32(archive);
}

void CaaSCBBars::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaSCBBars");
    archive.PutBool(valid);
    PutRecords(archive, bars);
    return;
  }
  if (CxxSerializeClassVersion(archive, "CaaSCBBars") == 0) return;
  valid = GetFlag(archive);
  GetRecords(archive, bars, kSCBBarBytes);
}

void CaaBar::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaBar");
    archive.PutInt(a);
    archive.PutBool(b);
    archive.PutBool(c);
    archive.PutInt(d);
    for (int32_t n : numbers) archive.PutInt(n);
    return;
  }
  if (CxxSerializeClassVersion(archive, "CaaBar") == 0) return;
  a = GetInt32(archive);
  b = GetFlag(archive);
  c = GetFlag(archive);
  d = GetInt32(archive);
  for (int32_t& n : numbers) n = GetInt32(archive);
}

void CaaWin::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaWin");
    archive.PutBool(a);
    archive.PutInt(windowId);
    archive.PutBool(b);
    archive.PutBool(c);
    archive.PutBool(d);
    for (int32_t n : numbers) archive.PutInt(n);
    return;
  }
  if (CxxSerializeClassVersion(archive, "CaaWin") == 0) return;
  a = GetFlag(archive);
  windowId = GetInt32(archive);
  b = GetFlag(archive);
  c = GetFlag(archive);
  d = GetFlag(archive);
  for (int32_t& n : numbers) n = GetInt32(archive);
}

void CaaWins::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxxSerializeClassVersion(archive, "CaaWins");
    dockState.Serialize(archive);
    sizingBars.Serialize(archive);
    archive.PutBool(flag);
    archive.PutInt(value);
    archive.PutInt(pixelsPerInchX);
    archive.PutInt(pixelsPerInchY);
    PutSize(archive, screen);
    PutSize(archive, workArea);
    PutRecords(archive, bars);
    PutRecords(archive, windows);
    return;
  }
  // The version decides which fields follow: all from 3 up, all but the four after the sizing bars
  // at 2, and no work area either at 1.
  const uint32_t schema = CxxSerializeClassVersion(archive, "CaaWins");
  if (schema == 0) return;
  dockState.Serialize(archive);
  sizingBars.Serialize(archive);
  if (schema >= 3) {
    flag = GetFlag(archive);
    value = GetInt32(archive);
    pixelsPerInchX = GetInt32(archive);
    pixelsPerInchY = GetInt32(archive);
  } else {
    // Older layouts knew nothing of these: a plain screen.
    flag = false;
    value = 0;
    pixelsPerInchX = 96;
    pixelsPerInchY = 96;
  }
  GetSize(archive, screen);
  if (schema >= 2) {
    GetSize(archive, workArea);
  } else {
    // A height of 768 gives a work area 740 high; a height not in the table keeps the whole
    // screen.
    workArea = screen;
    for (int32_t height : kTaskBarScreenHeights)
      if (screen.cy == height) workArea.cy = screen.cy - kTaskBarHeight;
  }
  GetRecords(archive, bars, kBarBytes);
  GetRecords(archive, windows, kWinBytes);
}

// Marks the docking and sizing parts invalid without emptying them and keeps the screen sizes;
// only bars and windows are emptied. The answer is false in every case.
bool CaaWins::Clear() {
  dockState.valid = false;
  sizingBars.valid = false;
  bars.clear();
  windows.clear();
  return false;
}

int32_t CaaWins::FindWin(int32_t id) const {
  // The first match wins when an id occurs twice; -1 means none.
  for (size_t i = 0; i < windows.size(); ++i)
    if (windows[i].windowId == id) return static_cast<int32_t>(i);
  return -1;
}

void CaaOfferLayoutClasses(CxxClassOffers& offers) {
  // The names are the same strings the Serialize methods give to the version records; change them
  // together.
  offers.Offer<CaaMFCBar>("CaaMFCBar");
  offers.Offer<CaaMFCBars>("CaaMFCBars");
  offers.Offer<CaaSCBBar>("CaaSCBBar");
  offers.Offer<CaaSCBBars>("CaaSCBBars");
  offers.Offer<CaaBar>("CaaBar");
  offers.Offer<CaaWin>("CaaWin");
  offers.Offer<CaaWins>("CaaWins");
}
