// The application palette and its realize protocol. On a true-colour display realizing
// changes no entry, so the palette-realized flag stays clear and nothing repaints for it;
// the protocol is kept whole so that windows can follow it regardless.
#include <wx/window.h>

#include "media/picture/logical_palette.h"
#include "platform/gdi/gdi.h"
#include "uikit/app/app_base.h"

namespace {

constexpr int32_t kMostPaletteEntries = 256;

// A realize's count of changed entries; a failed realize changed nothing.
bool Changed(uint32_t count) {
  return count != 0 && count != GDI_ERROR;
}

}  // namespace

CaaPalette* CaaApp::GetPalette() {
  if (!m_palette.GetHandle()) CreateAppPalette();
  return m_palette.GetHandle() ? &m_palette : nullptr;
}

CaaPalette* CaaApp::GetPaletteObject() {
  return m_palette.GetHandle() ? &m_palette : nullptr;
}

void CaaApp::DeletePalette() {
  m_palette.DeleteObject();
}

bool CaaApp::CreateAppPalette() {
  CaaLogicalPalette colours;
  CollectPaletteColours(colours);
  colours.ReduceTo(kMostPaletteEntries);
  DeletePalette();
  return colours.CreatePalette(m_palette) != 0;
}

void CaaApp::CollectPaletteColours(CaaLogicalPalette& palette) {
  palette.AddStandardColours();
}

bool CaaApp::RealizePaletteInDC(HDC dc, HPALETTE& previous) {
  CaaPalette* palette = GetPalette();
  if (!palette) return false;
  if (!Changed(palette->Select(dc, false, previous))) return false;
  palette->Restore(dc, previous);
  m_paletteRealized = 1;
  return true;
}

void CaaApp::RestorePaletteInDC(HDC dc, HPALETTE& previous) {
  CaaPalette* palette = GetPaletteObject();
  if (!palette) return;
  palette->Restore(dc, previous);
  previous = nullptr;
}

void CaaApp::OnPaletteChanged(wxWindow* window, wxWindow* changing) {
  if (!window) return;
  if (window != changing) {
    if (CaaPalette* palette = GetPaletteObject()) {
      HDC dc = GetDC(reinterpret_cast<HWND>(window));
      if (dc) {
        if (Changed(palette->Realize(dc, true))) m_paletteRealized = 1;
        ReleaseDC(reinterpret_cast<HWND>(window), dc);
      }
    }
  }
  if (m_paletteRealized) window->Refresh(true);
}
