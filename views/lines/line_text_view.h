#pragma once
// The base of the two views that show the program as text (the program lines pane and the
// "Program Script" window): one text layout bound to the view and the document's system
// before every pass, painted over the update area, with scroll sizes from the layout that
// keep the top line, and a re-layout only when a hint may have changed the text.
#include <cstdint>

#include "drawing/text/text_layout.h"
#include "shell/document/document.h"
#include "views/base/view.h"

class CcvText : public CcvView, public CdwTextView, public CWrenDocListener {
 public:
  CcvText(wxWindow* parent, int paneId, CWrenDoc& document);
  ~CcvText() override;

  CWrenDoc& GetDocument() const { return m_document; }
  CdwTextDC& GetTextDC() { return m_text.GetDC(); }

  virtual SIZE GetTextExtent();
  void UpdateScrollSizes();
  // Hit-tests a client point; the result stays in the context's hitModule and hitSentence.
  void HitTestAt(POINT device);
  void Rebind();
  void Repaint() { wxWindow::Refresh(false); }

  // CcvView.
  void OnDraw(HDC dc, const RECT& deviceClip) override;
  void OnSizeChanged(bool refit) override;
  // CdwTextView.
  HDC GetPreparedWindowDC() override;
  void ReleaseWindowDC(HDC dc) override;
  RECT GetClientRect() override;
  SIZE GetTrueClientSize() override;
  void SetPageCount(int32_t count) override { m_pageCount = count; }
  // CWrenDocListener.
  void OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  virtual void OnUpdate(const void* sender, int32_t hint, CsoObject* object);
  virtual void OnInitialUpdate();

 protected:
  CdwText m_text;

 private:
  bool AnyModuleModified() const;
  void Relayout();

  CWrenDoc& m_document;
  int32_t m_pageCount = 1;
};

// Shows a module in the System or Scene view (in Design mode, not in Connections) and
// makes a sentence its current one when the index is one of its sentences.
void CcvShowObjectInView(CWrenDoc& document, CsoObject* object, int32_t sentence);
