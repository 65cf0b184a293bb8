#pragma once
// The gallery window: a tool window owned by the main window, with the gallery bar above
// the gallery view. Its title follows its mode: "Gallery" with the bar, or the page's own
// title when it was opened for one kind of object only.
#include <wx/frame.h>

#include <string>

class CWrenDoc;
class CcbGallery;
class CcvGallery;

class CcfGallery final : public wxFrame {
 public:
  // `singleKind`: opened for one kind of object, so the bar stays hidden.
  CcfGallery(wxWindow* owner, CWrenDoc& document, bool singleKind);

  bool IsSingleKind() const { return m_singleKind; }
  CcvGallery* GetView() const { return m_view; }
  CcbGallery* GetBar() const { return m_bar; }
  // The bar shows or hides by the mode, then the window lays itself out.
  void RecalcLayout();
  // Resize: as wide as the bar's buttons, as high as the main window less two scroll bars;
  // align: its top right a scroll bar inside the main window's top right.
  void Place(bool resize, bool align);
  // "Sensors gallery", "Devices gallery" or "Objects gallery" by the document's page when
  // opened for one kind, "Gallery" otherwise.
  void UpdateFrameTitle();
  std::u16string TitleText() const;
  // The main window the gallery belongs to.
  wxWindow* GetMainWindow() const { return GetParent(); }

 private:
  void OnPageCommand(wxCommandEvent& event);
  void OnPageUpdate(wxUpdateUIEvent& event);

  CWrenDoc& m_document;
  CcbGallery* m_bar = nullptr;
  CcvGallery* m_view = nullptr;
  bool m_singleKind = false;
};

// The scroll bar measures the placing rules step in by.
int CcfScrollBarWidth();
int CcfScrollBarHeight();
