/*
 * Divides the work between three holders. The array keeps pointers by index, the list holds items
 * it may delete, and the manager adds to the list the decision which items are still used. Each
 * managed item points back to its manager, and releasing an array or storing only used items goes
 * through that pointer to virtual methods a derived manager can replace.
 */
#pragma once
// Holders of media items: the plain pointer array, the linked list and the manager that
// owns a document's items, merges equal ones and deletes those nobody uses any more.
#include <cstdint>
#include <list>
#include <set>
#include <tuple>
#include <vector>

#include "base/persist/object.h"
#include "base/routines/modules.h"
#include "media/items/media_kind.h"

class CaaLPArray;
class CaaMedia;
class CaaMediaManager;
class CaaPalette;
class CxxArchive;
class CxxFileSpec;
class CxxTString;

// Null entries are normal here, so callers of GetAt and Items must expect them. Destroying the
// array deletes no media; ReleaseAll is the way to let the items go.
class CaaMediaArray : public CxObject {
 public:
  void Serialize(CxxArchive& archive) override;

  int32_t GetSize() const { return static_cast<int32_t>(m_items.size()); }
  // Does no range check: the index must lie from 0 to GetSize() - 1. GetAtPosition checks, but
  // counts from 1.
  CaaMedia* GetAt(int32_t index) const { return m_items[static_cast<size_t>(index)]; }
  void SetAt(int32_t index, CaaMedia* item) { m_items[static_cast<size_t>(index)] = item; }
  std::vector<CaaMedia*>& Items() { return m_items; }
  const std::vector<CaaMedia*>& Items() const { return m_items; }

  int32_t Add(CaaMedia* item);
  int32_t AddUnique(CaaMedia* item);
  int32_t AddToFreeSlot(CaaMedia* item);
  void Remove(CaaMedia* item);
  int32_t ClearEntry(CaaMedia* item);
  int32_t IndexOf(const CaaMedia* item) const;
  int32_t IndexOfFrom(const CaaMedia* item, int32_t start) const;
  int32_t LastIndexOf(const CaaMedia* item) const;
  int32_t LastIndexOfFrom(const CaaMedia* item, int32_t start) const;
  int32_t Position(const CaaMedia* item) const;
  CaaMedia* GetAtPosition(int32_t position) const;
  void AddUse(int32_t first, int32_t end);
  void RemoveUse(int32_t first, int32_t end);
  void CollectColours(CaaLPArray& items);
  void SetManagerAll(CaaMediaManager* manager);
  void AttachAll(CaaMediaManager* manager);
  void ReleaseAll();
  void Assign(const CaaMediaArray& other);

 private:
  std::vector<CaaMedia*> m_items;
};

// Append and AddUnique take ownership and may delete what they are given. Destroying the list
// frees only its nodes; DeleteAll deletes the items.
class CaaMediaList : public CxObject {
 public:
  CaaMediaList() = default;
  // A copy would hold the same pointers, and both lists could delete them.
  CaaMediaList(const CaaMediaList&) = delete;
  CaaMediaList& operator=(const CaaMediaList&) = delete;
  void Serialize(CxxArchive& archive) override;
  virtual void SerializeUsed(CxxArchive& archive);

  CaaMedia* Append(CaaMedia* item);
  void AddIfAbsent(CaaMedia* item);
  CaaMedia* AddUnique(CaaMedia* item);
  CaaMedia* FindEqual(const CaaMedia* item) const;
  CaaMedia* FindResource(uint32_t id) const;
  bool Contains(const CaaMedia* item) const;
  void Remove(const CaaMedia* item);
  void DeleteAll();
  void SetManager(CaaMediaManager* manager);
  void CollectColours(CaaLPArray& items);
  bool AnyUses(const CaaMedia* item) const;
  void ForgetMediaAll(const CaaMedia* item);

  size_t GetCount() const { return m_items.size(); }
  std::list<CaaMedia*>& Items() { return m_items; }
  const std::list<CaaMedia*>& Items() const { return m_items; }

 private:
  void ReadObjects(CxxArchive& archive, uint32_t count);

  std::list<CaaMedia*> m_items;
};

class CaaMediaManager : public CaaMediaList {
 public:
  void Serialize(CxxArchive& archive) override;

  virtual void ReleaseMedia(CaaMedia*& item);
  virtual void PurgeUnused();
  virtual void PurgeUnusedOfKind(CaaMediaKind kind);
  // Tells of uses the use count does not show. Purges ask with deep true, SerializeUsed with deep
  // false. The answer given here leaves purges to the count alone and makes SerializeUsed skip
  // this manager's items.
  virtual bool IsMediaUsed(CaaMedia* item, bool deep) { return false; }
  virtual bool IsMediaInUse(CaaMedia* item) { return IsMediaUsed(item, true); }
  // Called while the item still exists: by DeleteUnused directly, by RemoveAllOf through
  // NotifyMediaDeleting.
  virtual void OnMediaDeleting(CaaMedia* item, bool flag) {}
  virtual void NotifyMediaDeleting(CaaMedia* item) { OnMediaDeleting(item, true); }
  virtual CaaMedia* GetDefaultMedia() { return nullptr; }
  virtual CaaPalette* GetPalette();
  virtual CaaPalette* GetPalette2();
  virtual void DeletePalette();
  virtual bool CreatePalette();
  virtual void CollectPaletteColours(CaaLPArray& items);
  virtual void CollectExtraColours(CaaLPArray& items) {}
  // The list's method of this name is not virtual, so a call through a CaaMediaList pointer
  // bypasses an override.
  virtual void CollectColours(CaaLPArray& items);
  virtual CaaMedia* NewMediaFromFile(const CxxFileSpec& spec, bool pictures, bool sounds);
  virtual CaaMedia* NewMediaFromResource(HMODULE module, uint32_t id, bool pictures, bool sounds);

  void Attach(CaaMedia* item);
  void AttachIfAbsent(CaaMedia* item);
  void Detach(CaaMedia* item) { Remove(item); }
  CaaMedia* AddMedia(CaaMedia* item);
  CaaMedia* AddFromFile(const CxxFileSpec& spec, bool pictures, bool sounds);
  // The program's own resource of the id: the listed one, else loaded and added. A resource
  // of the program that cannot be loaded is not tried again by this manager.
  CaaMedia* GetResourceMedia(HMODULE module, uint32_t id, bool pictures, bool sounds);
  CaaMedia* AddFromFileDialog(const char16_t* initial, void* parent, bool pictures, bool sounds);
  void DeleteUnused();
  void RemoveAllOf(const CaaMediaList& other);
  void SaveAllToFolder(const CxxFileSpec& folder);

  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

 private:
  // Set by ReleaseMedia when an unused item of source 2 to 5 is let go, cleared by PurgeUnused.
  bool m_modified = false;
  std::set<std::tuple<uint32_t, bool, bool>> m_missing;  // resources that failed to load
};

void CaaMediaBuildOpenFilter(CxxTString& out, bool pictures, bool sounds);
