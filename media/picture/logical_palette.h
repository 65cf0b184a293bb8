#pragma once
// The application palette's builder and the palette realised into device contexts:
// colours collected with weights, near-equal ones merged, the platform's default colours
// always kept, reduced to a count by merging the least important colour into its nearest.
#include <cstdint>
#include <vector>

#include "base/persist/object.h"
#include "base/routines/global_memory.h"
#include "platform/gdi/gdi_types.h"

// The 20 colours of the platform's default palette (the Windows system palette).
extern const PALETTEENTRY kCaaDefaultPaletteColours[20];

class CxxArchive;
class CxxClassOffers;

class CaaLPItem : public CxObject {
 public:
  static constexpr uint32_t kFixed = 0xFFFFFFFFu;
  static constexpr uint32_t kNoDistance = 0xFFFFFFFFu;

  CaaLPItem() = default;
  CaaLPItem(PALETTEENTRY colour, uint32_t weight, uint32_t distance, CaaLPItem* nearest)
      : m_colour(colour), m_weight(weight), m_distance(distance), m_nearest(nearest) {}
  // The colour, weight and distance, then the nearest item as an object reference.
  void Serialize(CxxArchive& archive) override;
  virtual void Assign(const CaaLPItem& other);
  // -1, 0 or 1 in the order of a sort mode (1 colour, 2 weight, 3 distance, 4 importance).
  int Compare(int32_t mode, const CaaLPItem& other) const;
  uint32_t AddWeight(uint32_t weight);
  uint32_t Distance(const CaaLPItem& other) const;
  bool IsFixed() const { return m_weight == kFixed; }

  PALETTEENTRY m_colour{0, 0, 0, 0};
  uint32_t m_weight = 0;
  uint32_t m_distance = 0;
  CaaLPItem* m_nearest = nullptr;
};

// Items are not owned here.
class CaaLPArray : public CxObject {
 public:
  CaaLPArray() = default;
  CaaLPArray(const CaaLPArray&) = delete;
  CaaLPArray& operator=(const CaaLPArray&) = delete;
  // Only the class record: the items are collected afresh each time.
  void Serialize(CxxArchive& archive) override;

  void Sort(int32_t mode);
  // The index of an item comparing equal in the current mode, else the insertion point
  // (found = false) within [first, last).
  int32_t Find(const CaaLPItem& item, int32_t first, int32_t last, bool& found) const;
  bool IsSortedAt(int32_t index);
  void InitNearest();
  void RecomputeNearest(CaaLPItem& item);
  void Reposition(int32_t index);

  int32_t GetSize() const { return static_cast<int32_t>(m_items.size()); }
  CaaLPItem* GetAt(int32_t i) const { return m_items[static_cast<size_t>(i)]; }
  int32_t GetSortMode() const { return m_sortMode; }

 protected:
  std::vector<CaaLPItem*> m_items;
  int32_t m_sortMode = 0;
};

class CaaPalette;

class CaaLogicalPalette : public CaaLPArray {
 public:
  // Squared distance within which a new colour merges into a listed one.
  static constexpr uint32_t kMergeRadius = 16;

  ~CaaLogicalPalette() override;
  void Serialize(CxxArchive& archive) override;

  void AddItem(PALETTEENTRY colour, uint32_t weight);
  void AddColour(COLORREF colour, uint32_t weight);
  void AddColourBlock(HGLOBAL block, int32_t count, uint32_t weight);
  void AddPaletteEntries(HPALETTE palette, uint32_t weight);
  void AddArray(const CaaLPArray& other);
  void AddStandardColours();
  bool ResetToStandard();
  void SetAllWeights(uint32_t weight);
  void ReduceTo(int32_t count);
  int CreatePalette(CaaPalette& palette) const;
  void DeleteAll();
};

// A palette handle realised into device contexts; owns the handle.
class CaaPalette : public CxObject {
 public:
  CaaPalette() = default;
  CaaPalette(const CaaPalette&) = delete;
  CaaPalette& operator=(const CaaPalette&) = delete;
  ~CaaPalette() override;
  // A 16-bit entry count and four bytes per entry. Loading replaces the palette; a count
  // the stream cannot hold ends the read, a palette that cannot be made throws bad_alloc.
  void Serialize(CxxArchive& archive) override;

  HPALETTE GetHandle() const { return m_handle; }
  void Attach(HPALETTE palette);
  void DeleteObject();
  uint32_t Realize(HDC dc, bool background);
  uint32_t Select(HDC dc, bool background, HPALETTE& previous);
  void Restore(HDC dc, HPALETTE previous);
  int CreateStandard();

 private:
  HPALETTE m_handle = nullptr;
};

// Offers "CaaLPItem", "CaaLPArray", "CaaLogicalPalette" and "CaaPalette".
void CaaOfferPaletteClasses(CxxClassOffers& offers);
