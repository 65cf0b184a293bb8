#pragma once
// The items of the folder chooser's grid: one document (or sub-folder) each, with its
// picture and name, measured into cells of one size, laid out in rows, sorted, hit-tested
// and drawn through the GDI layer.
#include <cstdint>
#include <vector>

#include "base/files/file_spec.h"
#include "base/online/online_index.h"
#include "base/text/tstring.h"
#include "platform/gdi/gdi_types.h"

class CaaMedia;

class CaaDirObj {
 public:
  CaaDirObj() = default;
  CaaDirObj(const CaaDirObj&) = delete;
  CaaDirObj& operator=(const CaaDirObj&) = delete;
  virtual ~CaaDirObj();

  // The picture's size at the context's resolution; 0 without a picture.
  virtual int32_t GetPictureWidth(HDC dc) const;
  virtual int32_t GetPictureHeight(HDC dc) const;
  virtual bool Draw(HDC dc, const RECT& clip);
  // False only when the picture's format says drawing failed.
  virtual bool DrawPicture(HDC dc, const RECT& rect);
  virtual bool HasPicture() const { return m_picture != nullptr; }

  void SetPicture(CaaMedia* picture, bool owned);
  // The item's file: a document's path, or an online index entry with its local copy.
  void SetFileSpec(const CxxFileSpec& spec);
  void SetIndexEntry(const CaaOnlineFile& entry);
  void SetNameFromFile();

  uint8_t m_needsPicture = 1;
  uint8_t m_ownsPicture = 0;
  uint8_t m_complete = 1;
  CaaMedia* m_picture = nullptr;
  CxxTString m_name;
  uint8_t m_folder = 0;
  SIZE m_content{0, 0};
  RECT m_cell{0, 0, 0, 0};
  uint8_t m_selected = 0;
  CaaOnlineFile m_file;
};

// The items of the open tab. It does not own them: Clear deletes them.
class CaaDirObjV : public std::vector<CaaDirObj*> {
 public:
  void Clear();
  void RemoveNulls();
  // The "(New)" item: a name and no file.
  void AddNewItem();
  // The folder's entries, descending into sub-folders when asked; entries named in `skip`
  // (ignoring case), missing or hidden ones get no item.
  void AddFolderEntries(const CxxFileSpec& folder, bool folders, bool files, bool descend,
                        const CxxFileSpecVector* skip);
  // One item per entry, in the index's order, named by its local file; false when an
  // item cannot be made (those made so far stay).
  bool AddIndexEntries(const CaaOnlineIndex& index);
  // Folders first, then by the display names of the files, ignoring case.
  void SortByName();
  // Folders first, then complete items before incomplete ones, then by name.
  void SortByState();
  // Every cell gets the largest content size; true when any cell changed.
  bool Measure(HDC dc);
  // Places the cells in rows inside `client`; answers the first item whose cell moved (-1
  // when none) and the lowest cell bottom.
  int32_t Layout(const RECT& client, int32_t& bottom);
  void DrawAll(HDC dc, const RECT& clip);
  // The selected cell's inverted frame, and with `caret` the blinking outer line.
  void DrawSelection(HDC dc, bool caret);
  void ToggleCaret(HDC dc);
  int32_t HitTest(POINT point) const;
  void SetSelected(int32_t index, bool value);

  int32_t m_selected = -1;
  uint8_t m_caretVisible = 0;
};
