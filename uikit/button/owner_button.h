#pragma once
// The push button of the program's dialogs that draws itself: the themed push-button frame
// of the desktop (the visual style of the theme table) or the classic 3D frame in its state
// (normal, hot, pressed, disabled, default), and over it a face that the variants replace.
// The window holds the owner's settings and the variant's face (button_faces.h) and hands
// them its state and paint context; everything it shows is drawn through the drawing layer.
#include <cstdint>

#include "base/routines/bitmap.h"
#include "uikit/button/button_draw.h"
#include "uikit/button/button_faces.h"
#include "uikit/button/button_window.h"

class CaaMedia;

class CwactButton : public CaaButtonWindow {
 public:
  CwactButton() = default;
  // Closes the button's theme.
  ~CwactButton() override;

  // Takes the place of the control `id` of `parent` and opens the button's theme; false
  // (nothing changed, no theme) when the parent has no such control.
  virtual bool SubclassItem(int id, wxWindow* parent);

  // The owner's settings (see CwactLook).
  bool m_showFocus = false;
  bool m_frame = true;
  bool m_frameWhenHot = false;

  // The button's theme, opened when it takes its control's place and again when the
  // desktop's colours or theme change; null: the classic frame.
  HTHEME OpenTheme() { return m_draw.OpenTheme(this); }
  void CloseTheme() { m_draw.CloseTheme(); }
  HTHEME GetTheme() const { return m_draw.theme; }
  // The themed part state and the classic frame state the button paints with now.
  int GetPartState() const;
  unsigned GetFrameState() const;

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override;
  // The face inside the frame; the plain button's is its label.
  virtual const CwactButtonFace& GetFace() const { return m_plain; }

 private:
  CwactDraw m_draw;
  CwactButtonFace m_plain;
};

// A variant: the button with a face of its own, whose settings the owner reaches as `face`.
template <class Face>
class CwactButtonWithFace : public CwactButton {
 public:
  Face face;

 protected:
  const CwactButtonFace& GetFace() const override { return face; }
};

// A variant showing one bitmap: the caller's, or one it loads and owns (mapped: in the
// button colours).
template <class Face>
class CwactButtonWithBitmap : public CwactButtonWithFace<Face> {
 public:
  void SetBitmap(const CxxBitmap* bitmap) {
    this->face.picture.Set(bitmap);
    this->Invalidate();
  }
  bool LoadBitmap(uint32_t id, bool mapped) {
    if (!this->face.picture.Load(id, mapped)) return false;
    this->Invalidate();
    return true;
  }
};

class CwactButtonBMP : public CwactButtonWithBitmap<CwactButtonBMPFace> {};

class CwactButtonBMPText : public CwactButtonWithFace<CwactButtonBMPTextFace> {
 public:
  void SetBitmap(const CxxBitmap* bitmap);
};

class CwactButtonICOText : public CwactButtonWithFace<CwactButtonICOTextFace> {
 public:
  void SetIcon(HICON icon);
};

class CwactButtonIMG : public CwactButtonWithFace<CwactButtonIMGFace> {
 public:
  void SetImage(const CaaImageList* list, int index);
};

// Shows a picture of the media library; the button takes no use of the item.
class CwactButtonMedia : public CwactButtonWithFace<CwactButtonMediaFace> {
 public:
  static constexpr COLORREF kNoBackground = CwactButtonMediaFace::kNoBackground;
  void SetMedia(CaaMedia* media);
  CaaMedia* GetMedia() const { return face.media; }
};

class CwactButtonIMGText : public CwactButtonWithFace<CwactButtonIMGTextFace> {
 public:
  void SetImage(const CaaImageList* list, int index);
};

class CwactButtonIMGIMG : public CwactButtonWithFace<CwactButtonIMGIMGFace> {
 public:
  void SetImages(const CaaImageList* main, const CaaImageList* second, int mainIndex,
                 int secondIndex);
};

// The drop-down choice button: its owner opens a popup menu below it when it is clicked.
class CwactButtonPopup : public CwactButtonWithFace<CwactButtonPopupFace> {};

class CwactButtonPopupBMP : public CwactButtonWithBitmap<CwactButtonPopupBMPFace> {};

// A colour swatch that opens the colour dialog when clicked; the click then goes on to the
// parent as well.
class CwactButtonColor : public CwactButtonWithFace<CwactButtonColorFace> {
 public:
  bool SubclassItem(int id, wxWindow* parent) override;
  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return face.colour; }
  bool IsChosen() const { return face.chosen; }
  // Runs the colour dialog: the chosen flag says whether it ended with OK, which takes its
  // colour. False: the parent receives the click as well.
  bool OnClicked();
};

// Data exchange of a colour button of the dialog: saving reads the button's colour, loading
// sets it. Nothing when the dialog has no such button.
void DDX_CwactColor(bool save, wxWindow* dialog, int id, COLORREF& colour);
