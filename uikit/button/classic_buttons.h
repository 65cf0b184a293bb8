#pragma once
// The classic-look controls: a four-state bitmap button that can make its pressed, focused
// and disabled pictures from one bitmap, a static picture that switches between two
// bitmaps, a four-state button drawn from an image list, and the drop-down buttons with a
// text or a colour swatch. They paint with the button primitives and the application
// palette only (classic_paint.h); the windows hand that drawing their state.
#include <wx/control.h>

#include <cstdint>
#include <string>

#include "base/routines/bitmap.h"
#include "uikit/button/button_window.h"
#include "uikit/button/classic_paint.h"
#include "uikit/button/image_list.h"

class CwacBitmapButton : public CaaButtonWindow {
 public:
  // The owner's settings; mapped loading loads bitmaps in the button colours.
  CwacStateLook m_look;
  bool m_mappedLoading = false;

  // True when already in place; otherwise takes the control's place and loads the bitmaps
  // named after its caption (caption + "U", "D", "F", "X"), sized to the first.
  bool AutoLoadItem(int id, wxWindow* parent);
  // True when already in place; false when the control is missing; else whether the normal
  // picture exists after LoadStateBitmap.
  bool SubclassWithBitmap(wxWindow* parent, int id, uint32_t bitmapId);
  bool SubclassWithBitmaps(wxWindow* parent, int id, uint32_t normal, uint32_t selected,
                           uint32_t focus, uint32_t disabled);

  // The four pictures from their own bitmaps (0: none); false when the normal one or a
  // requested one does not load.
  bool LoadBitmaps(uint32_t normal, uint32_t selected, uint32_t focus, uint32_t disabled);
  // Load into a bitmap object, replacing its bitmap only on success.
  bool LoadBitmapById(CxxBitmap& bitmap, uint32_t id) const;
  bool LoadBitmapByName(CxxBitmap& bitmap, const std::u16string& name) const;
  // All four pictures made from one bitmap; false when it does not load.
  bool LoadStateBitmap(uint32_t id, bool repaint);
  bool LoadStateBitmapByName(const std::u16string& name, bool repaint);
  bool MakeStateBitmaps(const CxxBitmap& source, bool repaint);

  const CxxBitmap& GetStateBitmap(int state) const { return m_bitmaps[state]; }

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override;
  // Copies the bitmap to the rectangle, unless realising the palette calls for a repaint.
  void DrawStateBitmap(HDC dc, const RECT& rect, const CxxBitmap& bitmap);

  CxxBitmap m_bitmaps[kCwacStateCount];
};

// A static picture showing one of two bitmaps.
class CwacBitmapStatic : public wxControl {
 public:
  bool m_mappedLoading = false;

  // True when already in place; false when the control is missing. Loads the second
  // picture (the first id when the second is 0) and the first (the second id when it is 0)
  // and shows the first; whether the first exists.
  bool Attach(wxWindow* parent, int id, uint32_t first, uint32_t second);
  // An index other than 0 or 1 means 0; false when the picture does not load.
  bool LoadBitmapById(uint32_t id, int index);
  bool LoadBitmapByName(const std::u16string& name, int index);
  void ShowBitmap(int index);
  void ToggleBitmap();

  // The picture shown: 0, 1, or -1 before any.
  int GetShown() const { return m_shown; }
  const CxxBitmap& GetPicture(int index) const { return m_pictures[index == 1 ? 1 : 0]; }

 private:
  void OnPaint(wxPaintEvent& event);

  CxxBitmap m_pictures[2];
  int m_shown = -1;
};

// A four-state button drawn from an image list it owns with its bitmaps.
class CwacImageListButton : public CaaButtonWindow {
 public:
  // Normal, selected, focus and disabled: a mask colour and a bitmap id each (0: none). Any
  // failure deletes the list and answers false.
  bool LoadImages(COLORREF normalMask, uint32_t normal, COLORREF selectedMask, uint32_t selected,
                  COLORREF focusMask, uint32_t focus, COLORREF disabledMask, uint32_t disabled);
  // The list from one bitmap, which the button takes over: the normal image and the image of
  // each state whose flag is set, each with its own mask colour.
  bool LoadImagesFromHandle(COLORREF normalMask, HBITMAP bitmap, COLORREF selectedMask,
                            bool useSelected, COLORREF focusMask, bool useFocus,
                            COLORREF disabledMask, bool useDisabled);
  void SetLatched(bool latched);
  bool IsLatched() const { return m_latched; }
  const CaaImageList& GetImages() const { return m_images; }

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  CaaImageList m_images;
  CxxBitmap m_bitmaps[kCwacStateCount];
  bool m_exists[kCwacStateCount] = {};
  bool m_latched = false;
};

// The owner-drawn drop-down button with its caption.
class CaaPopupButton : public CaaButtonWindow {
 public:
  CaaPopupLook m_look;

  // True when already in place, else takes the control's place.
  bool SubclassItem(wxWindow* parent, int id);

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override;
  virtual const CaaPopupButtonFace& GetFace() const { return m_caption; }

 private:
  CaaPopupButtonFace m_caption;
};

// The drop-down button with a colour swatch, which opens the colour dialog when clicked; the
// click then goes on to the parent as well.
class CaaColorButton : public CaaPopupButton {
 public:
  bool SubclassItem(wxWindow* parent, int id);
  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return m_face.colour; }
  bool IsChosen() const { return m_face.chosen; }
  bool OnClicked();

 protected:
  const CaaPopupButtonFace& GetFace() const override { return m_face; }

 private:
  CaaColorButtonFace m_face;
};

// Data exchange of a colour button of the dialog: saving reads its colour, loading sets it.
void DDX_CaaColor(bool save, wxWindow* dialog, int id, COLORREF& colour);
