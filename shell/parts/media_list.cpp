/*
 * Manages a document's media list: it loads and saves the items, decides which are still in use,
 * and supplies stock pictures by number, by kind or by creation code. Questions of use go through
 * the owner to its thumbnail, the active system and, on a deep check, the snapshots, and a
 * deletion is announced along the same path. After loading, pictures whose file is missing borrow
 * the drawing of one default picture, which is loaded on first need and held by a use count until
 * it is released. Stock picture ids come from constant tables, expanded once into a row per kind.
 */
#include "shell/parts/media_list.h"

#include <algorithm>
#include <initializer_list>

#include "base/app/global.h"
#include "base/files/file_spec.h"
#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "base/text/msg.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "shell/catalogue/catalogue.h"
#include "shell/parts/media_owner.h"
#include "shell/system/system.h"

namespace {

constexpr uint32_t kMissingPictureText = 1735;
// Taken when the message text that should name the file cannot be loaded.
constexpr const char16_t* kMissingPicturePath = u"SYSTEM\\NONE.AFF";
// The creation character of a board face-up picture, and its picture.
constexpr int32_t kFaceUpCode = 82;
// This id is in neither table below, so KindPicture has to ask for it by its code.
constexpr uint32_t kFaceUpPicture = 598;

// Indexed by StdPictureId, so the order counts: index 0 gives 201 and index 14 gives 473. Some ids
// also belong to a kind below, as 209 does to kind 12.
constexpr uint32_t kStdPictures[CcdMedia::kStdPictureCount] = {
    201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 473, 516};

// Kinds in one entry share the same pictures. An entry may list at most nine ids, since MakeRow
// copies them into words 3 to 11 without a check. The lists do not own their elements, which live
// on because the table stands at namespace scope.
struct KindPictures {
  std::initializer_list<int32_t> kinds;
  std::initializer_list<int32_t> ids;
};

// Picture ids of every device kind that has more than the plain picture 300.
const KindPictures kKindPictures[] = {
    {{3}, {305, 306}},
    {{4}, {310, 311}},
    {{5}, {315, 316}},
    {{6}, {320, 321}},
    {{7}, {325, 326}},
    {{8}, {330, 331, 332}},
    {{9}, {335, 336}},
    {{10}, {340, 341}},
    {{11, 39, 40}, {345, 346, 347, 348, 349}},
    {{12}, {209}},
    {{13}, {205}},
    {{14}, {206}},
    {{15}, {208}},
    {{16}, {210}},
    {{17}, {211}},
    {{18, 75}, {350, 351}},
    {{19}, {355, 356}},
    {{20}, {360, 361}},
    {{21}, {365, 366}},
    {{22}, {370, 371}},
    {{23}, {375, 376}},
    {{24}, {380, 381}},
    {{25}, {385, 386}},
    {{26}, {390, 391, 392}},
    {{27}, {395}},
    {{38}, {426, 427}},
    {{41}, {428, 429, 430, 431, 432, 433, 434, 435, 436}},
    {{43}, {437, 438}},
    {{44}, {439, 440}},
    {{45}, {441, 442}},
    {{46}, {443, 444}},
    {{47}, {445, 446}},
    {{48}, {447, 448}},
    {{49}, {449, 450}},
    {{50}, {451, 452}},
    {{51}, {453, 454}},
    {{52}, {455, 456}},
    {{53}, {457, 458, 476, 477, 478, 479, 480, 481, 482}},
    {{54}, {459, 460, 474, 475}},
    {{55, 73}, {461, 462}},
    {{56}, {463, 464}},
    {{57}, {465, 466, 483, 484, 485, 486, 487, 488, 489}},
    {{58}, {467, 468, 490, 491}},
    {{59}, {469, 470}},
    {{60}, {471, 472}},
    {{61}, {473}},
    {{62}, {492, 493}},
    {{63}, {494, 495}},
    {{64}, {496, 497}},
    {{65}, {498, 499}},
    {{66}, {500, 501}},
    {{67}, {502, 503}},
    {{68}, {514, 515}},
    {{69}, {504, 505}},
    {{70}, {506, 507}},
    {{71}, {508, 509}},
    {{72}, {510, 511, 512, 513}},
    {{74}, {516}},
    {{76}, {543, 524, 525, 526, 527, 528, 529, 530, 531}},
    {{77}, {544, 545, 546, 547, 548, 549}},
    {{78, 94}, {552, 553}},
    {{79}, {568, 569}},
    {{80}, {570, 571}},
    {{81}, {572, 573}},
    {{82}, {574, 575}},
    {{83}, {576, 577}},
    {{84}, {578, 579}},
    {{85}, {580, 581, 582, 583}},
    {{86}, {584, 585}},
    {{87}, {586, 587}},
    {{88}, {588, 589}},
    {{89}, {590, 591}},
    {{90}, {592, 593}},
    {{91}, {594, 595}},
    {{92}, {596, 597}},
    {{93}, {599, 600}},
};

bool IsOneOf(int32_t kind, std::initializer_list<int32_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Words 0-2 are the animation settings a device visual copies into its shape; words
// 3-11 up to nine picture ids.
CcdMedia::KindRow MakeRow(int32_t kind) {
  CcdMedia::KindRow row{};
  const bool slow = IsOneOf(kind, {8, 26});
  const bool mid = IsOneOf(kind, {11, 39, 40, 41, 53, 54, 57, 58, 72, 77});
  // The three settings traced: kind 8 gives 100, 1, 1; kind 11 gives 300, 2, 1; kind 85 gives 500,
  // 1, 1; kind 76 gives 500, 0, 0; a kind not named here, such as 3, gives 500, 0, 2.
  row[0] = slow ? 100 : mid ? 300 : 500;
  row[1] = slow || kind == 85 ? 1 : mid ? 2 : 0;
  row[2] = kind == 76 ? 0 : slow || mid || kind == 85 ? 1 : 2;
  // The plain picture stands unless an entry overwrites it. Kind 8 ends with 330, 331 and 332 in
  // words 3 to 5 and zeros after them; a kind without an entry keeps 300 alone.
  row[3] = 300;
  for (const KindPictures& entry : kKindPictures) {
    if (!IsOneOf(kind, entry.kinds)) continue;
    int32_t word = 3;
    for (int32_t id : entry.ids) row[static_cast<size_t>(word++)] = id;
    break;
  }
  return row;
}

// Built on the first call and kept for the rest of the program, so references to its rows, such as
// those KindInfo returns, stay valid.
const std::array<CcdMedia::KindRow, CcdMedia::kKindRows>& KindTable() {
  static const auto table = [] {
    std::array<CcdMedia::KindRow, CcdMedia::kKindRows> rows{};
    for (int32_t kind = 0; kind < CcdMedia::kKindRows; ++kind)
      rows[static_cast<size_t>(kind)] = MakeRow(kind);
    return rows;
  }();
  return table;
}

}  // namespace

CcdMedia::~CcdMedia() {
  // The document is going: nothing is asked of it any more.
  m_owner = nullptr;
  // The use must be given back while the default picture still exists, so this comes before the
  // deletions. With the owner cleared, IsMediaUsed answers true for an item and OnMediaDeleting
  // returns at once.
  ReleaseDefault();
  DeleteUnused();
  // Use counts are stored numbers, not holders: every item left is this list's to free.
  DeleteAll();
}

// Null either when there is no owner or when the owner has no active system; callers treat both
// alike.
CscSystem* CcdMedia::GetSystem() const {
  return m_owner ? m_owner->GetActiveSystem() : nullptr;
}

// The archive's schema picks the form: 106 and above use SerializeUsed, 105 and below the base
// class form. Missing files are looked for after a load, when the items are in the list.
void CcdMedia::Serialize(CxxArchive& archive) {
  if (AppGetArchiveSchema(archive) >= 106) {
    SerializeUsed(archive);
    SetManager(this);
  } else {
    CaaMediaManager::Serialize(archive);
  }
  if (archive.IsLoading()) SubstituteMissing();
}

// Whether the item must be kept. The snapshots are asked only on a deep check, and last, after the
// thumbnail and the system have both said no.
bool CcdMedia::IsMediaUsed(CaaMedia* item, bool deep) {
  if (!item) return false;
  if (m_owner && m_owner->ThumbnailUsesMedia(item)) return true;
  CscSystem* system = GetSystem();
  // Without an active system the document is being replaced: nothing may be purged.
  if (!system) return true;
  if (system->UsesMedia(item)) return true;
  return deep && m_owner && m_owner->SnapshotsUseMedia(item);
}

// Clears the references that IsMediaUsed asks about, so that none is left pointing at a deleted
// item. The thumbnail is told even without an active system; the snapshots need both a system and
// a deep deletion.
void CcdMedia::OnMediaDeleting(CaaMedia* item, bool deep) {
  if (!item || !m_owner) return;
  m_owner->ThumbnailForgetMedia(item);
  if (CscSystem* system = GetSystem()) {
    system->ForgetMedia(item);
    if (deep) m_owner->SnapshotsForgetMedia(item);
  }
}

CaaMedia* CcdMedia::GetDefaultMedia() {
  // The flag is set before the load, so a failed attempt is not repeated: later calls answer null
  // until ReleaseDefault resets it.
  if (m_defaultTried) return m_defaultPicture;
  m_defaultTried = true;
  CxxTString name;
  if (!CxxTStringLoadMessage(name, kMissingPictureText)) name = kMissingPicturePath;
  CxxFileSpec spec;
  spec.SetPath(name);
  spec.MakeAbsolute();
  // The document reports the file it could not read: this one is not the document's.
  const CxxFileSpec lastFailed = CaaMediaLastFailedFile;
  // Its own item, never merged with an equal one: an item that draws this picture in
  // place of an unreadable file must not become the transient one.
  m_defaultPicture = NewMediaFromFile(spec, true, false);
  CaaMediaLastFailedFile = lastFailed;
  if (m_defaultPicture) {
    m_defaultPicture->SetManager(this);
    // The pointer Append returns is the one to keep, and it is tested again before use.
    m_defaultPicture = Append(m_defaultPicture);
  }
  if (m_defaultPicture) {
    // Matched by the RemoveUse in ReleaseDefault.
    m_defaultPicture->AddUse();
    m_defaultPicture->SetSource(kCaaSourceTransient);
  }
  return m_defaultPicture;
}

// Gives back the use without deleting the item, which stays in the list. Resetting the flag lets
// the next GetDefaultMedia load the picture afresh.
void CcdMedia::ReleaseDefault() {
  if (m_defaultPicture) m_defaultPicture->RemoveUse();
  m_defaultPicture = nullptr;
  m_defaultTried = false;
}

// The default picture is released first, so that this list's own use no longer counts when the
// unused items are deleted.
void CcdMedia::Clear() {
  ReleaseDefault();
  DeleteUnused();
}

// Counts missing items of every sort but redraws only pictures, and reports one file. With two
// pictures and a sound missing, the count is 3, two items get the default drawing and the first
// item's file is reported.
void CcdMedia::SubstituteMissing() {
  m_missingCount = 0;
  CxxFileSpec first;
  for (CaaMedia* item : Items()) {
    if (!item || !item->IsMissing()) continue;
    if (m_missingCount++ == 0) first = item->GetFile();
    if (!item->IsPicture()) continue;
    CaaMedia* missing = GetDefaultMedia();
    // Without a default picture the item stays as it is but is still counted. The default picture
    // itself is in this list too and must not be loaded into itself.
    if (!missing || missing == item) continue;
    // The stand-in's drawing goes into the item; its source and stored path stay, so
    // that saving the document keeps the reference to the file.
    CxxFileSpec from(missing->GetFile());
    from.MakeAbsolute();
    // Kept so that a failed load cannot leave the item with a different kind.
    const CaaMediaKind kind = item->GetKind();
    if (!item->LoadFile(from, true, false)) item->SetKind(kind);
  }
  if (m_missingCount == 0) return;
  if (!first.IsEmpty()) {
    CaaMediaLastFailedFile = first;
    first.ReportReadError();
  }
}

CaaMedia* CcdMedia::LoadSound(const char16_t* fileName) {
  if (!fileName) return nullptr;
  CxxTString path;
  path.Format(u"Sounds\\%s", fileName);
  CxxFileSpec spec;
  spec.SetPath(path);
  spec.MakeAbsolute();
  return AddFromFile(spec, false, true);
}

CaaMedia* CcdMedia::GetPictureById(uint32_t id) {
  return GetResourceMedia(nullptr, id, true, false);
}

// An index out of range falls back to 0, which gives picture 201.
uint32_t CcdMedia::StdPictureId(int32_t index) {
  if (index < 0 || index >= kStdPictureCount) index = 0;
  return kStdPictures[index];
}

CaaMedia* CcdMedia::StdPicture(int32_t index) {
  return GetPictureById(StdPictureId(index));
}

// A kind out of range gets row 0, whose one picture is 300.
const CcdMedia::KindRow& CcdMedia::KindInfo(int32_t kind) {
  if (kind < 0 || kind >= kKindRows) kind = 0;
  return KindTable()[static_cast<size_t>(kind)];
}

// The face-up code is tested before the catalogue is asked. Kind 2 has no entry of its own in the
// table, so its variant selects a standard picture. For other kinds the first id that yields a
// picture wins: kind 8 tries 330, then 331, then 332, and null means that none did.
CaaMedia* CcdMedia::KindPicture(int32_t code) {
  if (code == kFaceUpCode) return GetPictureById(kFaceUpPicture);
  const int32_t kind = CsoCatalogue::KindOf(code);
  if (kind == 2) return StdPicture(CsoCatalogue::VariantOf(code));
  const KindRow& row = KindInfo(kind);
  for (int32_t word = 3; word < kKindWords; ++word)
    if (row[static_cast<size_t>(word)] != 0)
      if (CaaMedia* item = GetPictureById(static_cast<uint32_t>(row[static_cast<size_t>(word)])))
        return item;
  return nullptr;
}

// Numbers outside 0 to 3, negative ones included, share the last colour.
uint32_t CcdMedia::CategoryColour(int32_t number) {
  switch (number) {
    case 0: return 0x02E0BE7F;
    case 1: return 0x02A493E8;
    case 2: return 0x02C0DCC0;
    case 3: return 0x02C0C0C0;
    default: return 0x0264E6FF;
  }
}

void CcdMedia::CollectStandardColours(CaaLPArray& palette) {
  // Id 0 marks an unused word of a row and is skipped, as is a picture without a format. Ids that
  // occur in several places, such as 300, are collected again each time.
  auto collect = [&](uint32_t id) {
    CaaMedia* item = id ? GetPictureById(id) : nullptr;
    if (item && item->GetFormat()) item->GetFormat()->CollectColours(palette);
  };
  for (uint32_t id : kStdPictures) collect(id);
  for (const KindRow& row : KindTable())
    for (int32_t word = 3; word < kKindWords; ++word)
      collect(static_cast<uint32_t>(row[static_cast<size_t>(word)]));
}
