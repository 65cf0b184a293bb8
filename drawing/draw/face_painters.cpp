// The face painters of the scene drawer: which look each visual gets in each view (its
// picture in the Scene view, a face with a name band in the System and Connections views),
// values, texts, the LED grid, captions, pictures and the selection marks.
#include <algorithm>
#include <cmath>

#include "base/routines/display_pixels.h"
#include "drawing/draw/led_grid.h"
#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/object_visuals.h"
#include "drawing/visuals/visual_media.h"
#include "drawing/visuals/visual_services.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/picture/picture_icon.h"
#include "platform/gdi/gdi.h"
#include "scene/devices/device.h"
#include "scene/devices/led_display.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/radio.h"
#include "scene/devices/value_device.h"
#include "scene/objects/caption.h"
#include "scene/objects/scene_object.h"
#include "scene/values/led_pattern.h"

namespace {

// Inverted rectangles count as empty too, as shrinking a small rectangle by a margin can produce
// them.
bool Empty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

CsdDevice* DeviceOf(const CsvRootVisual& v) {
  return dynamic_cast<CsdDevice*>(v.GetOwner());
}

CxxTString Label(const CsvRootVisual& v) {
  return v.GetOwner() ? v.GetOwner()->GetLabelText() : CxxTString();
}

// A visual whose owner is no device gives an empty text, which the painters accept like any other.
CxxTString ValueText(const CsvRootVisual& v) {
  CxxTString text;
  if (CsdDevice* device = DeviceOf(v)) device->GetValueText(text);
  return text;
}

bool DeviceOn(const CsvRootVisual& v) {
  CsdDevice* device = DeviceOf(v);
  return device && device->IsOn();
}

}  // namespace

// A system visual set to use the Scene pictures borrows the set of its owner's Scene visual. If
// the owner has no such visual, or it is no device visual, the visual's own set serves. Null comes
// back just for a visual that is no device visual; the set stays the property of its visual.
CsvMedia* CdwRoot::PictureSet(CsvRootVisual& v) {
  auto* device = dynamic_cast<CsvDeviceVisual*>(&v);
  if (!device) return nullptr;
  CsoObject* owner = v.GetOwner();
  if (device->GetUseScenePictures() && v.IsSystemVisual() && owner)
    if (auto* scene = dynamic_cast<CsvDeviceVisual*>(CsvVisualOf(owner->GetSceneVisual())))
      return &scene->Media();
  return &device->Media();
}

bool CdwRoot::DrawMedia(CaaMedia* item, const RECT& r) {
  return m_dc.DrawMediaFormat(item, r);
}

bool CdwRoot::DrawStatePicture(CsvMedia* pictures, const RECT& r) {
  // Having no picture set counts as success, as there is nothing to draw.
  if (!pictures) return true;
  return m_dc.DrawCurrentFrame(*pictures, r);
}

void CdwRoot::DrawPictureOnly(CsvRootVisual& v, CsvMedia* pictures) {
  DrawStatePicture(pictures, v.GetRect());
  if (IsDesign()) m_dc.FrameRect(v.GetRect(), 1, v.GetActiveColour());
}

// Paints from back to front: the face colour, the picture, the name band, then the frame, so that
// the frame lies over the edges of what came before. The state pictures win over the single
// picture; with neither, the face stays a plain fill.
void CdwRoot::DrawFacePicture(CsvRootVisual& v, CsvMedia* pictures, int32_t inset,
                              CaaMedia* picture) {
  const CxxTString label = Label(v);
  RECT band, face, inner;
  m_dc.LayoutFaceRects(label, inset, v.GetRect(), band, face, inner);
  m_dc.FillRect(face, v.GetColour());
  if (pictures)
    DrawStatePicture(pictures, inner);
  else if (picture)
    DrawMedia(picture, inner);
  m_dc.DrawNameBand(label, band, inset, v.GetActiveColour(), v.GetTextColour());
  m_dc.FrameRect(v.GetRect(), inset, v.GetFrameColour());
  NoteFilled(v);
}

// variant: 0 right-aligned, 1 top-right, 2 centred and wrapped.
void CdwRoot::DrawFaceValue(CsvRootVisual& v, const CxxTString& value, int32_t minChars,
                            int32_t variant) {
  const CxxTString label = Label(v);
  RECT band, face, inner;
  m_dc.LayoutFaceRects(label, 1, v.GetRect(), band, face, inner);
  m_dc.FillRect(face, v.GetColour());
  if (variant == 0)
    m_dc.DrawTextRight(value, inner, minChars, v.GetTextColour());
  else if (variant == 1)
    m_dc.DrawTextTopRight(value, inner, minChars, v.GetTextColour());
  else
    m_dc.DrawTextWrapped(value, inner, minChars, v.GetTextColour());
  m_dc.DrawNameBand(label, band, 1, v.GetActiveColour(), v.GetTextColour());
  m_dc.FrameRect(v.GetRect(), 1, v.GetFrameColour());
  NoteFilled(v);
}

void CdwRoot::DrawFacePictureValue(CsvRootVisual& v, CsvMedia* pictures, int32_t inset,
                                   const CxxTString& value, int32_t minChars) {
  const CxxTString label = Label(v);
  RECT band, face, inner, right, left;
  m_dc.LayoutFaceRects(label, inset, v.GetRect(), band, face, inner);
  // The halves come back in the order right, left: the picture takes the first and the value the
  // second.
  m_dc.SplitRectHalves(inner, true, right, left);
  m_dc.FillRect(face, v.GetColour());
  DrawStatePicture(pictures, right);
  m_dc.DrawTextTopRight(value, left, minChars, v.GetTextColour());
  m_dc.DrawNameBand(label, band, inset, v.GetActiveColour(), v.GetTextColour());
  m_dc.FrameRect(v.GetRect(), inset, v.GetFrameColour());
  NoteFilled(v);
}

void CdwRoot::DrawValueBox(CsvRootVisual& v, const RECT& r, const CxxTString& value,
                           int32_t minChars, int32_t variant) {
  // The background fills the whole rectangle before the box shrinks by 2 device units a side, so
  // the margin affects the text alone.
  m_dc.FillHighlightRect(r);
  RECT box = r;
  m_dc.InflateRectDevice(box, -2, -2);
  if (variant == 0)
    m_dc.DrawTextRight(value, box, minChars, v.GetTextColour());
  else if (variant == 1)
    m_dc.DrawTextTopRight(value, box, minChars, v.GetTextColour());
  else
    m_dc.DrawTextWrapped(value, box, minChars, v.GetTextColour());
}

void CdwRoot::DrawValueBoxFramed(CsvRootVisual& v, const CxxTString& value, int32_t minChars,
                                 bool frame) {
  DrawValueBox(v, v.GetRect(), value, minChars, 0);
  if (frame && IsDesign()) m_dc.FrameRect(v.GetRect(), 1, v.GetActiveColour());
}

void CdwRoot::DrawPictureValue(CsvRootVisual& v, CsvMedia* pictures, const CxxTString& value,
                               int32_t minChars, bool frame) {
  RECT right, left;
  m_dc.SplitRectHalves(v.GetRect(), true, right, left);
  DrawStatePicture(pictures, right);
  DrawValueBox(v, left, value, minChars, 1);
  if (frame && IsDesign()) m_dc.FrameRect(v.GetRect(), 1, v.GetActiveColour());
}

void CdwRoot::DrawDevice(CsvRootVisual& v) {
  if (v.IsSceneVisual())
    DrawPictureOnly(v, PictureSet(v));
  else
    DrawFacePicture(v, PictureSet(v), 1);
}

// Differs from DrawDevice in the Scene branch: the Design frame is left out, so an off-screen
// picture does not carry it.
void CdwRoot::DrawDeviceForPicture(CsvRootVisual& v) {
  if (v.IsSceneVisual())
    DrawStatePicture(PictureSet(v), v.GetRect());
  else
    DrawFacePicture(v, PictureSet(v), 1);
}

void CdwRoot::DrawImage(CsvRootVisual& v, CaaPicIcon& icon) {
  if (!Empty(v.GetRect())) m_dc.DrawIcon(icon, v.GetRect());
}

// The off-screen picture of a device that shows its value beside its picture.
void CdwRoot::DrawValuePicture(CsvRootVisual& v, CsvMedia* pictures) {
  // The value is read whatever the run mode, so the off-screen picture shows one in Design as
  // well. The false below leaves out the Design frame.
  const CxxTString value = ValueText(v);
  if (v.IsSceneVisual())
    DrawPictureValue(v, pictures, value, 2, false);
  else
    DrawFacePictureValue(v, pictures, 1, value, 2);
}

void CdwRoot::DrawLevel(CsvRootVisual& v, bool picture) {
  CsvMedia* pictures = PictureSet(v);
  if (picture) {
    DrawValuePicture(v, pictures);
    return;
  }
  // Design has no value to show: the Scene picture, like the face, shows its picture whole
  // rather than beside a bare grey box.
  if (v.IsSceneVisual() && IsDesign()) {
    DrawPictureOnly(v, pictures);
    return;
  }
  // A Scene visual in Design has returned already. The empty text is therefore met just by faces
  // in Design, and those take the last branch, which shows no value.
  const CxxTString value = IsDesign() ? CxxTString() : ValueText(v);
  if (v.IsSceneVisual())
    DrawPictureValue(v, pictures, value, 2);
  else if (!IsDesign())
    DrawFacePictureValue(v, pictures, 1, value, 2);
  else
    DrawFacePicture(v, pictures, 1);
}

// While running, the measured value stands beside the picture. In Design its place is taken by a
// letter for the chosen axis, and the total axis has none.
void CdwRoot::DrawAcceleration(CsvRootVisual& v, bool picture) {
  CsvMedia* pictures = PictureSet(v);
  auto* device = dynamic_cast<CsdAcceleration*>(v.GetOwner());
  // An owner of another class is treated as axis 0.
  const int32_t axis = device ? device->GetAxis() : 0;
  if (picture) {
    DrawValuePicture(v, pictures);
    return;
  }
  CxxTString value;
  if (!IsDesign()) {
    value = ValueText(v);
  } else if (axis != CsdAxisTotal && axis >= 0 && axis < 7) {
    // The letter is picked by position, so axis 1 gives y. The bound of 7 matches the seven
    // characters, the last of which is a space; the second array element ends the string.
    const char16_t letter[2] = {u"xyzTpr "[axis], 0};
    value = letter;
  }
  // A face takes the split layout whenever there is something to put beside the picture: a value
  // while running, or an axis letter in Design. The total axis in Design leaves the picture the
  // whole face.
  if (v.IsSceneVisual())
    DrawPictureValue(v, pictures, value, 2);
  else if (!IsDesign() || axis != CsdAxisTotal)
    DrawFacePictureValue(v, pictures, 1, value, 2);
  else
    DrawFacePicture(v, pictures, 1);
}

// Level and acceleration inputs have painters of their own because they show a value; the other
// types show their state picture. The picture flag asks for the off-screen form throughout.
void CdwRoot::DrawInputFace(CsvRootVisual& v, bool picture) {
  const int32_t type = v.OwnerType();
  if (type == CsoTypeLevel)
    DrawLevel(v, picture);
  else if (type == CsoTypeAcceleration)
    DrawAcceleration(v, picture);
  else if (picture)
    DrawDeviceForPicture(v);
  else
    DrawDevice(v);
}

void CdwRoot::DrawRadioReceiver(CsvRootVisual& v, bool picture) {
  CsvMedia* pictures = PictureSet(v);
  auto* radio = dynamic_cast<CsdMRadioRX*>(v.GetOwner());
  const bool textMode = radio && radio->IsTextMode();
  if (picture) {
    DrawValuePicture(v, pictures);
    return;
  }
  if (v.IsSceneVisual()) {
    const CxxTString value = IsDesign() ? CxxTString() : ValueText(v);
    // Received text gets the whole rectangle, centred and wrapped, while a number shares it with
    // the picture.
    if (textMode)
      DrawValueBox(v, v.GetRect(), value, 0, 2);
    else
      DrawPictureValue(v, pictures, value, 2);
    return;
  }
  if (IsDesign()) {
    DrawFacePicture(v, pictures, 1);
    return;
  }
  const CxxTString value = ValueText(v);
  // An empty text would leave a bare face, so until some text is there the layout with the picture
  // is kept.
  if (textMode && !value.IsEmpty())
    DrawFaceValue(v, value, 0, 2);
  else
    DrawFacePictureValue(v, pictures, 1, value, 2);
}

// Shows the text while the device is on. When it is off, a Scene visual is reduced to the
// highlight fill, whatever the two flags say; a face becomes an empty text face if blank is set
// and the ordinary device picture if not.
void CdwRoot::DrawMessage(CsvRootVisual& v, const CxxTString& text, int32_t minChars, bool blank,
                          bool picture) {
  const bool on = DeviceOn(v);
  if (v.IsSceneVisual()) {
    if (on)
      DrawValueBox(v, v.GetRect(), text, minChars, 2);
    else
      m_dc.FillHighlightRect(v.GetRect());
    return;
  }
  if (on)
    DrawFaceValue(v, text, minChars, 2);
  else if (blank)
    DrawFaceValue(v, CxxTString(), minChars, 2);
  else if (picture)
    DrawDeviceForPicture(v);
  else
    DrawDevice(v);
}

void CdwRoot::DrawOutput(CsvRootVisual& v, bool picture) {
  // A sign shows its text while running and in the off-screen picture. On screen in Design it
  // falls through to the ordinary device look, like the other outputs.
  if (v.OwnerType() == CsoTypeSign && (picture || !IsDesign())) {
    auto* sign = dynamic_cast<CsdSign*>(v.GetOwner());
    DrawMessage(v, sign ? sign->GetText() : CxxTString(), 0, false, picture);
  } else if (picture) {
    DrawDeviceForPicture(v);
  } else {
    DrawDevice(v);
  }
}

void CdwRoot::DrawPortFace(CsvRootVisual& v, bool picture) {
  // Just the on-screen drawing in Design shows the device picture; the off-screen picture shows
  // the value even in Design.
  if (!picture && IsDesign()) {
    DrawDevice(v);
    return;
  }
  const CxxTString value = ValueText(v);
  if (v.IsSceneVisual())
    DrawValueBox(v, v.GetRect(), value, 3, 1);
  else
    DrawFaceValue(v, value, 3, 1);
}

void CdwRoot::DrawValue(CsvRootVisual& v, bool picture) {
  if (!picture && IsDesign()) {
    DrawDevice(v);
    return;
  }
  switch (v.OwnerType()) {
    // These types show their value alone, right-aligned and without a picture.
    case CsoTypeTimer:
    case CsoTypeCounter:
    case CsoTypeMemory:
    case CsoTypeResult:
    case CsoTypeSetter: {
      const CxxTString value = ValueText(v);
      if (v.IsSceneVisual())
        DrawValueBoxFramed(v, value, 0, !picture);
      else
        DrawFaceValue(v, value, 0, 0);
      return;
    }
    case CsoTypeMessage: {
      auto* message = dynamic_cast<CsdMessage*>(v.GetOwner());
      DrawMessage(v, message ? message->GetShownText() : CxxTString(), 0, false, picture);
      return;
    }
    // Nothing is painted for this type while running or for an off-screen picture; on screen in
    // Design it has already been drawn as a device above.
    case CsoTypeValue:
      return;
    default:
      if (picture)
        DrawDeviceForPicture(v);
      else
        DrawDevice(v);
  }
}

void CdwRoot::DrawCaption(CsvRootVisual& v) {
  m_dc.FillRect(v.GetRect(), v.GetFillColour());
  RECT text = v.GetRect();
  // The margin of 4 device units on each side can use up a small caption: one 8 units wide has no
  // room left. The text is then skipped, while fill and frame are still drawn.
  m_dc.InflateRectDevice(text, -4, -4);
  auto* caption = dynamic_cast<CsoCaption*>(v.GetOwner());
  if (caption && !caption->GetText().IsEmpty() && !Empty(text)) {
    const CxxTString& t = caption->GetText();
    const bool centre = caption->GetCentre() != 0;
    if (!caption->GetAutoSize()) {
      if (centre)
        m_dc.DrawTextWrappedPlain(t, text, v.GetTextColour());
      else
        m_dc.DrawTextTopLeftPlain(t, text, v.GetTextColour());
    } else if (centre) {
      m_dc.DrawTextWrapped(t, text, 0, v.GetTextColour());
    } else {
      m_dc.DrawTextTopLeft(t, text, 0, v.GetTextColour());
    }
  }
  m_dc.FrameRect(v.GetRect(), 1, v.GetFrameColour());
}

void CdwRoot::DrawModuleFace(CsvRootVisual& v) {
  // The null picture set makes DrawFacePicture turn to the single picture. When the services have
  // none for the module, the face is a plain fill with band and frame.
  DrawFacePicture(v, nullptr, 2, CdwScene().GetModuleKindPicture(v.GetOwner()));
}

void CdwRoot::DrawGalleryFace(CsvRootVisual& v) {
  if (Empty(v.GetRect()) || !v.GetOwner()) return;
  // The gallery shows the owner's Scene visual scaled into this rectangle; an owner without one
  // leaves it unpainted.
  if (CsvRootVisual* scene = CsvVisualOf(v.GetOwner()->GetSceneVisual()))
    scene->DrawThumbnail(*this, v.GetRect());
}

// --- LED display ------------------------------------------------------------------------------

void CdwRoot::DrawLeds(CsvRootVisual& v, const RECT& r) {
  auto* leds = dynamic_cast<CsdLEDs*>(v.GetOwner());
  auto* device = dynamic_cast<CsvDeviceVisual*>(&v);
  // Zero means every LED dark, which is what Design and a switched-off display show.
  uint32_t pattern = 0;
  if (!IsDesign() && leds && leds->IsOn()) {
    const CsdDeviceValueLEDs& content = leds->GetContent();
    const int32_t frame = device ? device->Media().currentFrame : 0;
    switch (content.m_mode) {
      case CsdLedsImage:
      case CsdLedsGraph:
      case CsdLedsImageArray:
        pattern = content.m_image;
        break;
      case CsdLedsAnimation: {
        const int32_t used = content.CountFrames();
        // An animation without used frames paints nothing at all, not even the dark grid.
        if (used <= 0) return;
        // The frame counter lives in the visual and not in the content, so it can point past the
        // end of a shorter animation. Frame 7 of 3 then shows frame 0.
        pattern = content.m_frames[frame >= 0 && frame < used ? frame : 0];
        break;
      }
      case CsdLedsMessage: {
        const int32_t steps = content.MessageScrollSteps();
        // With fewer than two steps there is nothing to scroll, so the text stays at step 0.
        CsdLedsScrollFrame(pattern, content.ShownText(), steps < 2 ? 0 : frame);
        break;
      }
      default:
        // Any other mode is drawn by the visual itself in place of the grid.
        v.DrawPicture(*this, r);
        return;
    }
  }
  DrawLedGrid(v, pattern & CsdDeviceValueLEDs::kPatternMask, r);
}

namespace {

bool Lit(uint32_t pattern, int32_t x, int32_t y) {
  // The bytes are taken from the lowest up by shifting, so the result does not depend on the
  // processor's byte order: 0x0102 gives 2, 1, 0, 0.
  const uint8_t bytes[4] = {uint8_t(pattern), uint8_t(pattern >> 8), uint8_t(pattern >> 16),
                            uint8_t(pattern >> 24)};
  return CmbDisplayGetPixel(bytes, x, y);
}

// The width or height of a picture at scale 1000. Without a format, or with a size of zero or
// less, 1000 is returned, so the divisions in DrawLedGrid have no zero divisor.
int32_t SizeAt1000(CaaMedia* item, bool width) {
  CaaMediaFormat* format = item ? item->GetFormat() : nullptr;
  if (!format) return 1000;
  const int32_t v = width ? format->ScaleX1(1000) : format->ScaleY1(1000);
  return v > 0 ? v : 1000;
}

}  // namespace

void CdwRoot::DrawLedGrid(CsvRootVisual& v, uint32_t pattern, const RECT& rect) {
  HDC dc = m_dc.GetHDC();
  // On the screen the grid is laid out in device pixels, which keeps the cells equal in size. A
  // printer or a metafile keeps its logical units, since its mapping has to remain in force.
  const bool logical = m_dc.IsPrinting() || m_dc.IsMetafile();
  int saved = 0;
  RECT r = rect;
  if (!logical) {
    saved = SaveDC(dc);
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // The corners must be converted before the mapping mode and origins are reset below, as the
    // conversion uses the mapping still set.
    LPtoDP(dc, p, 2);
    r = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
  }
  const int32_t W = r.right - r.left, H = r.bottom - r.top;
  auto* device = dynamic_cast<CsvDeviceVisual*>(&v);
  if (v.IsSceneVisual() && device) {
    CsvMedia* pictures = PictureSet(v);
    CaaMedia* board = pictures ? pictures->GetFrame(0) : nullptr;
    CaaMedia* led = pictures ? pictures->GetFrame(1) : nullptr;
    const int32_t fw = SizeAt1000(board, true), fh = SizeAt1000(board, false);
    const int32_t lw = SizeAt1000(led, true), lh = SizeAt1000(led, false);
    // The cell is the largest that lets the whole board fit both ways. With W and H of 200, a
    // board of 1000 and an LED of 100, c is 200 * 100 / 1000 = 20. The 64-bit products prevent
    // overflow on large rectangles.
    const int32_t c = std::min(static_cast<int32_t>(int64_t(W) * lw / fw),
                               static_cast<int32_t>(int64_t(H) * lh / fh));
    // The board is sized back from the rounded cell, so that the LEDs still match it. A width of
    // 205 also gives c = 20 and a board of 200, centred with 2 to its left.
    const int32_t bw = static_cast<int32_t>(int64_t(fw) * c / lw);
    const int32_t bh = static_cast<int32_t>(int64_t(fh) * c / lh);
    const RECT boardRect{r.left + (W - bw) / 2, r.top + (H - bh) / 2, r.left + (W - bw) / 2 + bw,
                         r.top + (H - bh) / 2 + bh};
    if (board) m_dc.DrawMediaFormat(board, boardRect);
    // Half of what five LEDs leave free on the board, brought to the drawn scale: 0.2 * (1000 -
    // 500) / 2 = 50, so the LEDs run from 50 to 150 on a board of 200.
    const int32_t x0 = boardRect.left + static_cast<int32_t>(double(c) / lw * (fw - 5 * lw) / 2);
    const int32_t y0 = boardRect.top + static_cast<int32_t>(double(c) / lh * (fh - 5 * lh) / 2);
    // Just the lit LEDs are drawn; a dark one is the bare board showing through. The plain grid
    // below draws a box for every position, lit or dark.
    for (int32_t j = 0; j < 5; ++j)
      for (int32_t i = 0; i < 5; ++i)
        if (Lit(pattern, i, j) && led)
          m_dc.DrawMediaFormat(led, RECT{x0 + i * c, y0 + j * c, x0 + i * c + c, y0 + j * c + c});
  } else {
    const CdwLedGrid grid = CdwLedGridIn(r);
    for (int32_t j = 0; j < 5; ++j)
      for (int32_t i = 0; i < 5; ++i) m_dc.DrawStateBox(CdwLedBox(grid, i, j), Lit(pattern, i, j));
  }
  // Undoes the mapping changes made above; it must stay paired with SaveDC, so no return may be
  // put in between.
  if (!logical) RestoreDC(dc, saved);
}

void CdwRoot::DrawLedsFace(CsvRootVisual& v) {
  if (v.IsSceneVisual()) {
    DrawLeds(v, v.GetRect());
    if (IsDesign()) m_dc.FrameRect(v.GetRect(), 1, v.GetActiveColour());
    return;
  }
  const CxxTString label = Label(v);
  RECT band, face, inner;
  m_dc.LayoutFaceRects(label, 1, v.GetRect(), band, face, inner);
  m_dc.FillRect(face, v.GetColour());
  inner.top += 1;
  DrawLeds(v, inner);
  m_dc.DrawNameBand(label, band, 1, v.GetActiveColour(), v.GetTextColour());
  m_dc.FrameRect(v.GetRect(), 1, v.GetFrameColour());
  NoteFilled(v);
}

// Follows DrawLedsFace without the Design frame in the Scene view and without the NoteFilled call
// for a face.
void CdwRoot::DrawLedsForPicture(CsvRootVisual& v) {
  if (v.IsSceneVisual()) {
    DrawLeds(v, v.GetRect());
    return;
  }
  const CxxTString label = Label(v);
  RECT band, face, inner;
  m_dc.LayoutFaceRects(label, 1, v.GetRect(), band, face, inner);
  m_dc.FillRect(face, v.GetColour());
  DrawLeds(v, inner);
  m_dc.DrawNameBand(label, band, 1, v.GetActiveColour(), v.GetTextColour());
  m_dc.FrameRect(v.GetRect(), 1, v.GetFrameColour());
}

// --- Marks ------------------------------------------------------------------------------------

void CdwRoot::DrawHandles(CsvRootVisual& v, int32_t state) {
  if (state != 1 && state != 2 && state != 5) return;
  const int32_t count = v.GetHandleCount();
  for (int32_t code = 1; code < count; ++code) {
    const bool link = v.IsLinkHandle(code);
    // A link target (5) shows its link handles alone; the two selected states show the size
    // handles as well.
    if (state == 5 ? !link : !(link || v.IsSizeHandle(code))) continue;
    m_dc.InvertRect(InflateRectDevice(v.GetHandlePoint(code), 3));
  }
}

void CdwRoot::DrawGalleryMarks(CsvRootVisual& v, int32_t state) {
  DrawHandles(v, state);
  // Framed in every run mode, whereas DrawImageMarks frames in Design alone.
  if (state == 1 || state == 2 || state == 5) m_dc.FrameRect(v.GetRect(), 1, v.GetFrameColour());
}

void CdwRoot::DrawImageMarks(CsvRootVisual& v, int32_t state) {
  DrawHandles(v, state);
  if ((state == 1 || state == 2 || state == 5) && IsDesign())
    m_dc.FrameRect(v.GetRect(), 1, v.GetActiveColour());
}

void CdwRoot::DrawLabels(CsvRootVisual& v, int32_t state, bool module) {
  CsvPortLabels labels;
  v.DefaultPortLabels(labels);
  RECT rects[4];
  float scale = 1;
  // The layout runs with the unscaled font still selected and reports the scale that the font made
  // below must have.
  m_dc.LayoutTextLines(labels.text, 2, v.GetRect(), rects, scale);
  HDC dc = m_dc.GetHDC();
  LOGFONTW font{};
  HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
  HFONT scaled = nullptr;
  HGDIOBJ old = nullptr;
  // The returned size confirms that a full LOGFONTW was copied. If it was not, the labels are
  // drawn with the current font.
  if (current && GetObjectW(current, sizeof font, &font) == sizeof font) {
    font.lfHeight = static_cast<LONG>(font.lfHeight * scale);
    // A width of 0 lets GDI choose the width that suits the new height.
    font.lfWidth = 0;
    scaled = CreateFontIndirectW(&font);
    if (scaled) old = SelectObject(dc, scaled);
  }
  CdwSceneServices& scene = CdwScene();
  const int32_t mode = scene.GetLinkMode(m_list);
  for (int32_t i = 0; i < 4; ++i) {
    if (labels.text[i].IsEmpty()) continue;
    COLORREF fill = CdwWhite();
    // On a module the fill tells the linking state. Labels 0 and 1 turn grey in link modes 1 and
    // 2, and label 2 turns green while part 14 is in use. Label 3 looks at part 15 just in mode 2
    // with a current line of kind 3, and turns grey in mode 3.
    if (module) {
      if (i == 0 && mode == 1) fill = CdwGrey();
      if (i == 1 && mode == 2) fill = CdwGrey();
      if (i == 2 && scene.IsPartInUse(m_list, &v, 14)) fill = CdwHighlightGreen();
      if (i == 3) {
        const CsoObject* owner = v.GetOwner();
        const int32_t line = CsvShell().GetModuleCurrentLine(owner);
        if (mode == 2 && CsvShell().GetModuleLineKind(owner, line) == 3)
          fill = scene.IsPartInUse(m_list, &v, 15) ? CdwHighlightGreen() : CdwWhite();
        else if (mode == 3)
          fill = CdwGrey();
      }
    }
    m_dc.DrawTab(rects[i], fill, v.GetFrameColour(), i < 2);
    const COLORREF text = (module && i == 0) ? CdwBlack() : v.GetTextColour();
    m_dc.DrawLabelText(labels.text[i], rects[i], 2, text);
  }
  if (scaled) {
    // The old font goes back first, because GDI does not delete a font that is still selected.
    SelectObject(dc, old);
    DeleteObject(scaled);
  }
}

void CdwRoot::DrawModule(CsvRootVisual& v, int32_t state) {
  if (state == 0) return;
  for (int32_t code = kCsvSizeTopLeft; code <= kCsvSizeLeft; ++code)
    m_dc.InvertRect(InflateRectDevice(v.GetHandlePoint(code), 3));
  const CsoObject* owner = v.GetOwner();
  const int32_t count = CsvShell().GetModuleLineCount(owner);
  // A module with a single line has nothing to step through, so it gets neither number nor arrows.
  if (count >= 2) {
    const int32_t index = CsvShell().GetModuleCurrentLine(owner);
    const RECT box = v.GetPartRect(kCsvLineNumber, *this);
    m_dc.FillRect(box, CdwWhite());
    CxxTString number;
    // The index counts from 0 and the number shown from 1.
    number.Format(u"%d", index + 1);
    m_dc.DrawTextTopCentred(number, box, 1, CdwBlack());
    // An arrow that leads nowhere is grey: with 3 lines, the upper one at index 0 and the lower
    // one at index 2.
    const COLORREF up = index < 1 ? CdwGrey() : m_dc.m_lineColour;
    const COLORREF down = index >= count - 1 ? CdwGrey() : m_dc.m_lineColour;
    m_dc.FillTriangleUp(v.GetPartRect(kCsvPreviousLine, *this), up, up);
    m_dc.FillTriangleDown(v.GetPartRect(kCsvNextLine, *this), down, down);
  }
  // The labels belong to the single selection and the link target; one of several selected modules
  // gets the squares and the line controls alone.
  if (state == 2 || state == 5) DrawLabels(v, state, true);
}

void CdwRoot::DrawPorts(CsvRootVisual& v, int32_t state) {
  if (state == 0) return;
  // Unlike in DrawModule, a link target gets no size squares here, just the labels. State 1 has
  // squares alone and state 2 has both.
  if (state != 5)
    for (int32_t code = kCsvSizeTopLeft; code <= kCsvSizeLeft; ++code)
      m_dc.InvertRect(InflateRectDevice(v.GetHandlePoint(code), 3));
  if (state == 2 || state == 5) DrawLabels(v, state, false);
}
