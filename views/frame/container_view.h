#pragma once
// The container of the main window's lower row: it paints only its own background and
// hosts the System, Scene and Connections panes, of which the system's view mode shows one.
// Outside Design mode a 3-pixel frame around the panes shows the run mode's colour.
#include <wx/window.h>

#include <functional>

#include "shell/document/document.h"

class CcvBlart;
class CcvNotes;
class CcvRoot;
class CscSystem;

class CWrenView final : public wxWindow, public CWrenDocListener {
 public:
  static constexpr COLORREF kDesignColour = 0x02FFFFFF;
  static constexpr COLORREF kRunColour = 0x0200FF00;
  static constexpr COLORREF kCheckColour = 0x0200FFFF;
  static constexpr COLORREF kControlColour = 0x020000FF;

  CWrenView(wxWindow* parent, CWrenDoc& document);
  ~CWrenView() override;

  // Creates the panes in id order; false when one could not be made.
  bool OnCreateChildren();
  void GetPanes(CcvRoot** system, CcvRoot** scene, CcvRoot** connect) const;
  // The pane of the system's view mode (System for any value but 1 and 2); none without a
  // system.
  CcvRoot* GetModePane() const;
  COLORREF GetRunModeColour() const;
  // The floating picture pane and the notes pane over the views.
  CcvBlart* GetPicturePane() const;
  CcvNotes* GetNotesPane() const;
  void ShowMode();
  bool Layout() override;

  // Told whenever ShowMode makes a pane the active view.
  void SetActiveViewListener(std::function<void(CcvRoot*)> listener) {
    m_onActive = std::move(listener);
  }
  CcvRoot* GetActiveView() const { return m_activeView; }

  void OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  CWrenDoc& GetDocument() const { return m_document; }

 private:
  CcvRoot* Pane(int id) const;
  void RepositionFloatingPanes();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);

  CWrenDoc& m_document;
  CcvRoot* m_activeView = nullptr;
  std::function<void(CcvRoot*)> m_onActive;
};

// The colour of a run mode (0 Design, 1 Run, 2 Check, 3 Control); Design for any other.
COLORREF CvwRunModeColour(int32_t runMode);
