// Which face painter of the drawer each visual class calls (double dispatch: the drawer
// calls the visual, the visual calls back the painter that fits its kind).
#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/object_visuals.h"

void CsvRootVisual::Draw(CdwRoot& drawer) {
  // The visibility test sits in the visual, not in the painter, so an override that wants hidden
  // visuals skipped has to repeat it.
  if (IsShown()) drawer.DrawFacePicture(*this, nullptr, 1);
}

// Marks are drawn apart from the face and without a visibility test here. The state is passed
// through unread; the drawer alone interprets it.
void CsvRootVisual::DrawMarks(CdwRoot& drawer, int32_t state) {
  drawer.DrawHandles(*this, state);
}

// Device visuals.

void CsvDeviceVisual::Draw(CdwRoot& drawer) {
  // No visibility test at this level, unlike the gate, user input and gesture classes below, which
  // call the same painter only after IsShown.
  drawer.DrawDevice(*this);
}

void CsvDeviceVisual::DrawForPicture(CdwRoot& drawer) {
  drawer.DrawDeviceForPicture(*this);
}

void CsvDeviceVisual::DrawPicture(CdwRoot& drawer, const RECT& rect) {
  // The rectangle comes from the caller, so the picture can be drawn elsewhere than at the
  // visual's own place.
  drawer.DrawStatePicture(&Media(), rect);
}

bool CsvDeviceVisual::DrawThumbnail(CdwRoot& drawer, const RECT& rect) {
  // Goes straight to the device context and skips the face painters. The result of the frame
  // drawing is handed back, so the caller can tell whether a picture came out.
  return drawer.GetDC().DrawCurrentFrame(Media(), rect);
}

void CsvInput::Draw(CdwRoot& drawer) {
  // The flag tells the shared painter which output it works for: false for the normal view, true
  // for a picture. The port, output, value and radio receiver classes use the same convention.
  if (IsShown()) drawer.DrawInputFace(*this, false);
}

void CsvInput::DrawForPicture(CdwRoot& drawer) {
  // Pictures have a visibility test of their own, so a visual can appear in the view and be left
  // out of the picture, or the reverse.
  if (IsShownInPicture()) drawer.DrawInputFace(*this, true);
}

void CsvInPort::Draw(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawPortFace(*this, false);
}

void CsvInPort::DrawForPicture(CdwRoot& drawer) {
  if (IsShownInPicture()) drawer.DrawPortFace(*this, true);
}

void CsvInPort::DrawMarks(CdwRoot& drawer, int32_t state) {
  // The in port, out port, gate and caption share this marks painter; the other overrides below
  // lead to painters of their own.
  drawer.DrawPorts(*this, state);
}

void CsvOutput::Draw(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawOutput(*this, false);
}

void CsvOutput::DrawForPicture(CdwRoot& drawer) {
  if (IsShownInPicture()) drawer.DrawOutput(*this, true);
}

void CsvOutPort::Draw(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawPortFace(*this, false);
}

void CsvOutPort::DrawForPicture(CdwRoot& drawer) {
  if (IsShownInPicture()) drawer.DrawPortFace(*this, true);
}

void CsvOutPort::DrawMarks(CdwRoot& drawer, int32_t state) {
  drawer.DrawPorts(*this, state);
}

void CsvLEDs::Draw(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawLedsFace(*this);
}

void CsvLEDs::DrawForPicture(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawLedsForPicture(*this);
}

void CsvValue::Draw(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawValue(*this, false);
}

void CsvValue::DrawForPicture(CdwRoot& drawer) {
  if (IsShownInPicture()) drawer.DrawValue(*this, true);
}

void CsvLogger::Draw(CdwRoot& drawer) {
  // Called whether or not the logger is shown, so this method leaves any such decision to the
  // painter.
  drawer.DrawLogger(*this);
}

void CsvLogger::DrawForPicture(CdwRoot& drawer) {
  if (!IsShownInPicture()) return;
  // The Design look has no picture of its own: the picture shows the graph.
  drawer.DrawLoggerForPicture(*this);
}

// Only an unchanged logger can be extended in place; a changed one repaints whole.
int32_t CsvLogger::DrawDirect(CdwRoot& drawer) {
  CsoObject* owner = GetOwner();
  // The owner is tested first because a logger without one has no changed state to ask for. In
  // both cases 0 tells the caller that nothing was drawn directly.
  if (!owner || owner->GetChanged()) return 0;
  // The painter can still refuse, which also gives 0; 1 means the graph was extended in place.
  return drawer.DrawLoggerDirect(*this, m_graph) ? 1 : 0;
}

void CsvGate::Draw(CdwRoot& drawer) {
  // Uses the general device painter, but adds the visibility test that CsvDeviceVisual::Draw does
  // not make.
  if (IsShown()) drawer.DrawDevice(*this);
}

void CsvGate::DrawForPicture(CdwRoot& drawer) {
  if (IsShownInPicture()) drawer.DrawDeviceForPicture(*this);
}

void CsvGate::DrawMarks(CdwRoot& drawer, int32_t state) {
  drawer.DrawPorts(*this, state);
}

void CsvUserInput::Draw(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawDevice(*this);
}

void CsvUserInput::DrawForPicture(CdwRoot& drawer) {
  if (IsShownInPicture()) drawer.DrawDeviceForPicture(*this);
}

void CsvGesture::Draw(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawDevice(*this);
}

void CsvGesture::DrawForPicture(CdwRoot& drawer) {
  if (IsShownInPicture()) drawer.DrawDeviceForPicture(*this);
}

void CsvMRadioRX::Draw(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawRadioReceiver(*this, false);
}

void CsvMRadioRX::DrawForPicture(CdwRoot& drawer) {
  if (IsShownInPicture()) drawer.DrawRadioReceiver(*this, true);
}

void CsvMRadioTX::Draw(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawDevice(*this);
}

void CsvMRadioTX::DrawForPicture(CdwRoot& drawer) {
  if (IsShownInPicture()) drawer.DrawDeviceForPicture(*this);
}

// Object visuals.

void CsvCaption::Draw(CdwRoot& drawer) {
  drawer.DrawCaption(*this);
}

void CsvCaption::DrawMarks(CdwRoot& drawer, int32_t state) {
  drawer.DrawPorts(*this, state);
}

void CsvImage::Draw(CdwRoot& drawer) {
  // The icon is a cached form of m_picture. It is set again when the picture was marked stale or
  // the cache has become invalid; otherwise repeated repaints reuse it. This must come before
  // DrawImage, which paints from the icon.
  if (m_iconStale || !m_icon.IsCacheValid()) m_icon.SetMedia(m_picture);
  m_iconStale = false;
  drawer.DrawImage(*this, m_icon);
}

void CsvImage::DrawMarks(CdwRoot& drawer, int32_t state) {
  drawer.DrawImageMarks(*this, state);
}

bool CsvImage::DrawThumbnail(CdwRoot& drawer, const RECT& rect) {
  // Set on each call without looking at m_iconStale. The flag is left as it is, so a stale icon is
  // set once more by the next Draw.
  m_icon.SetMedia(m_picture);
  return drawer.GetDC().DrawIcon(m_icon, rect);
}

void CsvModule::Draw(CdwRoot& drawer) {
  if (IsShown()) drawer.DrawModuleFace(*this);
}

void CsvModule::DrawForPicture(CdwRoot& drawer) {
  // The module painter takes no picture flag, so view and picture differ only in the visibility
  // test.
  if (IsShownInPicture()) drawer.DrawModuleFace(*this);
}

void CsvModule::DrawMarks(CdwRoot& drawer, int32_t state) {
  drawer.DrawModule(*this, state);
}

void CsvGallery::Draw(CdwRoot& drawer) {
  drawer.DrawGalleryFace(*this);
}

void CsvGallery::DrawMarks(CdwRoot& drawer, int32_t state) {
  drawer.DrawGalleryMarks(*this, state);
}
