#pragma once
// The system's store of ready-made objects that the user copies into the system and back:
// sensors, devices and pictures kept with the document, on three pages. It is a content
// view whose visuals are gallery visuals, each owning a private copy of a scene object
// that belongs to no window of the system.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "shell/parts/content_views.h"

class CsvGallery;

class CcdGallery final : public CcdView {
 public:
  enum Page : int32_t { kSensors = 0, kDevices = 1, kObjects = 2 };

  ~CcdGallery() override;
  CcdGallery& operator=(const CcdGallery& other) {
    CopyFrom(other);
    return *this;
  }

  void Serialize(CxxArchive& archive) override;
  void Reset() override;
  CsvRootVisual* FindItem(const CsoObject* object) const override;
  bool IsItemShown(const CsvRoot* visual) const override;
  bool IsItemInBounds(const CsvRoot* visual) const override;
  void RefreshVisuals() override;
  int32_t RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& copies) override;

  void CopyFrom(const CcdGallery& other);
  bool HasItemsOfPage(int32_t page) const;
  // Whether the object belongs on the page.
  static bool IsOnPage(const CsoObject* object, int32_t page);
  // Whether a selected object may be copied into the gallery.
  static bool IsCopyable(const CsoObject* object);
  void ClearAllOutputs();

  CsoObject* CopyToGallery(CsoObject* object);
  bool CopySelectionToGallery(CcdView& source);
  // The copies made, in selection order (for the placing tool); empty when none.
  bool CreateFromGallery(CcdWindowSelection* window, CsoObjectArray* copies = nullptr);
  bool CreateFromGalleryByCode(int32_t code, CcdWindowSelection* window,
                               CsoObjectArray* copies = nullptr);
  void DeleteObject(CsoObject* object);
  bool DeleteSelection();

  int32_t GetPage() const { return m_page; }
  void SetPage(int32_t page) { m_page = page; }
  const RECT& GetRect() const { return m_rect; }
  void SetRect(const RECT& rect) { m_rect = rect; }

 private:
  // Detaches and deletes the visual's object, then the visual.
  void DeleteItem(CsvRootVisual* visual);

  RECT m_rect{0, 0, 0, 0};
  int32_t m_page = kSensors;
};
