/*
 * Presents the current system's symbols and links as an editing view, handing the base class the
 * visual list, the background colour and one drawing routine per layer. The list is fetched from
 * the system on every request, so with no system it is null and the two caption commands are
 * disabled. The screen and picture layers draw within a rectangle and ask CcvShowsMarks about the
 * marks, while the output layer draws all visuals and passes false for the links' marks.
 */
#include "views/panes/system_view.h"

#include <wx/event.h>

#include "drawing/draw/scene_drawer.h"
#include "shell/system/system.h"
#include "views/base/view_tools.h"
#include "views/panes/pane_drawing.h"

namespace {
constexpr int kCaptionTopLeft = 33022;
constexpr int kCaptionDrag = 33023;
constexpr int kPrintSystem = 33053;
constexpr int kPreviewSystem = 33054;
}  // namespace

CcvSymbol::CcvSymbol(wxWindow* parent, CWrenDoc& document) : CcvBase(parent, kPaneId, document) {
  SetName("CcvSymbol");
  BindPrintCommands(kPrintSystem, kPreviewSystem);
  auto design = [this](wxUpdateUIEvent& e) { e.Enable(GetSystem() && GetSystem()->IsDesignMode()); };
  Bind(wxEVT_MENU,
       [this](wxCommandEvent&) {
         if (CscSystem* system = GetSystem()) CcvPlaceAtTopLeft(*this, system->NewSystemCaption());
       },
       kCaptionTopLeft);
  Bind(wxEVT_UPDATE_UI, design, kCaptionTopLeft);
  // Placing by dragging belongs to the creation tool.
  Bind(wxEVT_MENU,
       [this](wxCommandEvent& e) {
         // A command the creation tool does not take is skipped, so that event handling goes on to
         // other handlers.
         if (!CcvTools().OnCommand(*this, e.GetId())) e.Skip();
       },
       kCaptionDrag);
  Bind(wxEVT_UPDATE_UI, design, kCaptionDrag);
}

void CcvSymbol::OnInitialUpdate() {
  CcvBase::OnInitialUpdate();
  SetBackgroundColour(kBackground);
}

void CcvSymbol::OnUpdate(const void* sender, int32_t hint, CsoObject* object) {
  if (hint == 11) {
    // The extent is forgotten first so that the scroll sizes are not worked out from the old one;
    // with no visual list nothing more is done.
    ForgetContentExtent();
    if (GetVisualList()) {
      RecalcScrollSizes();
      FitAndRefresh();
    }
    return;
  }
  if (hint == 12) {
    FitAndRefresh();
    return;
  }
  CcvBase::OnUpdate(sender, hint, object);
}

CcdView* CcvSymbol::GetVisualList() const {
  CscSystem* system = GetSystem();
  return system ? &system->GetSymbol() : nullptr;
}

void CcvSymbol::DrawScreenLayer(CdwRoot& drawer, const RECT& clip) {
  const bool marks = CcvShowsMarks(*this, drawer);
  drawer.GetDC().DrawUnitFrame();
  drawer.DrawInRect(clip, marks);
  drawer.DrawLinks(clip, false, marks);
  DrawFeedback(drawer);
}

void CcvSymbol::DrawPictureLayer(CdwRoot& drawer, const RECT& rect) {
  const bool marks = CcvShowsMarks(*this, drawer);
  drawer.DrawInRect(rect, marks);
  drawer.DrawLinks(rect, false, marks);
}

void CcvSymbol::DrawOutputLayer(CdwRoot& drawer, const RECT& rect) {
  // DrawAll takes no rectangle, so rect reaches the links alone.
  drawer.DrawAll();
  drawer.DrawLinks(rect, true, false);
}

void CcvSymbol::DrawShadeLayer(CdwRoot& drawer, const RECT& bounds, const RECT& clip) {
  drawer.GetDC().ShadeAroundVisuals(GetVisualList(), GetSystem(), bounds, clip, 0.5);
}
