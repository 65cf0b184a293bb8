/*
 * Holds media items by slot or in a list, merges equal ones, stores and reloads them, and deletes
 * those without uses. The manager extends the list: items made from a file, a resource or a dialog
 * pass through AddMedia, which sets the back-pointer and may replace the item by an equal listed
 * one. Releasing an item to the manager only clears the pointer and may mark the manager modified;
 * the item stays listed until a purge deletes it.
 */
#include "media/items/media_manager.h"

#include <algorithm>
#include <stdexcept>

#include "base/files/class_version.h"
#include "base/files/file_spec.h"
#include "base/persist/archive.h"
#include "base/text/tstring.h"
#include "media/items/media.h"
#include "media/items/media_services.h"

namespace {

void WriteMedia(CxxArchive& archive, const CaaMedia* item) {
  if (!archive.WriteCxObject(item)) archive.Fail(archive.GetError());
}

// One media record, or null; any other class ends the read.
CaaMedia* ReadMedia(CxxArchive& archive) {
  CaaMedia* item = nullptr;
  if (!archive.ReadObjectAs(item)) archive.Fail(archive.GetError());
  return item;
}

}  // namespace

// --- CaaMediaArray ---

int32_t CaaMediaArray::Add(CaaMedia* item) {
  m_items.push_back(item);
  return GetSize() - 1;
}

int32_t CaaMediaArray::AddUnique(CaaMedia* item) {
  int32_t i = IndexOf(item);
  return i >= 0 ? i : Add(item);
}

// Fills the first null slot before growing, so indexes held elsewhere stay valid. With [A, null,
// B], adding C answers 1; adding B answers 2 and changes nothing.
int32_t CaaMediaArray::AddToFreeSlot(CaaMedia* item) {
  int32_t i = IndexOf(item);
  if (i >= 0) return i;
  i = IndexOf(nullptr);
  if (i >= 0) {
    m_items[static_cast<size_t>(i)] = item;
    return i;
  }
  return Add(item);
}

// Takes out every occurrence and closes the gaps, so later items move to lower indexes. ClearEntry
// keeps the indexes but empties only the first occurrence.
void CaaMediaArray::Remove(CaaMedia* item) {
  m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
}

int32_t CaaMediaArray::ClearEntry(CaaMedia* item) {
  int32_t i = IndexOf(item);
  if (i >= 0) m_items[static_cast<size_t>(i)] = nullptr;
  return i;
}

int32_t CaaMediaArray::IndexOf(const CaaMedia* item) const {
  return IndexOfFrom(item, 0);
}

int32_t CaaMediaArray::IndexOfFrom(const CaaMedia* item, int32_t start) const {
  for (int32_t i = std::max(start, 0); i < GetSize(); ++i)
    if (m_items[static_cast<size_t>(i)] == item) return i;
  return -1;
}

int32_t CaaMediaArray::LastIndexOf(const CaaMedia* item) const {
  return LastIndexOfFrom(item, GetSize() - 1);
}

int32_t CaaMediaArray::LastIndexOfFrom(const CaaMedia* item, int32_t start) const {
  for (int32_t i = std::min(start, GetSize() - 1); i >= 0; --i)
    if (m_items[static_cast<size_t>(i)] == item) return i;
  return -1;
}

// Counts from 1, so an absent item gives -1 + 1 = 0, which GetAtPosition answers with null.
int32_t CaaMediaArray::Position(const CaaMedia* item) const {
  return IndexOf(item) + 1;
}

CaaMedia* CaaMediaArray::GetAtPosition(int32_t position) const {
  if (position < 1 || position > GetSize()) return nullptr;
  return m_items[static_cast<size_t>(position - 1)];
}

// Covers first up to but not including end, cut to the array: (-1, 5) on three entries touches 0,
// 1 and 2. An item in two slots gets two uses, which RemoveUse over the same range takes back.
void CaaMediaArray::AddUse(int32_t first, int32_t end) {
  for (int32_t i = std::max(first, 0); i < end && i < GetSize(); ++i)
    if (CaaMedia* m = m_items[static_cast<size_t>(i)]) m->AddUse();
}

void CaaMediaArray::RemoveUse(int32_t first, int32_t end) {
  for (int32_t i = std::max(first, 0); i < end && i < GetSize(); ++i)
    if (CaaMedia* m = m_items[static_cast<size_t>(i)]) m->RemoveUse();
}

void CaaMediaArray::CollectColours(CaaLPArray& items) {
  for (CaaMedia* m : m_items)
    if (m && m->GetFormat()) m->GetFormat()->CollectColours(items);
}

void CaaMediaArray::SetManagerAll(CaaMediaManager* manager) {
  for (CaaMedia* m : m_items)
    if (m) m->SetManager(manager);
}

void CaaMediaArray::AttachAll(CaaMediaManager* manager) {
  for (CaaMedia* m : m_items) {
    if (!m) continue;
    m->SetManager(manager);
    if (manager) manager->AddIfAbsent(m);
  }
}

// Empties the array from the back. An item with a manager goes to ReleaseMedia; one without is
// deleted here only if its use count is below 1. Uses are not given back here, so a use added by
// AddUse must be removed first or it keeps the item alive.
void CaaMediaArray::ReleaseAll() {
  while (!m_items.empty()) {
    CaaMedia* m = m_items.back();
    m_items.pop_back();
    if (!m) continue;
    if (CaaMediaManager* manager = m->GetManager())
      manager->ReleaseMedia(m);
    else if (m->GetUseCount() < 1)
      delete m;
  }
}

void CaaMediaArray::Assign(const CaaMediaArray& other) {
  ReleaseAll();
  m_items = other.m_items;
}

void CaaMediaArray::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    if (ArchiveSchemaBefore122) {
      archive.WriteCount(static_cast<uint32_t>(m_items.size()));
      for (CaaMedia* m : m_items) WriteMedia(archive, m);
      return;
    }
    CxxSerializeClassVersion(archive, "CaaMediaArray");
    int32_t size = GetSize();
    archive.PutInt(std::max<int32_t>(static_cast<int32_t>(m_items.capacity()), size));
    archive.PutInt(size);
    // The second size is the number of entries that follow: every slot is written, null ones
    // included.
    archive.PutInt(size);
    for (CaaMedia* m : m_items) WriteMedia(archive, m);
    return;
  }
  if (ArchiveSchemaBefore122) {
    uint32_t count = 0;
    if (archive.ReadCount(count) != 1) archive.Fail(kArchiveTransfer);
    m_items.clear();
    for (uint32_t i = 0; i < count && archive.GetError() == kArchiveOk; ++i)
      m_items.push_back(ReadMedia(archive));
    return;
  }
  if (CxxSerializeClassVersion(archive, "CaaMediaArray") == 0) return;
  int32_t capacity = 0, size = 0, count = 0;
  archive.GetInt(capacity);
  archive.GetInt(size);
  archive.GetInt(count);
  // Every entry takes at least one 16-bit tag: hints beyond the bytes left are damage.
  uint64_t left = archive.BytesLeft();
  // With 10 bytes left at most 5 entries can follow. When the archive cannot tell its size, only
  // the sign is checked.
  auto fits = [left](int32_t n) {
    return n >= 0 && (left == CxxArchive::kUnknownSize || static_cast<uint64_t>(n) <= left / 2);
  };
  if (!fits(size) || !fits(count)) archive.Fail(kArchiveTransfer);
  if (fits(capacity)) m_items.reserve(static_cast<size_t>(capacity));
  // Slots start out null, so a count below the size leaves the rest empty.
  m_items.assign(static_cast<size_t>(size), nullptr);
  for (int32_t i = 0; i < count; ++i) {
    CaaMedia* m = ReadMedia(archive);
    if (i >= size) {
      delete m;
      throw std::out_of_range("media array entry beyond its size");
    }
    m_items[static_cast<size_t>(i)] = m;
  }
}

// --- CaaMediaList ---

CaaMedia* CaaMediaList::Append(CaaMedia* item) {
  if (!item) return nullptr;
  // The list takes the item over with the call: if no node can be allocated the item is deleted,
  // so after a null answer the pointer must not be used.
  try {
    m_items.push_back(item);
  } catch (...) {
    delete item;
    return nullptr;
  }
  return item;
}

bool CaaMediaList::Contains(const CaaMedia* item) const {
  return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

void CaaMediaList::AddIfAbsent(CaaMedia* item) {
  if (!Contains(item)) Append(item);
}

// Answers the first entry that is the item itself or equals it, so an equal entry earlier in the
// list wins over the item. IsSameMedia is called only between items of one kind.
CaaMedia* CaaMediaList::FindEqual(const CaaMedia* item) const {
  for (CaaMedia* m : m_items) {
    if (m == item) return m;
    if (item && m && m->GetKind() == item->GetKind() && m->IsSameMedia(item)) return m;
  }
  return nullptr;
}

// May delete its argument: a listed equal item takes over the file if it has none and is answered
// instead. Callers must go on with the answer only.
CaaMedia* CaaMediaList::AddUnique(CaaMedia* item) {
  if (!item) return nullptr;
  // Must come before FindEqual: a listed item with an equal one ahead of it would otherwise be
  // deleted while the list still points to it.
  if (Contains(item)) return item;
  if (CaaMedia* equal = FindEqual(item)) {
    if (equal->GetFile().IsEmpty()) equal->AssignFile(item->GetFile());
    delete item;
    return equal;
  }
  return Append(item);
}

CaaMedia* CaaMediaList::FindResource(uint32_t id) const {
  for (CaaMedia* m : m_items)
    if (m && m->GetSource() == kCaaSourceResource && m->GetResourceId() == id) return m;
  return nullptr;
}

void CaaMediaList::Remove(const CaaMedia* item) {
  m_items.remove(const_cast<CaaMedia*>(item));
}

void CaaMediaList::DeleteAll() {
  while (!m_items.empty()) {
    CaaMedia* m = m_items.front();
    m_items.pop_front();
    delete m;
  }
}

void CaaMediaList::SetManager(CaaMediaManager* manager) {
  for (CaaMedia* m : m_items)
    if (m) m->SetManager(manager);
}

void CaaMediaList::CollectColours(CaaLPArray& items) {
  for (CaaMedia* m : m_items)
    if (m && m->GetFormat()) m->GetFormat()->CollectColours(items);
}

bool CaaMediaList::AnyUses(const CaaMedia* item) const {
  for (CaaMedia* m : m_items)
    if (m && m->UsesMedia(item)) return true;
  return false;
}

void CaaMediaList::ForgetMediaAll(const CaaMedia* item) {
  for (CaaMedia* m : m_items)
    if (m) m->ForgetMedia(item);
}

void CaaMediaList::ReadObjects(CxxArchive& archive, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    CaaMedia* m = ReadMedia(archive);
    if (archive.GetError() != kArchiveOk) {
      delete m;
      return;
    }
    // The same item twice in the list would be deleted twice.
    if (m && std::find(m_items.begin(), m_items.end(), m) != m_items.end())
      archive.Fail(kArchiveBadClass);
    m_items.push_back(m);
  }
}

void CaaMediaList::Serialize(CxxArchive& archive) {
  if (CxxSerializeClassVersion(archive, "CaaMediaList") == 0) return;
  if (archive.IsStoring()) {
    // The count goes out first, so both loops must skip the same items.
    int32_t count = 0;
    for (CaaMedia* m : m_items)
      if (m && m->GetSource() != kCaaSourceTransient) ++count;
    archive.PutInt(count);
    for (CaaMedia* m : m_items)
      if (m && m->GetSource() != kCaaSourceTransient) WriteMedia(archive, m);
    return;
  }
  int32_t count = 0;
  archive.GetInt(count);
  uint64_t left = archive.BytesLeft();
  if (count < 0 || (left != CxxArchive::kUnknownSize && static_cast<uint64_t>(count) > left / 2))
    archive.Fail(kArchiveTransfer);
  ReadObjects(archive, static_cast<uint32_t>(count));
}

// Stores the items that have no manager or that their manager reports as used. They are gathered
// first because the count precedes them. Loading drops null and transient entries again, and no
// class version is involved, unlike in Serialize.
void CaaMediaList::SerializeUsed(CxxArchive& archive) {
  if (archive.IsStoring()) {
    std::vector<CaaMedia*> used;
    for (CaaMedia* m : m_items) {
      if (!m || m->GetSource() == kCaaSourceTransient) continue;
      CaaMediaManager* manager = m->GetManager();
      if (!manager || manager->IsMediaUsed(m, false)) used.push_back(m);
    }
    archive.WriteCount(static_cast<uint32_t>(used.size()));
    for (CaaMedia* m : used) WriteMedia(archive, m);
    return;
  }
  uint32_t count = 0;
  if (archive.ReadCount(count) != 1) archive.Fail(kArchiveTransfer);
  uint64_t left = archive.BytesLeft();
  if (left != CxxArchive::kUnknownSize && count > left / 2) archive.Fail(kArchiveTransfer);
  ReadObjects(archive, count);
  for (auto it = m_items.begin(); it != m_items.end();) {
    CaaMedia* m = *it;
    if (!m) {
      it = m_items.erase(it);
    } else if (m->GetSource() == kCaaSourceTransient) {
      it = m_items.erase(it);
      delete m;
    } else {
      ++it;
    }
  }
}

// --- CaaMediaManager ---

void CaaMediaManager::Serialize(CxxArchive& archive) {
  if (CxxSerializeClassVersion(archive, "CaaMediaManager") == 0) return;
  CaaMediaList::Serialize(archive);
  SetManager(this);
}

// Clears the caller's pointer but leaves the item listed. An item of source 2 to 5 without uses
// marks the manager modified; resource and transient items do not. The use count is read here, so
// the caller must have given back its own use before.
void CaaMediaManager::ReleaseMedia(CaaMedia*& item) {
  CaaMedia* m = item;
  item = nullptr;
  if (!m) return;
  CaaMediaSource s = m->GetSource();
  if (m->GetUseCount() < 1 && s >= kCaaSourceProgram && s <= kCaaSourceEmbedded)
    m_modified = true;
}

// Deletes an item only if its use count is below 1 and IsMediaUsed does not know of a use either.
// PurgeUnusedOfKind leaves the modified mark alone, since unused items of other kinds may remain.
void CaaMediaManager::PurgeUnused() {
  auto& items = Items();
  for (auto it = items.begin(); it != items.end();) {
    CaaMedia* m = *it;
    if (m && m->GetUseCount() < 1 && !IsMediaUsed(m, true)) {
      // The node goes before the item, so the list does not hold a deleted pointer while the
      // destructor runs.
      it = items.erase(it);
      delete m;
    } else {
      ++it;
    }
  }
  m_modified = false;
}

void CaaMediaManager::PurgeUnusedOfKind(CaaMediaKind kind) {
  auto& items = Items();
  for (auto it = items.begin(); it != items.end();) {
    CaaMedia* m = *it;
    if (m && m->GetKind() == kind && m->GetUseCount() < 1 && !IsMediaUsed(m, true)) {
      it = items.erase(it);
      delete m;
    } else {
      ++it;
    }
  }
}

CaaPalette* CaaMediaManager::GetPalette() {
  return CaaMediaApp().GetPalette();
}
CaaPalette* CaaMediaManager::GetPalette2() {
  return CaaMediaApp().GetPalette();
}
void CaaMediaManager::DeletePalette() {
  CaaMediaApp().DeleteAppPalette();
}
bool CaaMediaManager::CreatePalette() {
  return CaaMediaApp().CreateAppPalette();
}

void CaaMediaManager::CollectPaletteColours(CaaLPArray& items) {
  CollectExtraColours(items);
  CollectColours(items);
}

void CaaMediaManager::CollectColours(CaaLPArray& items) {
  CaaMediaList::CollectColours(items);
}

CaaMedia* CaaMediaManager::NewMediaFromFile(const CxxFileSpec& spec, bool pictures, bool sounds) {
  return CaaMedia::NewFromFile(spec, pictures, sounds);
}

CaaMedia* CaaMediaManager::NewMediaFromResource(HMODULE module, uint32_t id, bool pictures,
                                                bool sounds) {
  // Declared outside the try so that a failed load and an exception both reach the delete below,
  // which does nothing for null.
  CaaMedia* media = nullptr;
  try {
    media = new CaaMedia;
    if (media->InitFromResource(module, id, pictures, sounds)) return media;
  } catch (...) {
  }
  delete media;
  return nullptr;
}

// Does not look for the item first: attaching a listed item again would give it two nodes, and
// DeleteAll would delete it twice. AttachIfAbsent tests for the pointer, AddMedia for equal media
// too.
void CaaMediaManager::Attach(CaaMedia* item) {
  if (!item) return;
  item->SetManager(this);
  Append(item);
}

void CaaMediaManager::AttachIfAbsent(CaaMedia* item) {
  if (!item) return;
  item->SetManager(this);
  AddIfAbsent(item);
}

CaaMedia* CaaMediaManager::AddMedia(CaaMedia* item) {
  if (!item) return nullptr;
  item->SetManager(this);
  return AddUnique(item);
}

CaaMedia* CaaMediaManager::AddFromFile(const CxxFileSpec& spec, bool pictures, bool sounds) {
  return AddMedia(NewMediaFromFile(spec, pictures, sounds));
}

CaaMedia* CaaMediaManager::GetResourceMedia(HMODULE module, uint32_t id, bool pictures,
                                            bool sounds) {
  if (id == 0) return nullptr;
  // Every new device asks for its kind's pictures: a missing one is looked for once.
  const auto key = std::make_tuple(id, pictures, sounds);
  // Only a null module uses the list and the record of failures; with a module each call loads
  // afresh and AddMedia merges an equal item. The flags are part of the key, so failing to find id
  // 7 as a picture does not block asking for it as a sound.
  if (!module) {
    if (CaaMedia* listed = FindResource(id)) return listed;
    if (m_missing.count(key)) return nullptr;
  }
  CaaMedia* made = AddMedia(NewMediaFromResource(module, id, pictures, sounds));
  if (!made && !module) m_missing.insert(key);
  return made;
}

CaaMedia* CaaMediaManager::AddFromFileDialog(const char16_t* initial, void* parent,
                                             bool pictures, bool sounds) {
  CxxTString filter;
  CaaMediaBuildOpenFilter(filter, pictures, sounds);
  CxxFileSpec spec;
  if (!CaaMediaApp().PromptOpenFile(spec, filter, parent, initial)) return nullptr;
  return AddMedia(NewMediaFromFile(spec, pictures, sounds));
}

// Goes by the use count alone, unlike PurgeUnused, calls OnMediaDeleting before each delete and
// leaves the modified mark as it is.
void CaaMediaManager::DeleteUnused() {
  auto& items = Items();
  for (auto it = items.begin(); it != items.end();) {
    CaaMedia* m = *it;
    if (m && m->GetUseCount() < 1) {
      OnMediaDeleting(m, true);
      it = items.erase(it);
      delete m;
    } else {
      ++it;
    }
  }
}

// The notice comes while the item is still listed; then the listed items drop their references to
// it and it is unlinked. The items are not deleted here.
void CaaMediaManager::RemoveAllOf(const CaaMediaList& other) {
  for (CaaMedia* m : other.Items()) {
    NotifyMediaDeleting(m);
    ForgetMediaAll(m);
    Remove(m);
  }
}

void CaaMediaManager::SaveAllToFolder(const CxxFileSpec& folder) {
  for (CaaMedia* m : Items()) {
    if (!m || !m->GetFormat()) continue;
    CxxTString filter, name, path, extension;
    m->GetSaveFilter(filter);
    // Takes the first pattern's extension with its dot: in "Bitmap (*.bmp)|*.bmp|" the star is at
    // 8, so four characters from 9 give ".bmp".
    size_t at = filter.Std().find(u"*.");
    if (at != std::u16string::npos) extension = CxxTString(filter.Std().substr(at + 1, 4));
    m->GetDisplayName(name);
    if (name.IsEmpty()) name = u"NoName";
    // The item's address in hex goes before the name to tell equal names apart. At 0x1a2b, both
    // "logo" and "logo.bmp" become "1a2b logo.bmp".
    if (!extension.IsEmpty() && name.ContainsNoCase(extension.c_str()))
      path.Format(u"%s\\%x %s", folder.Path(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(m)),
                  name.c_str());
    else
      path.Format(u"%s\\%x %s%s", folder.Path(),
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(m)), name.c_str(),
                  extension.c_str());
    CxxFileSpec spec;
    spec.SetPath(path);
    m->GetFormat()->SaveToFile(spec);
  }
}

// Builds pairs of description and pattern separated by bars, with a double bar at the end. With
// pictures wanted, the combined picture pattern is the first entry.
void CaaMediaBuildOpenFilter(CxxTString& out, bool pictures, bool sounds) {
  out.Clear();
  if (pictures) {
    out += u"Picture (*.svg;*.aff;*.emf;*.wmf;*.jpg;*.png;*.bmp)|*.svg;*.aff;*.emf;*.wmf;*.jpg;*.png;*.bmp|";
    out += u"Scalable Vector Graphics file (*.svg)|*.svg|";
    out += u"Draw file (*.aff)|*.aff|";
    out += u"Enhanced Metafile (*.emf)|*.emf|";
    out += u"Metafile (*.wmf)|*.wmf|";
    out += u"JPEG (*.jpg)|*.jpg|";
    out += u"PNG (*.png)|*.png|";
    out += u"Bitmap (*.bmp)|*.bmp|";
  }
  if (sounds) out += u"Audio (*.wav)|*.wav|";
  out += u"All Files (*.*)|*.*||";
}
