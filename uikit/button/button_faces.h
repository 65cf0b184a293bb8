#pragma once
// What the theme-aware button and each of its variants show inside the frame, and the whole
// paint of a button (background, frame and face) from a draw-item record. These hold a
// variant's own settings and draw through the drawing layer only; the button windows of
// owner_button.h hold one and hand it their state and paint context.
#include <string_view>

#include "base/routines/bitmap.h"
#include "platform/gdi/gdi_types.h"
#include "uikit/button/button_draw.h"

class CaaImageList;
class CaaMedia;

// Text formats of the faces.
inline constexpr UINT kCwactWrapLeft = 0x814;     // DT_WORDBREAK | DT_VCENTER | DT_NOPREFIX
inline constexpr UINT kCwactLineLeft = 0x824;     // DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX
inline constexpr UINT kCwactWrapCentred = 0x815;  // the same, centred
inline constexpr UINT kCwactLineCentred = 0x825;

// The transparent colour of the variants' bitmaps at construction.
inline constexpr COLORREF kCwactTransparent = 0xD8E9EC;  // RGB(236, 233, 216)

// The owner's settings of a button: a focus rectangle at all; the frame always; with the
// frame flag cleared, the frame only while the mouse is over the button (the flat look).
struct CwactLook {
  bool showFocus = false;
  bool frame = true;
  bool frameWhenHot = false;
};

// The plain button's face: its text, centred, wrapped when wider than the content.
class CwactButtonFace {
 public:
  virtual ~CwactButtonFace() = default;
  virtual void DrawFace(CwactDraw& draw, std::u16string_view text) const;
};

// Paints a whole button: the draw-item record's state (the focus only with showFocus), the
// parent behind a themed frame, the frame when it is due, then the face in the content
// rectangle. `window` is the button's window, or null.
void CwactPaintButton(CwactDraw& draw, const DRAWITEMSTRUCT& item, const CwactLook& look,
                      const CwactButtonFace& face, std::u16string_view text, wxWindow* window);

// The bitmap a face shows: the caller's, or the one it loaded itself and owns.
struct CwactFaceBitmap {
  void Set(const CxxBitmap* shown);
  // Mapped: in the button colours, with the face colour transparent. False, nothing
  // changed, when the resource does not load.
  bool Load(uint32_t id, bool mapped);
  HBITMAP Handle() const { return bitmap ? bitmap->GetSafeHandle() : nullptr; }

  CxxBitmap owned;
  const CxxBitmap* bitmap = nullptr;
  COLORREF transparent = kCwactTransparent;
  SIZE size{0, 0};
};

// A bitmap centred, no text.
class CwactButtonBMPFace : public CwactButtonFace {
 public:
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;
  CwactFaceBitmap picture;
};

// A bitmap at the left, the text beside it.
class CwactButtonBMPTextFace : public CwactButtonFace {
 public:
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;
  CwactFaceBitmap picture;
};

// An icon at the left, the text beside it.
class CwactButtonICOTextFace : public CwactButtonFace {
 public:
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;
  void SetIcon(HICON icon);

  HICON icon = nullptr;
  SIZE size{0, 0};
};

// An image of an image list, centred; no disabled look, no text.
class CwactButtonIMGFace : public CwactButtonFace {
 public:
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;
  void SetImage(const CaaImageList* list, int index);

  const CaaImageList* images = nullptr;
  int index = 0;
  SIZE size{0, 0};
};

// A picture of the media library over the background colour (none: kNoBackground); no text.
// The face takes no use of its item.
class CwactButtonMediaFace : public CwactButtonFace {
 public:
  static constexpr COLORREF kNoBackground = 0xFFFFFFFF;
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;

  CaaMedia* media = nullptr;
  COLORREF background = kNoBackground;
  bool drawOption = true;
};

// An image of a list and the text, side by side or one above the other, laid out by the size
// of image 0.
class CwactButtonIMGTextFace : public CwactButtonFace {
 public:
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;
  void SetImage(const CaaImageList* list, int index);

  const CaaImageList* images = nullptr;
  int index = 0;
  bool imageAfterText = false;
  bool vertical = false;
};

// Two images: the main one at the left, the second at the right; no text.
class CwactButtonIMGIMGFace : public CwactButtonFace {
 public:
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;
  void SetImages(const CaaImageList* main, const CaaImageList* second, int mainIndex,
                 int secondIndex);

  const CaaImageList* mainImages = nullptr;
  const CaaImageList* secondImages = nullptr;
  int mainIndex = 0;
  int secondIndex = 0;
};

// The text and a drop-down arrow at the right; the arrow alone, centred, without text.
class CwactButtonPopupFace : public CwactButtonFace {
 public:
  static constexpr int kArrowWidth = 10;
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;

  bool arrow = true;
  bool leftText = false;

 protected:
  // The arrow zone at the right of the content, when the arrow flag is set; the rest is the
  // text rectangle.
  void Split(const RECT& content, RECT& textRect, RECT& arrowRect) const;
  void DrawArrow(CwactDraw& draw, const RECT& arrowRect) const;
};

// A bitmap and the drop-down arrow; no text.
class CwactButtonPopupBMPFace : public CwactButtonPopupFace {
 public:
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;
  CwactFaceBitmap picture;
};

// A colour swatch in a black frame and the drop-down arrow; no text.
class CwactButtonColorFace : public CwactButtonPopupFace {
 public:
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;

  COLORREF colour = 0x02000000;  // black, palette-relative
  bool chosen = true;
};
